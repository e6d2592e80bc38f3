/*
 * Turns a double into grid text and, for column sizing or the like, into a count of characters.
 * Both paths start from the parts that ParseNumberFormat reads from a format, so a caller with
 * many values can parse once and reuse them. The shape path repeats the text path's scaling and
 * trimming in whole-number arithmetic, so a change to one must be matched in the other. Reading
 * goes the opposite way, from a grid value to a double, and uses no format.
 */
#include "platform/ui/number_format.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

NumberFormatParts ParseNumberFormat(const QString& format) {
    NumberFormatParts parts;
    QString digits = format;
    // A format ending in "%" shows the value as hundredths.
    if (digits.endsWith(QLatin1Char('%'))) {
        parts.percent = true;
        digits.chop(1);
    }
    // "#,##0.0#" splits into whole "#,##0" and decimals "0#": at most 2 decimals, at least 1, one
    // whole zero and separators.
    const qsizetype point = digits.indexOf('.');
    const QString decimals = point < 0 ? QString() : digits.mid(point + 1);
    const QString whole = digits.left(point < 0 ? digits.size() : point);
    parts.maxDecimals = int(decimals.count('0') + decimals.count('#'));
    parts.minDecimals = int(decimals.count('0'));
    parts.wholeZeros = int(whole.count('0'));
    parts.thousands = whole.contains(',');
    return parts;
}

QString FormatNumber(double value, const QString& format) { return FormatNumber(value, ParseNumberFormat(format)); }

QString FormatNumber(double value, const NumberFormatParts& format) {
    if (format.percent)
        value *= 100;
    // Rounding happens here, before any trimming or padding, so the later steps only edit
    // characters.
    QString text = QString::number(value, 'f', format.maxDecimals);
    if (format.maxDecimals > format.minDecimals) {
        // Optional decimals: drop trailing zeros down to the required ones, and a dangling
        // point with them (the format's "#." would otherwise leave "100.").
        qsizetype end = text.size();
        // More optional than required decimals means at least one decimal was printed, so a finite
        // value has a point here. Under "#.##", 2.50 becomes "2.5" and 100.00 loses both zeros and
        // then its point.
        const qsizetype dot = text.indexOf('.');
        while (end > dot + 1 + format.minDecimals && text.at(end - 1) == '0')
            --end;
        if (end == dot + 1)
            --end;
        text.truncate(end);
    }
    // -0.4 under "0" rounds to "-0"; the sign goes before padding, which would otherwise hide this
    // exact text.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    // Zeros before the point are digits always shown: "00" shows 7 as "07".
    const qsizetype sign = text.startsWith('-') ? 1 : 0;
    // The sign is no digit: -7 under "00" counts one digit and becomes "-07".
    const qsizetype wholeDigits = (text.indexOf('.') < 0 ? text.size() : text.indexOf('.')) - sign;
    if (wholeDigits < format.wholeZeros)
        text.insert(sign, QString(format.wholeZeros - wholeDigits, '0'));
    if (format.thousands) {
        // The point is looked up again because padding may have moved it. Working from right to
        // left keeps the positions still to come valid: 1234567.5 gets commas at 4 and then 1,
        // giving "1,234,567.5".
        const qsizetype dot = text.indexOf('.');
        qsizetype i = dot < 0 ? text.size() : dot;
        const qsizetype first = text.startsWith('-') ? 1 : 0;
        while (i - first > 3) {
            i -= 3;
            text.insert(i, ',');
        }
    }
    if (format.percent)
        text += QLatin1Char('%');
    return text;
}

std::optional<NumberShape> ShapeOfNumber(double value, const NumberFormatParts& format) {
    if (format.percent)
        value *= 100;
    // These two limits keep the scaled value below 1e15, where a double still holds each whole
    // number exactly and long long cannot overflow.
    if (!std::isfinite(value) || format.maxDecimals > 9)
        return std::nullopt;
    double scale = 1;
    for (int i = 0; i < format.maxDecimals; ++i)
        scale *= 10;
    // 2.5 under "#.##" scales to 250: whole 2, fraction 50, which is cut to 5 with one decimal
    // left.
    const double scaled = std::abs(value) * scale;
    if (scaled >= 1e15)
        return std::nullopt;
    const auto rounded = static_cast<long long>(std::llround(scaled));
    const auto unit = static_cast<long long>(scale);
    long long whole = rounded / unit;
    long long fraction = rounded % unit;
    int decimals = format.maxDecimals;
    if (fraction == 0) {
        decimals = 0;
    } else {
        while (decimals > 0 && fraction % 10 == 0) {
            fraction /= 10;
            --decimals;
        }
    }
    // Trimming may have gone below the required decimals, which are always printed.
    decimals = std::max(decimals, format.minDecimals);
    int wholeDigits = 1;
    for (long long w = whole; w >= 10; w /= 10)
        ++wholeDigits;
    // Rounded another way, 9.995 may show as 10.00: one digit more covers it.
    long long next = whole + 1;
    int nextDigits = 1;
    for (; next >= 10; next /= 10)
        ++nextDigits;
    wholeDigits = std::max({wholeDigits, nextDigits, format.wholeZeros});
    NumberShape shape;
    shape.digits = wholeDigits + decimals;
    shape.point = decimals > 0;
    // Taken from the value before rounding, so -0.4 under "0" counts a minus that the text drops;
    // the count may be too high but not too low.
    shape.minus = value < 0;
    // Four digits need one separator, seven need two.
    shape.separators = format.thousands ? (wholeDigits - 1) / 3 : 0;
    shape.percent = format.percent;
    return shape;
}

bool IsNumberValue(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return true;
    default: return false;
    }
}

// A stored number that is not finite is still written to number, though the result is false; a
// text that cannot be read leaves number as it was.
bool ReadNumber(const QVariant& value, double* number) {
    if (IsNumberValue(value)) {
        *number = value.toDouble();
        return std::isfinite(*number);
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return false;
    bool ok = false;
    // The locale goes first, so a text valid in both forms takes the locale's meaning; the C form
    // is only the fallback.
    double read = QLocale().toDouble(text, &ok);
    if (!ok)
        read = QLocale::c().toDouble(text, &ok);
    if (ok)
        *number = read;
    return ok;
}
