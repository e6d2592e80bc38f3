#include "platform/ui/number_format.h"

#include <QLocale>
#include <cmath>

QString FormatNumber(double value, const QString& format) {
    // A format ending in "%" shows the value as hundredths.
    if (format.endsWith(QLatin1Char('%')))
        return FormatNumber(value * 100, format.chopped(1)) + QLatin1Char('%');
    const qsizetype point = format.indexOf('.');
    const QString decimals = point < 0 ? QString() : format.mid(point + 1);
    const int maxDecimals = int(decimals.count('0') + decimals.count('#'));
    const int minDecimals = int(decimals.count('0'));
    const bool thousands = format.left(point < 0 ? format.size() : point).contains(',');

    QString text = QString::number(value, 'f', maxDecimals);
    if (maxDecimals > minDecimals) {
        // Optional decimals: drop trailing zeros down to the required ones, and a dangling
        // point with them (the format's "#." would otherwise leave "100.").
        qsizetype end = text.size();
        const qsizetype dot = text.indexOf('.');
        while (end > dot + 1 + minDecimals && text.at(end - 1) == '0')
            --end;
        if (end == dot + 1)
            --end;
        text.truncate(end);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    // Zeros before the point are digits always shown: "00" shows 7 as "07".
    const qsizetype wholeZeros = format.left(point < 0 ? format.size() : point).count('0');
    const qsizetype sign = text.startsWith('-') ? 1 : 0;
    const qsizetype wholeDigits = (text.indexOf('.') < 0 ? text.size() : text.indexOf('.')) - sign;
    if (wholeDigits < wholeZeros)
        text.insert(sign, QString(wholeZeros - wholeDigits, '0'));
    if (thousands) {
        const qsizetype dot = text.indexOf('.');
        qsizetype i = dot < 0 ? text.size() : dot;
        const qsizetype first = text.startsWith('-') ? 1 : 0;
        while (i - first > 3) {
            i -= 3;
            text.insert(i, ',');
        }
    }
    return text;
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

bool ReadNumber(const QVariant& value, double* number) {
    if (IsNumberValue(value)) {
        *number = value.toDouble();
        return std::isfinite(*number);
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return false;
    bool ok = false;
    double read = QLocale().toDouble(text, &ok);
    if (!ok)
        read = QLocale::c().toDouble(text, &ok);
    if (ok)
        *number = read;
    return ok;
}
