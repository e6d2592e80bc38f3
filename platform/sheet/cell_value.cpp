#include "platform/sheet/cell_value.h"

#include "platform/sheet/formula_numbers.h"
#include "platform/ui/number_format.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <cmath>

namespace {

// Errors read as their text wherever a value is read as text.
const bool ErrorTextConverter =
    QMetaType::registerConverter<CellError, QString>([](const CellError& e) { return e.text; });

}  // namespace

QVariant ErrorValue(const QString& text) {
    Q_UNUSED(ErrorTextConverter);
    return QVariant::fromValue(CellError{text});
}

bool IsErrorValue(const QVariant& value) { return value.typeId() == qMetaTypeId<CellError>(); }

bool IsFormulaEntry(const QString& entry) { return entry.size() > 1 && entry.startsWith('='); }

bool IsBlankEntry(QStringView entry) { return entry.isEmpty() || entry == u"'"; }

QVariant ParseEntry(const QString& entry) {
    if (IsBlankEntry(entry))
        return {};
    if (entry.startsWith('\''))
        return entry.mid(1);
    const QString t = entry.trimmed();
    if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
        return false;
    if (!t.isEmpty() && (t.at(0).isDigit() || t.at(0) == '-' || t.at(0) == '+' || t.at(0) == '.')) {
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    }
    return entry;
}

TypedEntry ReadTypedEntry(const QString& entry) {
    static const QRegularExpression percent(QStringLiteral(R"(^[+-]?(?:\d{1,3}(?:,\d{3})+|\d+)?(?:\.(\d+))?%$)"));
    static const QRegularExpression grouped(QStringLiteral(R"(^[+-]?\d{1,3}(?:,\d{3})+(?:\.(\d+))?$)"));
    const QVariant parsed = ParseEntry(entry);
    if (parsed.typeId() != QMetaType::QString || entry.startsWith('\''))
        return {parsed, IsNumberValue(parsed) && entry.contains('e', Qt::CaseInsensitive) ? QStringLiteral("0.00E+00")
                                                                                          : QString()};
    const QString t = entry.trimmed();
    const auto decimals = [](const QRegularExpressionMatch& m) {
        return m.captured(1).isEmpty() ? QString() : '.' + QString(m.capturedLength(1), '0');
    };
    double number = 0;
    if (const QRegularExpressionMatch m = percent.match(t);
        m.hasMatch() && t.size() > 1 && t.at(t.size() - 2).isDigit()) {
        if (TextToNumber(t, &number))
            return {number, '0' + decimals(m) + '%'};
    } else if (const QRegularExpressionMatch m = grouped.match(t); m.hasMatch()) {
        if (TextToNumber(t, &number))
            return {number, QStringLiteral("#,##0") + decimals(m)};
    } else if (QString format; TextToDateTime(t, &number, &format)) {
        return {number, format};
    }
    return {parsed, {}};
}

bool SameValue(const QVariant& a, const QVariant& b) { return a.typeId() == b.typeId() && a == b; }

QString GeneralNumberText(double value) {
    if (value == 0)
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 15);
    // Excel's general form writes exponents as "1E+20".
    const qsizetype e = text.indexOf('e');
    if (e >= 0) {
        QString exponent = text.mid(e + 1);
        const QChar sign = exponent.at(0) == '-' ? QChar('-') : QChar('+');
        if (exponent.at(0) == '-' || exponent.at(0) == '+')
            exponent.remove(0, 1);
        while (exponent.size() > 2 && exponent.startsWith('0'))
            exponent.remove(0, 1);
        text = text.left(e) + 'E' + sign + exponent.rightJustified(2, '0');
    }
    return text;
}

namespace {

// The scientific form of general numbers with a given count of decimals ("1.2346E+10").
QString ScientificText(double value, int decimals) {
    QString text = QString::number(value, 'E', decimals);
    const qsizetype e = text.indexOf('E');
    QString mantissa = text.left(e);
    if (mantissa.contains('.')) {
        while (mantissa.endsWith('0'))
            mantissa.chop(1);
        if (mantissa.endsWith('.'))
            mantissa.chop(1);
    }
    QString exponent = text.mid(e + 2);
    while (exponent.size() > 2 && exponent.startsWith('0'))
        exponent.remove(0, 1);
    return mantissa + 'E' + text.at(e + 1) + exponent.rightJustified(2, '0');
}

}  // namespace

QString NoRoomText(const std::function<bool(const QString&)>& fits) {
    QString hashes = QStringLiteral("#");
    while (hashes.size() < 255 && fits(hashes + '#'))
        hashes += '#';
    return hashes;
}

QString FittedGeneralNumber(double value, const std::function<bool(const QString&)>& fits) {
    const QString whole = GeneralNumberText(value);
    if (fits(whole))
        return whole;
    // The fraction rounded, while the number keeps a digit that is not 0 and its
    // whole part is shown whole.
    if (!whole.contains('E') && std::abs(value) >= 1e-4) {
        const qsizetype dot = whole.indexOf('.');
        for (int decimals = dot < 0 ? -1 : int(whole.size() - dot - 2); decimals >= 0; --decimals) {
            const QString rounded = GeneralNumberText(QString::number(value, 'f', decimals).toDouble());
            if (rounded != QLatin1String("0") && rounded != QLatin1String("-0") && fits(rounded))
                return rounded;
        }
    }
    for (int decimals = 14; decimals >= 0; --decimals) {
        const QString scientific = ScientificText(value, decimals);
        if (fits(scientific))
            return scientific;
    }
    return NoRoomText(fits);
}

QString EntryText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::UnknownType: return {};
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case QMetaType::QString: {
        const QString text = value.toString();
        return SameValue(ReadTypedEntry(text).value, value) && !IsFormulaEntry(text) ? text : '\'' + text;
    }
    default:
        if (IsErrorValue(value))
            return value.value<CellError>().text;
        return IsNumberValue(value) ? GeneralNumberText(value.toDouble()) : value.toString();
    }
}

namespace {

// The text between quotes and after backslashes is shown as written; brackets such as
// "[Red]" are dropped.
QString Literal(const QString& part, bool* hasDigits) {
    QString out;
    *hasDigits = false;
    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar ch = part.at(i);
        if (ch == '"') {
            const qsizetype end = part.indexOf('"', i + 1);
            out += part.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? part.size() : end;
        } else if (ch == '\\' && i + 1 < part.size()) {
            out += part.at(++i);
        } else if (ch == '[') {
            const qsizetype end = part.indexOf(']', i);
            i = end < 0 ? part.size() : end;
        } else if (ch == '_' || ch == '*') {
            ++i;  // a space the width of the next character, or a repeat: neither is shown
        } else {
            if (ch == '0' || ch == '#' || ch == '?')
                *hasDigits = true;
            out += ch;
        }
    }
    return out;
}

bool IsDateFormat(const QString& code) {
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code.at(i).toLower();
        if (code.at(i) == '"')
            quoted = !quoted;
        else if (!quoted && code.at(i) == '[') {
            const qsizetype end = code.indexOf(']', i);
            i = end < 0 ? code.size() : end;
        } else if (!quoted && (ch == 'd' || ch == 'm' || ch == 'y' || ch == 'h' || ch == 's'))
            return true;
    }
    return false;
}

// A date format on a serial day number of the 1900 system.
QString DateText(double serial, const QString& code) {
    const QDateTime start(QDate(1899, 12, 30), QTime(0, 0));
    const qint64 ms = qint64(std::llround(serial * 86400000.0));
    const QDateTime at = start.addMSecs(ms);
    QString pattern;
    bool hours = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code.at(i);
        const QChar lower = ch.toLower();
        if (ch == '"') {
            const qsizetype end = code.indexOf('"', i + 1);
            pattern += '\'' + code.mid(i + 1, end < 0 ? -1 : end - i - 1) + '\'';
            i = end < 0 ? code.size() : end;
        } else if (ch == '[') {
            const qsizetype end = code.indexOf(']', i);
            const QString inside = code.mid(i + 1, end < 0 ? -1 : end - i - 1);
            // Elapsed hours: all of them, beyond a day's 24 too.
            if (!inside.isEmpty() && inside.count(QLatin1Char('h'), Qt::CaseInsensitive) == inside.size()) {
                pattern += '\'' + QString::number(ms / 3600000) + '\'';
                hours = true;
            }
            i = end < 0 ? code.size() : end;
        } else if (lower == 'h') {
            hours = true;
            pattern += 'h';
        } else if (lower == 'm') {
            // "m" after hours or before seconds means minutes.
            qsizetype j = i;
            while (j < code.size() && code.at(j).toLower() == 'm')
                ++j;
            const bool minutes = hours || code.mid(j).trimmed().startsWith(QLatin1String(":s"), Qt::CaseInsensitive);
            pattern += QString(j - i, minutes ? QChar('m') : QChar('M'));
            i = j - 1;
            hours = false;
        } else if (lower == 'd' || lower == 'y' || lower == 's') {
            pattern += lower;
        } else if (code.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            pattern += QStringLiteral("AP");
            i += 4;
        } else if (ch.isLetter()) {
            pattern += '\'' + QString(ch) + '\'';
        } else {
            pattern += ch;
        }
    }
    return at.toString(pattern);
}

}  // namespace

bool IsReadableNumberFormat(const QString& numberFormat) {
    static const QRegularExpression bracketed(
        QStringLiteral("^(black|blue|cyan|green|magenta|red|white|yellow|color\\d{1,2}|[<>=].*|\\$.*|h+|m+|s+|"
                       "natnum\\d+|dbnum\\d+)$"),
        QRegularExpression::CaseInsensitiveOption);
    int sections = 1;
    for (qsizetype i = 0; i < numberFormat.size(); ++i) {
        const QChar ch = numberFormat.at(i);
        if (ch == '"') {
            i = numberFormat.indexOf('"', i + 1);
            if (i < 0)
                return false;
        } else if (ch == '\\') {
            ++i;
        } else if (ch == '[') {
            const qsizetype end = numberFormat.indexOf(']', i);
            if (end < 0 || !bracketed.match(numberFormat.mid(i + 1, end - i - 1)).hasMatch())
                return false;
            i = end;
        } else if (ch == ';' && ++sections > 4) {
            return false;
        }
    }
    return true;
}

QString DisplayText(const QVariant& value, const QString& numberFormat) {
    if (!value.isValid())
        return {};
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    if (IsErrorValue(value))
        return value.value<CellError>().text;
    if (!IsNumberValue(value))
        return value.toString();
    double v = value.toDouble();
    if (numberFormat.isEmpty() || numberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0 ||
        numberFormat == QLatin1String("@"))
        return GeneralNumberText(v);

    // Up to three sections: positive; negative; zero. A negative number in its own section
    // is shown without its sign (the section writes what it wants).
    const QStringList sections = numberFormat.split(';');
    QString code = sections.at(0);
    if (v < 0 && sections.size() >= 2) {
        code = sections.at(1);
        v = -v;
    } else if (v == 0 && sections.size() >= 3) {
        code = sections.at(2);
    }
    if (IsDateFormat(code))
        return DateText(v, code);

    bool hasDigits = false;
    QString shown = Literal(code, &hasDigits);
    if (!hasDigits)
        return shown.isEmpty() && code.isEmpty() ? GeneralNumberText(v) : shown;
    if (shown.contains('%'))
        v *= 100;
    // The digit pattern is the run from the first to the last digit place; what stands
    // before and after it is shown around the number.
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QChar ch = shown.at(i);
        if (ch == '0' || ch == '#' || ch == '?') {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    QString digits = shown.mid(first, last - first + 1).replace('?', '#');
    if (digits.contains('E', Qt::CaseInsensitive)) {
        const qsizetype dot = digits.indexOf('.');
        const qsizetype e = digits.indexOf('E', 0, Qt::CaseInsensitive);
        const int decimals = dot < 0 ? 0 : int(e - dot - 1);
        return shown.left(first) + QString::number(v, 'E', decimals) + shown.mid(last + 1);
    }
    return shown.left(first) + FormatNumber(v, digits) + shown.mid(last + 1);
}
