#pragma once

#include "engine/compile/price_chain.h"
#include "engine/store/engine_context.h"

// The context of the calculations on arrays made by hand: no database.
inline const EngineContext kNoDatabase;

// A price-chain row made by hand: level, code, weight and the three prices; product
// and variety rows belong to outlet 1.
inline PriceChainRow chainRow(int level, const QString& code, ChainCell weight = {}, ChainCell b = {}, ChainCell p = {},
                              ChainCell c = {}) {
    PriceChainRow r;
    r.level = level;
    r.code = code;
    r.weight = weight;
    r.base = b;
    r.prev = p;
    r.curr = c;
    if (level >= 7)
        r.estSN = 1;
    return r;
}
