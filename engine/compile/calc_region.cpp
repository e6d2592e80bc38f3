/*
 * Runs the shared index calculator over the region tree, levels 0 to 8, with one fixed scheme
 * whose pair list drives both the weight roll-up and the aggregation.
 */
#include "engine/compile/calc_region.h"

#include "engine/compile/index_calculator.h"

namespace {

const CalcScheme& regionScheme() {
    static const CalcScheme scheme = [] {
        CalcScheme s;
        // The order matters: level 0 is taken from level-1 rows while these still hold their
        // level-7 results, before the last pair overwrites level 1 from level 2.
        s.pairs = {{7, 8, true},        {1, 7, false, true}, {0, 1, false, true},
                   {6, 7, false, true}, {5, 6, false, true}, {4, 5, false, true},
                   {3, 4, false, true}, {2, 3, false, true}, {1, 2, false, true}};
        s.parentLevel = [](int level) { return level >= 1 ? level - 1 : -1; };
        s.rollUpByPairs = true;
        s.relativesOnVarieties = true;
        return s;
    }();
    return scheme;
}

}  // namespace

IndexResult CalcRegion::CalcLocMain(const PriceChain& inArr, const QString&, const QString&, const QString&,
                                    int ImputeFormula, std::vector<ImputedFlags>& iFlag, bool IsChained) const {
    return runCalculator(inArr, ImputeFormula, IsChained, regionScheme(), QStringLiteral("CalcLocMain, ZOREngine"),
                         iFlag);
}
