/*
 * Turns loosely typed cell values into ints under two rules. wholeNumber refuses fractions and
 * empty cells and keeps to the range of int, while sheetInteger rounds, reads an empty cell as 0
 * and keeps to 16 bits. Both return nothing on a misfit, which their require forms turn into a
 * TypeMismatch error.
 */
#include "engine/store/cell_value.h"

#include "platform/core/app_error.h"

#include <cmath>
#include <limits>

namespace {

std::optional<int> fromDouble(double d) {
    // The range is tested before the cast, because casting a double outside int is undefined. 12.0
    // gives 12, 12.5 differs from its trunc, and 3e9 is above the largest int.
    if (!std::isfinite(d) || d != std::trunc(d) || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max())
        return {};
    return int(d);
}

AppError typeMismatch(const QString& what, const QString& given, const QString& expected) {
    return AppError(ErrorNumber::TypeMismatch,
                    QStringLiteral("Type mismatch: %1 \"%2\" is not %3.").arg(what, given, expected));
}

}  // namespace

std::optional<int> wholeNumber(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return fromDouble(value.toDouble());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return {};
        return int(n);
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: break;
    default: return {};
    }
    const QString text = value.toString().trimmed();
    bool ok = false;
    const int n = text.toInt(&ok);
    if (ok)
        return n;
    // Second try for whole numbers that toInt refuses as text: "12.0" gives 12 and "1e3" gives
    // 1000, while "12.5" parses but fails in fromDouble.
    const double d = text.toDouble(&ok);
    return ok ? fromDouble(d) : std::nullopt;
}

int requireWholeNumber(const QVariant& value, const QString& what) {
    const std::optional<int> n = wholeNumber(value);
    if (!n)
        throw typeMismatch(what, value.toString(), QStringLiteral("a whole number"));
    return *n;
}

std::optional<int> sheetInteger(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return 0;
    double number = 0;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULongLong: number = value.toDouble(); break;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return 0;
        bool ok = false;
        number = text.toDouble(&ok);
        if (!ok)
            return {};
        break;
    }
    default: return {};
    }
    // A NaN compares false with both limits, so the range test below would let it through.
    if (!std::isfinite(number))
        return {};
    // The rounding mode of the C library is to nearest, halves to even.
    const double whole = std::nearbyint(number);
    // Tested after rounding, so the edges follow halves to even: 32767.4 becomes 32767 and passes,
    // 32767.5 becomes 32768 and is refused, -32768.5 becomes -32768 and passes.
    if (whole < std::numeric_limits<qint16>::min() || whole > std::numeric_limits<qint16>::max())
        return {};
    return int(whole);
}

int requireSheetInteger(const QVariant& value, const QString& what) {
    const std::optional<int> n = sheetInteger(value);
    if (!n)
        throw typeMismatch(what, value.toString().trimmed(), QStringLiteral("a number from -32768 to 32767"));
    return *n;
}

QVariant textValue(const QString& text) { return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text); }

bool isNumberType(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short: return true;
    default: return false;
    }
}
