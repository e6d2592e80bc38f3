#pragma once

#include "engine/compile/calc_common.h"
#include "engine/store/engine_core.h"

// The calculator of a compilation by product.
class CalcProduct : public virtual EngineCore {
public:
    // Over the tree total, classification levels 1 to 6, the outlets' product rows and
    // their varieties: each level from the deepest up is aggregated from the level
    // below it. Only rows with variety codes take part at the deepest level; the term
    // conditions test the child's weight, never the parent's; the level-1 rows get
    // their own updated weight as the total does. A build without products gives an
    // empty result. Bad input data raises "Critical input data error." with the source
    // "CalcProdMain, ZOREngine".
    IndexResult CalcProdMain(const PriceChain& inArr, const QString& bMonth, const QString& pMonth,
                             const QString& cMonth, int ImputeFormula, std::vector<ImputedFlags>& iFlag,
                             bool IsChained = false) const;
};
