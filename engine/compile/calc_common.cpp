/*
 * Keeps the fixed texts of the calculators' refusals in one place and turns the state of an
 * unusable price chain into an error. checkChainState raises three of the texts itself; the others
 * are there for callers that fail at other points of a compilation.
 */
#include "engine/compile/calc_common.h"

#include "platform/core/app_error.h"

QString CalcMessage::critical() {
    return QStringLiteral("Critical input data error.\r\nCalculation cannot continue.\r\n"
                          "Please check the data and try again.");
}

QString CalcMessage::cancelled() {
    return QStringLiteral("The compilation was cancelled: there is no price array to calculate.");
}

QString CalcMessage::calculationCancelled() {
    return QStringLiteral("The compilation was cancelled before its results were saved: the stored indices and "
                          "prices are as they were before.");
}

QString CalcMessage::saveCancelled() {
    return QStringLiteral("The save was cancelled: the stored indices and prices are as they were before.");
}

QString CalcMessage::noStoredPrevious() {
    return QStringLiteral("No compilation of the previous month with this method and formula is stored, "
                          "so the chained compilation cannot start from it.");
}

QString CalcMessage::noPriceData() { return QStringLiteral("Price data is not ready for the compiling period"); }

// A cancelled build gets an error number of its own, so callers can tell it from the two refusals,
// which share one. Any other state passes, and the rows are not looked at: an empty chain in the
// state Built goes through.
void checkChainState(const PriceChain& chain, const QString& source) {
    if (chain.state == ChainState::Cancelled)
        throw AppError(ErrorNumber::Cancelled, CalcMessage::cancelled(), source);
    if (chain.state == ChainState::NoPriceData)
        throw AppError(ErrorNumber::Refused, CalcMessage::noPriceData(), source);
    if (chain.state == ChainState::NoStoredPrevious)
        throw AppError(ErrorNumber::Refused, CalcMessage::noStoredPrevious(), source);
}
