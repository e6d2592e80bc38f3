#pragma once

#include "engine/compile/compile_request.h"
#include "engine/compile/price_chain.h"
#include "engine/store/engine_core.h"

// The chain link: a chained compilation starts from the index stored for the previous
// month. Each row takes its own stored row's index into its base field.
class ChainLink : public virtual EngineCore {
public:
    // Rows are matched on label (outlet ID or region), level, code and outlet serial
    // number: classification rows of different regions, and rows of different outlets,
    // share codes. The stored rows read are those of the previous month with the
    // request's method and formula; without any, every base is Blank and the chain's
    // state says NoStoredPrevious.
    PriceChain GetProProdPriceChain(PriceChain inArr, const QString& pMonth, const QString& bMonth,
                                    const CompileRequest& request) const;

    // The last step of every builder: a chained build starts each row at 100 when the
    // base month is the previous month, else at its stored index; others stay as built.
    // A stop heard while the stored index is read leaves a Cancelled chain.
    PriceChain linkChained(PriceChain chain, const CompileRequest& request) const;

    // Whether a compilation of this month, method and formula is stored.
    bool HasStoredCompilation(const QString& month, int method, int formula) const;
};
