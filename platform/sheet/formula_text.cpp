// LEFT, RIGHT, MID, LEN, TRIM, UPPER, LOWER, PROPER, EXACT, CONCATENATE, TEXT, FIXED,
// VALUE, REPT, SUBSTITUTE, FIND, SEARCH, REPLACE, DOLLAR, HYPERLINK.
#include "platform/sheet/cell_value.h"
#include "platform/sheet/formula_criteria.h"
#include "platform/sheet/formula_functions.h"
#include "platform/sheet/formula_numbers.h"
#include "platform/sheet/sheet_number_format.h"

#include <cstdio>
#include <cstdlib>

// Named, so that the names below stay apart from other files compiled with this one.
namespace TextLibrary {
namespace {

FormulaOperand Text(const QString& t) { return FormulaValue::ofMadeText(t); }
FormulaOperand Number(double v) { return FormulaValue::ofNumber(v); }

// A count of characters, 0 or more.
qsizetype Count(const FormulaArgs& a, int i, double absent) {
    const double n = a.integer(i, absent);
    if (n < 0)
        Fail(FormulaError::Value);
    return qsizetype(std::min(n, double(MaxCellText)));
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

// Each letter after a character that is no letter in capitals, the others small: the
// first letter of each word, and the one after an apostrophe or a digit.
FormulaOperand Proper(const FormulaArgs& a) {
    QString t = a.text(0);
    bool afterLetter = false;
    for (QChar& c : t) {
        if (c.isLetter())
            c = afterLetter ? c.toLower() : c.toUpper();
        afterLetter = c.isLetter();
    }
    return Text(t);
}

// Equal texts, letter case counting.
FormulaOperand Exact(const FormulaArgs& a) {
    const QString x = a.text(0);
    return FormulaValue::ofBool(x == a.text(1));
}

FormulaOperand Concatenate(const FormulaArgs& a) {
    QString out;
    for (int i = 0; i < a.count(); ++i)
        out += a.text(i);
    return Text(out);
}

// A number as a number format shows it; a text that reads as no number as the format's
// text section shows it. A format that reads as none is #VALUE!.
FormulaOperand TextOfNumber(const FormulaArgs& a) {
    const FormulaValue v = a.value(0);
    const QString format = a.text(1);
    if (!IsReadableNumberFormat(format))
        Fail(FormulaError::Value);
    double number = 0;
    if (v.isText() && !TextToNumber(v.text, &number))
        return Text(DisplayText(v.text, format));
    if (!v.isText())
        number = NumberOf(v);
    return Text(DisplayText(number, format));
}

// The digits of a number not below 0 with so many decimals, from the 15 significant digits
// a number holds; zeros beyond them.
QString PlainDigits(double v, int decimals) {
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", v);  // d.dddddddddddddde+x
    const QString digits = QString::fromLatin1(text, 1) + QString::fromLatin1(text + 2, 14);
    const int exponent = v == 0 ? 0 : std::atoi(text + 17);
    // The digit of 10 to the power p.
    auto digit = [&](int p) {
        const int i = exponent - p;
        return i >= 0 && i < 15 ? digits.at(i) : QChar('0');
    };
    QString out;
    for (int p = std::max(exponent, 0); p >= 0; --p)
        out += digit(p);
    if (decimals > 0)
        out += '.';
    for (int p = -1; p >= -decimals; --p)
        out += digit(p);
    return out;
}

// A number rounded to so many decimals (before the point when negative), written with
// a point and, with commas, commas between thousands; its sign apart.
QString Rounded(double x, double decimals, bool commas, bool* negative) {
    if (decimals > 127)
        Fail(FormulaError::Value);
    const double rounded = RoundDecimals(x, int(std::max(decimals, -400.0)), Rounding::Nearest);
    QString digits = PlainDigits(std::fabs(rounded), int(std::max(decimals, 0.0)));
    if (commas) {
        const qsizetype point = digits.indexOf('.');
        for (qsizetype at = (point < 0 ? digits.size() : point) - 3; at > 0; at -= 3)
            digits.insert(at, ',');
    }
    *negative = rounded < 0;
    return digits;
}

// 2 decimals when not given; commas unless told not to.
FormulaOperand Fixed(const FormulaArgs& a) {
    const double x = a.number(0);
    const double decimals = a.integer(1, 2);
    bool negative = false;
    const QString digits = Rounded(x, decimals, !a.truth(2, false), &negative);
    return Text(negative ? '-' + digits : digits);
}

// As a currency format shows it: "$1,234.50", a negative amount in brackets.
FormulaOperand Dollar(const FormulaArgs& a) {
    const double x = a.number(0);
    bool negative = false;
    const QString digits = Rounded(x, a.integer(1, 2), true, &negative);
    return Text(negative ? QStringLiteral("($") + digits + ')' : '$' + digits);
}

// So many characters from a position on (counted from 1) replaced by another text.
FormulaOperand Replace(const FormulaArgs& a) {
    const QString t = a.text(0);
    const double start = a.integer(1);
    if (start < 1)
        Fail(FormulaError::Value);
    const qsizetype n = Count(a, 2, 0);
    const QString with = a.text(3);
    const qsizetype at = qsizetype(std::min(start, double(t.size()) + 1)) - 1;
    return Text(t.left(at) + with + t.mid(at + n));
}

// A link's text as the cell shows it: the name given for it, else the link itself.
FormulaOperand Hyperlink(const FormulaArgs& a) {
    if (a.count() > 1 && !a.missing(1))
        return a.value(1);
    return Text(a.text(0));
}

FormulaOperand Value(const FormulaArgs& a) {
    const FormulaValue v = a.value(0);
    if (v.isBool())
        Fail(FormulaError::Value);
    return Number(NumberOf(v));
}

FormulaOperand Rept(const FormulaArgs& a) {
    const QString t = a.text(0);
    const double n = a.integer(1);
    if (n < 0 || double(t.size()) * n > double(MaxCellText))
        Fail(FormulaError::Value);
    // An empty text repeated any number of times, however large, is empty.
    return Text(t.isEmpty() ? QString() : t.repeated(qsizetype(n)));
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
    {"LEFT", 1, 2, Left, true},
    {"RIGHT", 1, 2, Right, true},
    {"MID", 3, 3, Mid, true},
    {"LEN", 1, 1, Len, true},
    {"TRIM", 1, 1, Trim, true},
    {"UPPER", 1, 1, Upper, true},
    {"LOWER", 1, 1, Lower, true},
    {"PROPER", 1, 1, Proper, true},
    {"EXACT", 2, 2, Exact, true},
    {"CONCATENATE", 1, 255, Concatenate, true},
    {"TEXT", 2, 2, TextOfNumber, true},
    {"FIXED", 1, 3, Fixed, true},
    {"VALUE", 1, 1, Value, true},
    {"REPT", 2, 2, Rept, true},
    {"SUBSTITUTE", 3, 4, Substitute, true},
    {"FIND", 2, 3, Find, true},
    {"SEARCH", 2, 3, Search, true},
    {"REPLACE", 4, 4, Replace, true},
    {"DOLLAR", 1, 2, Dollar, true},
    {"HYPERLINK", 1, 2, Hyperlink, true},
};

}  // namespace
}  // namespace TextLibrary

std::span<const FormulaFunction> TextFunctions() { return TextLibrary::Functions; }
