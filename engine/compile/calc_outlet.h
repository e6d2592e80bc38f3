#pragma once

#include "engine/compile/calc_common.h"
#include "engine/store/engine_core.h"

// The calculator of a compilation by outlet.
class CalcOutlet : public virtual EngineCore {
public:
    // STPR, updated weight, index and LTPR(t-1) of every row (varieties, products,
    // outlets, the nation) with formula 1, 2 or 5; iFlag is filled with the imputed
    // flags of gap filling. The months are accepted and not used. Bad input data
    // raises "Critical input data error." with the source "CalcOutLet, ZOREngine".
    IndexResult CalcOutletMain(const PriceChain& inArr, const QString& bMonth, const QString& pMonth,
                               const QString& cMonth, int ImputeFormula, std::vector<ImputedFlags>& iFlag,
                               bool IsChained = false) const;
};
