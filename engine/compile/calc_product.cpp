#include "engine/compile/calc_product.h"

#include "engine/compile/index_calculator.h"

namespace {

constexpr int kVarietyCodeLength = 14;

// The pairs (n, n + 1) from the deepest level up; a higher pair's children end at the
// next row of the parent's level or higher.
CalcScheme productScheme(int maxLevel) {
    CalcScheme s;
    for (int n = maxLevel - 1; n >= 0; --n)
        s.pairs.push_back({n, n + 1, n == maxLevel - 1});
    s.parentLevel = [](int level) { return level >= 1 ? level - 1 : -1; };
    s.rollUpMethod = 0;
    s.testParentWeight = false;
    s.ltprTermOnOwnValue = true;
    s.ownWeightLevel = ChainLevel::Aggregate;
    s.pricedCodeLength = kVarietyCodeLength;
    return s;
}

}  // namespace

IndexResult CalcProduct::CalcProdMain(const PriceChain& inArr, const QString&, const QString&, const QString&,
                                      int ImputeFormula, std::vector<ImputedFlags>& iFlag, bool IsChained) const {
    if (inArr.isEmpty() && inArr.state == ChainState::Built)
        return {};  // no products: nothing to calculate, no error
    return runCalculator(inArr, ImputeFormula, IsChained, productScheme(GetMaxLevel(inArr)),
                         QStringLiteral("CalcProdMain, ZOREngine"), iFlag);
}
