/*
 * Reads numbers from free text and rounds them into a range.
 */
#include "ui/worksheet/leading_number.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

double LeadingNumber(const QString& text) {
    // An exponent counts only with digits: "12e" gives 12.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch m = number.match(text.trimmed());
    return m.hasMatch() ? m.captured(0).toDouble() : 0;
}

int RoundedWhole(double value, int low, int high) {
    // NaN would pass through the clamp, and converting it to int is undefined.
    if (std::isnan(value))
        return low;
    return int(std::clamp(std::nearbyint(value), double(low), double(high)));
}
