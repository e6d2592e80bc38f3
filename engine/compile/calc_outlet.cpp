/*
 * Runs the shared calculator with the level scheme of a compilation by outlet; the arithmetic
 * itself is left to runCalculator.
 */
#include "engine/compile/calc_outlet.h"

#include "engine/compile/index_calculator.h"

namespace {

// Built once, on the first call, and shared by all later ones. The level pairs and the switch
// describe the same path, 8 to 7 to 1 to 0, and must be changed together; levels 2 to 6 have no
// place here and give -1, as does the top level 0.
const CalcScheme& outletScheme() {
    static const CalcScheme scheme{{{7, 8, true}, {1, 7, false}, {0, 1, false}},
                                   [](int level) {
                                       switch (level) {
                                       case 8: return 7;
                                       case 7: return 1;
                                       case 1: return 0;
                                       default: return -1;
                                       }
                                   },
                                   2};
    return scheme;
}

}  // namespace

IndexResult CalcOutlet::CalcOutletMain(const PriceChain& inArr, const QString&, const QString&, const QString&,
                                       int ImputeFormula, std::vector<ImputedFlags>& iFlag, bool IsChained) const {
    return runCalculator(inArr, ImputeFormula, IsChained, outletScheme(), QStringLiteral("CalcOutLet, ZOREngine"),
                         iFlag);
}
