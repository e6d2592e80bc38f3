#include "engine/compile/calc_outlet.h"

#include "engine/compile/index_calculator.h"

QString CalcMessage::critical() {
    return QStringLiteral("Critical input data error.\r\nCalculation cannot continue.\r\n"
                          "Please check the data and try again.");
}

QString CalcMessage::cancelled() {
    return QStringLiteral("The compilation was cancelled: there is no price array to calculate.");
}

QString CalcMessage::noStoredPrevious() {
    return QStringLiteral("No compilation of the previous month with this method and formula is stored, "
                          "so the chained compilation cannot start from it.");
}

void checkChainState(const PriceChain& chain, const QString& source) {
    if (chain.state == ChainState::Cancelled)
        throw AppError(ErrorNumber::Refused, CalcMessage::cancelled(), source);
    if (chain.state == ChainState::NoStoredPrevious)
        throw AppError(ErrorNumber::Refused, CalcMessage::noStoredPrevious(), source);
}

namespace {

const CalcScheme& outletScheme() {
    static const CalcScheme scheme{
        {{7, 8, true}, {1, 7, false}, {0, 1, false}},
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
    const QString source = QStringLiteral("CalcOutLet, ZOREngine");
    checkChainState(inArr, source);
    try {
        IndexResult result = calculateIndex(inArr, ImputeFormula, IsChained, outletScheme());
        iFlag = result.flags;
        return result;
    } catch (const AppError& e) {
        throw AppError(e.number(), CalcMessage::critical(), source);
    }
}
