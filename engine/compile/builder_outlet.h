#pragma once

#include "engine/compile/builder_common.h"
#include "engine/compile/chain_link.h"

// The price-chain builder of a compilation by outlet.
class BuilderOutlet
    : public virtual MonthlyPrices
    , public virtual ChainLink {
public:
    // The total row, one row per active outlet and, under each, its products and
    // varieties with weight, share and the average prices of the request's three
    // months. Chained: the base field holds the previous month's stored index (100 in
    // every row when the base month is the previous month). A cancelled build has no
    // rows and the state Cancelled; the cancel flag is cleared either way.
    PriceChain BldEstProdPrice(const CompileRequest& request) const;
};
