#pragma once

#include "engine/compile/calc_common.h"
#include "engine/store/engine_core.h"

// The calculator of a compilation by region.
class CalcRegion : public virtual EngineCore {
public:
    // As the calculator by outlet, over the tree nation, region, classification levels
    // 2 to 6, product, variety: weights roll up over its nine level pairs (a region
    // weighs the sum of its level-2 rows), the elementary relatives are taken on the
    // variety rows, and a region is aggregated from its products and again, last,
    // from its level-2 rows. Bad input data raises "Critical input data error." with
    // the source "CalcLocMain, ZOREngine".
    IndexResult CalcLocMain(const PriceChain& inArr, const QString& bMonth, const QString& pMonth,
                            const QString& cMonth, int ImputeFormula, std::vector<ImputedFlags>& iFlag,
                            bool IsChained = false) const;
};
