// LEFT, RIGHT, MID, LEN, TRIM, UPPER, LOWER, CONCATENATE, TEXT, VALUE, REPT, SUBSTITUTE,
// FIND, SEARCH.
#include "platform/sheet/cell_value.h"
#include "platform/sheet/formula_criteria.h"
#include "platform/sheet/formula_functions.h"
#include "platform/sheet/formula_numbers.h"

// Named, so that the names below stay apart from other files compiled with this one.
namespace TextLibrary {
namespace {

// The longest text a cell holds.
constexpr qsizetype MaxText = 32767;

FormulaOperand Text(const QString& t) { return FormulaValue::ofText(t); }
FormulaOperand Number(double v) { return FormulaValue::ofNumber(v); }

// A count of characters, 0 or more.
qsizetype Count(const FormulaArgs& a, int i, double absent) {
    const double n = a.integer(i, absent);
    if (n < 0)
        Fail(FormulaError::Value);
    return qsizetype(std::min(n, double(MaxText)));
}

FormulaOperand Left(const FormulaArgs& a) {
    const QString t = a.text(0);
    return Text(t.left(Count(a, 1, 1)));
}

FormulaOperand Right(const FormulaArgs& a) {
    const QString t = a.text(0);
    return Text(t.right(Count(a, 1, 1)));
}

FormulaOperand Mid(const FormulaArgs& a) {
    const QString t = a.text(0);
    const double start = a.integer(1);
    if (start < 1)
        Fail(FormulaError::Value);
    const qsizetype n = Count(a, 2, 0);
    return Text(start > double(t.size()) ? QString() : t.mid(qsizetype(start) - 1, n));
}

FormulaOperand Len(const FormulaArgs& a) { return Number(double(a.text(0).size())); }

// Blanks at both ends gone, and runs of them inside made one.
FormulaOperand Trim(const FormulaArgs& a) {
    const QString t = a.text(0);
    QString out;
    for (const QString& word : t.split(' ', Qt::SkipEmptyParts))
        out += (out.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    return Text(out);
}

FormulaOperand Upper(const FormulaArgs& a) { return Text(a.text(0).toUpper()); }
FormulaOperand Lower(const FormulaArgs& a) { return Text(a.text(0).toLower()); }

FormulaOperand Concatenate(const FormulaArgs& a) {
    QString out;
    for (int i = 0; i < a.count(); ++i)
        out += a.text(i);
    if (out.size() > MaxText)
        Fail(FormulaError::Value);
    return Text(out);
}

// A number as a number format shows it; a text that reads as no number stays as it is.
FormulaOperand TextOfNumber(const FormulaArgs& a) {
    const FormulaValue v = a.value(0);
    const QString format = a.text(1);
    double number = 0;
    if (v.isText() && !TextToNumber(v.text, &number))
        return Text(v.text);
    if (!v.isText())
        number = NumberOf(v);
    return Text(DisplayText(number, format));
}

FormulaOperand Value(const FormulaArgs& a) {
    const FormulaValue v = a.value(0);
    if (v.isBool())
        Fail(FormulaError::Value);
    return Number(NumberOf(v));
}

FormulaOperand Rept(const FormulaArgs& a) {
    const QString t = a.text(0);
    const qsizetype n = Count(a, 1, 0);
    if (t.size() * n > MaxText)
        Fail(FormulaError::Value);
    return Text(t.repeated(n));
}

// Every occurrence, or only the one counted by the fourth argument.
FormulaOperand Substitute(const FormulaArgs& a) {
    QString t = a.text(0);
    const QString from = a.text(1), to = a.text(2);
    if (a.count() > 3) {
        const double which = a.integer(3);
        if (which < 1)
            Fail(FormulaError::Value);
        if (from.isEmpty())
            return Text(t);
        qsizetype at = -from.size();
        for (double k = 0; k < which; ++k) {
            at = t.indexOf(from, at + from.size());
            if (at < 0)
                return Text(t);
        }
        return Text(t.replace(at, from.size(), to));
    }
    if (from.isEmpty())
        return Text(t);
    return Text(t.replace(from, to));
}

// Where a text starts within another from a position on, counted from 1.
template <typename Find>
FormulaOperand Position(const FormulaArgs& a, Find find) {
    const QString what = a.text(0), within = a.text(1);
    const double start = a.integer(2, 1);
    if (start < 1 || start > double(std::max<qsizetype>(within.size(), 1)))
        Fail(FormulaError::Value);
    const qsizetype at = find(what, within, qsizetype(start) - 1);
    if (at < 0)
        Fail(FormulaError::Value);
    return Number(double(at + 1));
}

// Letter case counts, no wildcards.
FormulaOperand Find(const FormulaArgs& a) {
    return Position(a, [](const QString& what, const QString& within, qsizetype from) {
        return within.indexOf(what, from, Qt::CaseSensitive);
    });
}

// Letter case ignored, with wildcards.
FormulaOperand Search(const FormulaArgs& a) {
    return Position(a, [](const QString& what, const QString& within, qsizetype from) {
        const QRegularExpressionMatch m = WildcardPattern(what, false).match(within, from);
        return m.hasMatch() ? m.capturedStart() : qsizetype(-1);
    });
}

const FormulaFunction Functions[] = {
    {"LEFT", 1, 2, Left, true},         {"RIGHT", 1, 2, Right, true},
    {"MID", 3, 3, Mid, true},           {"LEN", 1, 1, Len, true},
    {"TRIM", 1, 1, Trim, true},         {"UPPER", 1, 1, Upper, true},
    {"LOWER", 1, 1, Lower, true},       {"CONCATENATE", 1, 255, Concatenate, true},
    {"TEXT", 2, 2, TextOfNumber, true}, {"VALUE", 1, 1, Value, true},
    {"REPT", 2, 2, Rept, true},         {"SUBSTITUTE", 3, 4, Substitute, true},
    {"FIND", 2, 3, Find, true},         {"SEARCH", 2, 3, Search, true},
};

}  // namespace
}  // namespace TextLibrary

std::span<const FormulaFunction> TextFunctions() { return TextLibrary::Functions; }
