/*
 * Turns typed text into cell values and cell values back into text. ReadTypedEntry takes
 * ParseEntry's reading first and looks for percentages, grouped numbers and dates only in what
 * that left as text. EntryText runs a text through ReadTypedEntry again to see whether it would
 * come back unchanged. For display, FittedGeneralNumber tries ever shorter forms against the
 * caller's width test and ends in NoRoomText.
 */
#include "platform/sheet/cell_value.h"

#include "platform/sheet/formula_numbers.h"
#include "platform/ui/number_format.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// Errors read as their text wherever a value is read as text.
const bool ErrorTextConverter =
    QMetaType::registerConverter<CellError, QString>([](const CellError& e) { return e.text; });

}  // namespace

QVariant ErrorValue(const QString& text) {
    // The converter is registered when the constant is initialised, not by this call; the line
    // merely counts as a use of it.
    Q_UNUSED(ErrorTextConverter);
    return QVariant::fromValue(CellError{text});
}

bool IsErrorValue(const QVariant& value) { return value.typeId() == qMetaTypeId<CellError>(); }

bool IsFormulaEntry(const QString& entry) { return entry.size() > 1 && entry.startsWith('='); }

bool IsBlankEntry(QStringView entry) { return entry.isEmpty() || entry == u"'"; }

QVariant ParseEntry(const QString& entry) {
    if (IsBlankEntry(entry))
        return {};
    // Tested on the untrimmed entry, so an apostrophe after a blank is ordinary text.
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
    // The text keeps its outer blanks; only the tests above use the trimmed form.
    return entry;
}

TypedEntry ReadTypedEntry(const QString& entry) {
    static const QRegularExpression percent(QStringLiteral(R"(^[+-]?(?:\d{1,3}(?:,\d{3})+|\d+)?(?:\.(\d+))?%$)"));
    static const QRegularExpression grouped(QStringLiteral(R"(^[+-]?\d{1,3}(?:,\d{3})+(?:\.(\d+))?$)"));
    const QVariant parsed = ParseEntry(entry);
    // A text forced by an apostrophe is a QString as well, so it is stopped here by its first
    // character; otherwise "'12%" could become a number.
    if (parsed.typeId() != QMetaType::QString || entry.startsWith('\''))
        return {parsed, IsNumberValue(parsed) && entry.contains('e', Qt::CaseInsensitive) ? QStringLiteral("0.00E+00")
                                                                                          : QString()};
    const QString t = entry.trimmed();
    const auto decimals = [](const QRegularExpressionMatch& m) {
        // One "0" for each decimal typed: "12.50%" captures "50" and gives the format "0.00%".
        return m.captured(1).isEmpty() ? QString() : '.' + QString(m.capturedLength(1), '0');
    };
    double number = 0;
    // Every digit in the pattern is optional, so "%" and "-%" match it too; the digit required
    // before the sign rules them out.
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

// The types are compared first because QVariant can compare across numeric types, which would make
// TRUE equal to 1.
bool SameValue(const QVariant& a, const QVariant& b) { return a.typeId() == b.typeId() && a == b; }

QString GeneralNumberText(double value) {
    // Catches negative zero too, which would otherwise be written "-0".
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
    // The sign is always written after the "E", so the digits start two places on.
    QString exponent = text.mid(e + 2);
    while (exponent.size() > 2 && exponent.startsWith('0'))
        exponent.remove(0, 1);
    return mantissa + 'E' + text.at(e + 1) + exponent.rightJustified(2, '0');
}

}  // namespace

QString NoRoomText(const std::function<bool(const QString&)>& fits) {
    QString hashes = QStringLiteral("#");
    // The first "#" is never tested, and the limit ends the loop even if everything fits.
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
        // Starts one decimal below what was just refused: "3.14159" has five, so 7 - 1 - 2 = 4.
        // Without a point the loop is skipped.
        for (int decimals = dot < 0 ? -1 : int(whole.size() - dot - 2); decimals >= 0; --decimals) {
            // Going back through a double drops trailing zeros: 2.999 at two decimals is "3.00",
            // then "3". 0.004 at two decimals becomes "0" and is refused, leaving it to the
            // scientific form.
            const QString rounded = GeneralNumberText(QString::number(value, 'f', decimals).toDouble());
            if (rounded != QLatin1String("0") && rounded != QLatin1String("-0") && fits(rounded))
                return rounded;
        }
    }
    // Fourteen decimals and the leading digit make the 15 significant digits of the general form.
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
        // "12" would read back as a number and "'a" would lose its apostrophe, so both get one in
        // front. ReadTypedEntry leaves "=A1" as text, hence the separate formula test.
        return SameValue(ReadTypedEntry(text).value, value) && !IsFormulaEntry(text) ? text : '\'' + text;
    }
    default:
        if (IsErrorValue(value))
            return value.value<CellError>().text;
        return IsNumberValue(value) ? GeneralNumberText(value.toDouble()) : value.toString();
    }
}
