#pragma once

#include "platform/sheet/formula_value.h"

#include <QRegularExpression>

// A text with the wildcards "*" (any characters), "?" (one character) and "~" (the next
// character as written) as a pattern, letter case ignored, that matches whole texts or
// (whole false) finds itself in a text.
QRegularExpression WildcardPattern(const QString& text, bool whole = true);
bool HasWildcards(const QString& text);

// A criterion of SUMIF, COUNTIF and their kin, read as spreadsheets read one: a value
// matches cells equal to it; a text may start with =, <>, <, >, <= or >= and compares
// with what follows: numbers with numbers (">5"), texts with texts, letter case ignored
// and with wildcards for = and <> ("a*", "<>x"). "" matches empty cells and empty texts,
// "=" empty cells, "<>" every other cell (an empty text among them).
class FormulaCriterion {
public:
    explicit FormulaCriterion(const FormulaValue& criterion);
    bool matches(const FormulaValue& cell) const;

private:
    enum class Op { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };
    bool equals(const FormulaValue& cell) const;

    Op op_ = Op::Equal;
    FormulaValue operand_;
    QString written_;         // a number's text as the criterion wrote it ("5" also matches the text "5")
    bool blankOnly_ = false;  // "=" and "<>": empty cells only, an empty text is a value
    QRegularExpression pattern_;
};
