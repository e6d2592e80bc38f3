/*
 * Builds the messages for negative weights and prices and throws them as refusals. Windows can use
 * the wording alone, while the refuse functions add that nothing was saved, so they must be called
 * before any write.
 */
#include "engine/store/below_zero.h"

#include "platform/core/app_error.h"

namespace {

// Fifteen significant digits show -0.2 as typed, without the tail of its binary value.
QString words(const QString& what, double value, const QString& kind) {
    return QStringLiteral("%1 is %2, and %3 is never below 0.").arg(what, QString::number(value, 'g', 15), kind);
}

}  // namespace

namespace BelowZero {

QString weightWords(const QString& what, double value) {
    return words(what, value, QStringLiteral("a weight or a share"));
}

QString priceWords(const QString& what, double value) { return words(what, value, QStringLiteral("a price")); }

void refuseWeight(const QString& what, double value) {
    throw AppError(ErrorNumber::Refused, weightWords(what, value) + QStringLiteral(" Nothing has been saved."));
}

void refusePrice(const QString& what, double value) {
    throw AppError(ErrorNumber::Refused, priceWords(what, value) + QStringLiteral(" Nothing has been saved."));
}

}  // namespace BelowZero
