/*
 * Turns a criterion into a test for cells. The constructor splits a text into a comparison and an
 * operand, trying the operand as empty, number, logical value, error and last as text. Then
 * matches sends = and <> through equals and the other comparisons through an ordering of like
 * kinds. A text operand is kept twice: as a pattern for equality and as written for ordering.
 */
#include "platform/sheet/formula_criteria.h"

#include "platform/sheet/formula_numbers.h"

bool HasWildcards(const QString& text) { return text.contains('*') || text.contains('?') || text.contains('~'); }

QRegularExpression WildcardPattern(const QString& text, bool whole) {
    QString re;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // "~*" finds a star itself; a "~" at the very end has no character to take and falls
        // through to stand for itself.
        if (c == '~' && i + 1 < text.size())
            re += QRegularExpression::escape(QString(text.at(++i)));
        else if (c == '*')
            re += QStringLiteral(".*");
        else if (c == '?')
            re += '.';
        else
            re += QRegularExpression::escape(QString(c));
    }
    // The dot also matches line breaks, so "*" can span a cell text of several lines.
    return QRegularExpression(whole ? QRegularExpression::anchoredPattern(re) : re,
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

FormulaCriterion::FormulaCriterion(const FormulaValue& criterion) {
    if (!criterion.isText()) {
        // An empty criterion counts as the number 0: it matches cells holding 0, not empty ones.
        operand_ = criterion.isEmpty() ? FormulaValue::ofNumber(0) : criterion;
        return;
    }
    // The two-character signs come first, else "<=5" would be read as "<" followed by "=5".
    static const std::pair<const char*, Op> prefixes[] = {{"<=", Op::LessEqual}, {">=", Op::GreaterEqual},
                                                          {"<>", Op::NotEqual},  {"=", Op::Equal},
                                                          {"<", Op::Less},       {">", Op::Greater}};
    QString rest = criterion.text;
    bool prefixed = false;
    for (const auto& [text, op] : prefixes)
        if (rest.startsWith(QLatin1String(text))) {
            op_ = op;
            rest = rest.mid(qsizetype(qstrlen(text)));
            prefixed = true;
            break;
        }
    double number = 0;
    if (rest.isEmpty()) {
        // A lone "<" or ">" also ends here, and matches no cell, since ordering needs a number or
        // a text.
        operand_ = FormulaValue();
        blankOnly_ = prefixed;
    } else if (TextToNumber(rest, &number)) {
        operand_ = FormulaValue::ofNumber(number);
        written_ = rest;
    } else if (rest.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
               rest.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
        operand_ = FormulaValue::ofBool(rest.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0);
    } else if (rest.startsWith('#')) {
        operand_ = FormulaValue::ofErrorText(rest.toUpper());
    } else {
        operand_ = FormulaValue::ofText(rest);
        pattern_ = WildcardPattern(rest);
    }
}

bool FormulaCriterion::equals(const FormulaValue& cell) const {
    switch (operand_.kind) {
    case FormulaValue::Kind::Empty: return cell.isEmpty() || (!blankOnly_ && cell.isText() && cell.text.isEmpty());
    case FormulaValue::Kind::Number:
        return (cell.isNumber() && ApproxEqual(cell.number, operand_.number)) ||
               (!written_.isEmpty() && cell.isText() && cell.text.compare(written_, Qt::CaseInsensitive) == 0);
    case FormulaValue::Kind::Text: return cell.isText() && pattern_.match(cell.text).hasMatch();
    case FormulaValue::Kind::Bool: return cell.isBool() && cell.number == operand_.number;
    case FormulaValue::Kind::Error: return cell.isError() && cell.text == operand_.text;
    }
    return false;
}

bool FormulaCriterion::matches(const FormulaValue& cell) const {
    if (op_ == Op::Equal)
        return equals(cell);
    // "<>5" therefore takes empty cells and errors too, but not the text "5", which equals accepts
    // through written_.
    if (op_ == Op::NotEqual)
        return !equals(cell);
    // Order: numbers with numbers, texts with texts.
    int order = 0;
    // Nearly equal numbers count as equal before their order is looked at, so "<=5" takes them and
    // "<5" does not. Unlike kinds fail: ">5" passes over an empty cell.
    if (operand_.isNumber() && cell.isNumber())
        order = ApproxEqual(cell.number, operand_.number) ? 0 : cell.number < operand_.number ? -1 : 1;
    else if (operand_.isText() && cell.isText())
        order = cell.text.compare(operand_.text, Qt::CaseInsensitive);
    else
        return false;
    switch (op_) {
    case Op::Less: return order < 0;
    case Op::Greater: return order > 0;
    case Op::LessEqual: return order <= 0;
    case Op::GreaterEqual: return order >= 0;
    default: return false;
    }
}
