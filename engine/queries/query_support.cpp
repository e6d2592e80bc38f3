/*
 * Turns loosely typed cell values and typed text into dates, numbers, flags and rounded figures,
 * and builds small pieces of SQL for the queries. The functions keep no state between calls.
 * Unreadable dates, an empty month list and decimals out of range raise errors, while an
 * unreadable number or flag comes back as a failed ok or as false.
 */
#include "engine/queries/query_support.h"

#include "engine/store/query_result.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstdint>

// The forms are tried in order, and a text shaped like month/day/year is not tried as anything
// else: 13/1/2000 gives an invalid date there and raises the error.
QDate readDateText(const QString& text) {
    const QString t = text.trimmed();
    static const QRegularExpression mdy(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    QDate date;
    if (const auto m = mdy.match(t); m.hasMatch())
        date = QDate(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    else if (const QDate month = monthToDate(t); month.isValid())
        date = month;  // as the configuration's Apply stores it
    else
        date = QDate::fromString(t, Qt::ISODate);
    if (!date.isValid())
        throw AppError(ErrorNumber::TypeMismatch, QStringLiteral("Type mismatch"));
    return date;
}

double readNumber(const QVariant& value, bool* ok) {
    *ok = false;
    if (!value.isValid() || value.isNull())
        return 0;
    if (isNumberType(value)) {
        *ok = true;
        return value.toDouble();
    }
    return value.toString().trimmed().toDouble(ok);
}

QString likeCondition(const QString& column) {
    return QStringLiteral("LOWER(%1) LIKE LOWER(?) ESCAPE '\\'").arg(column);
}

bool isTrueValue(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    // "-1" reads as -1 and is true, "0.0" is false, and a word such as "yes" is no number and so
    // false.
    bool ok = false;
    const double number = readNumber(value, &ok);
    return ok && number != 0;
}

QVariant roundHalfEven(const QVariant& value, int decimals) {
    if (!value.isValid() || value.isNull())
        return value;
    const double scale = std::pow(10.0, decimals);
    // nearbyint follows the current rounding mode, by default half to even: 0.125 to 2 decimals is
    // 12.5, then 12, then 0.12.
    return std::nearbyint(value.toDouble() * scale) / scale;
}

double roundExactHalfEven(double value, int decimals) {
    if (decimals < 0 || decimals > 9)
        throw invalidArgumentError();
    if (!std::isfinite(value) || value == 0)
        return value;
    // |value| = mantissa / 2^shift exactly; value x 10^decimals is then scaled / 2^shift,
    // whose whole part and remainder decide the rounding without any rounding error.
    __extension__ typedef unsigned __int128 Wide;
    int exponent = 0;
    // frexp gives a fraction from 0.5 up to 1, so 53 bits hold it whole. For 99.96875 to 4
    // decimals the exponent is 7 and the shift 46; the scaled value is 999687.5, exactly a half,
    // and the odd 999687 goes up to 999688.
    const double fraction = std::frexp(std::fabs(value), &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = 53 - exponent;
    if (shift <= 0)
        return value;  // a whole number
    // The mantissa is below 2^53 and 10^9 below 2^30, so the product stays below 2^83 and cannot
    // overflow 128 bits. More decimals than 9 would need this bound worked out again.
    Wide scaled = mantissa;
    Wide power = 1;
    for (int d = 0; d < decimals; ++d) {
        scaled *= 10;
        power *= 10;
    }
    Wide quotient = 0;
    if (shift < 127) {
        const Wide one = 1;
        quotient = scaled >> shift;
        const Wide remainder = scaled & ((one << shift) - 1);
        const Wide half = one << (shift - 1);
        if (remainder > half || (remainder == half && (quotient & 1) != 0))
            ++quotient;
    }  // else below 2^-73 after scaling: nearer 0 than any half
    // A negative value that rounds away to nothing comes back as plain 0.0, not as -0.0.
    if (quotient == 0)
        return 0.0;
    const double rounded = static_cast<double>(quotient) / static_cast<double>(power);
    return std::signbit(value) ? -rounded : rounded;
}

MonthList monthList(const QList<QDate>& months) {
    if (months.isEmpty())
        throw invalidArgumentError();
    MonthList list;
    QStringList marks;
    for (const QDate& month : months) {
        marks << QStringLiteral("?");
        list.keys << month.toString(QStringLiteral("yyyy-MM"));
    }
    list.placeholders = marks.join(QStringLiteral(", "));
    return list;
}
