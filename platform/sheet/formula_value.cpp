/*
 * Carries a cell's content into formula arithmetic and back. ValueOfCell wraps it in a
 * FormulaValue tagged by kind, the operators read that through NumberOf, TextOf and TruthOf, and
 * CellOfValue turns the outcome into something a cell can store. Errors move in two ways: as
 * ordinary values of Kind::Error, and as a thrown FormulaFailure holding such a value. Callers of
 * the three readers or of CompareValues must therefore be ready to catch, while PowerValue hands
 * its errors back as values.
 */
#include "platform/sheet/formula_value.h"

#include "platform/sheet/cell_value.h"
#include "platform/sheet/formula_numbers.h"
#include "platform/ui/number_format.h"

#include <cmath>

QString ErrorText(FormulaError error) {
    switch (error) {
    case FormulaError::Null: return QStringLiteral("#NULL!");
    case FormulaError::DivByZero: return QStringLiteral("#DIV/0!");
    case FormulaError::Value: return QStringLiteral("#VALUE!");
    case FormulaError::Ref: return QStringLiteral("#REF!");
    case FormulaError::Name: return QStringLiteral("#NAME?");
    case FormulaError::Num: return QStringLiteral("#NUM!");
    case FormulaError::NotAvailable: return QStringLiteral("#N/A");
    }
    return QStringLiteral("#VALUE!");
}

FormulaValue FormulaValue::ofNumber(double v) {
    if (!std::isfinite(v))
        return ofError(FormulaError::Num);
    FormulaValue r;
    r.kind = Kind::Number;
    r.number = v == 0 ? 0.0 : v;  // no negative zero
    return r;
}

FormulaValue FormulaValue::ofText(const QString& t) {
    FormulaValue r;
    r.kind = Kind::Text;
    r.text = t;
    return r;
}

FormulaValue FormulaValue::ofMadeText(const QString& t) {
    // The limit itself still passes: 32767 UTF-16 units stay a text, 32768 become #VALUE!.
    if (t.size() > MaxCellText)
        return ofError(FormulaError::Value);
    return ofText(t);
}

FormulaValue FormulaValue::ofBool(bool b) {
    FormulaValue r;
    r.kind = Kind::Bool;
    r.number = b ? 1 : 0;
    return r;
}

FormulaValue FormulaValue::ofError(FormulaError e) { return ofErrorText(ErrorText(e)); }

FormulaValue FormulaValue::ofErrorText(const QString& t) {
    FormulaValue r;
    r.kind = Kind::Error;
    r.text = t;
    return r;
}

FormulaValue ValueOfCell(const QVariant& cell) {
    if (!cell.isValid())
        return {};
    // Asked by exact type ahead of the number test, so TRUE arrives as a Bool holding 1 whatever
    // the later tests would make of it.
    if (cell.typeId() == QMetaType::Bool)
        return FormulaValue::ofBool(cell.toBool());
    if (IsErrorValue(cell))
        return FormulaValue::ofErrorText(cell.value<CellError>().text);
    if (IsNumberValue(cell))
        return FormulaValue::ofNumber(cell.toDouble());
    return FormulaValue::ofText(cell.toString());
}

QVariant CellOfValue(const FormulaValue& value) {
    switch (value.kind) {
    case FormulaValue::Kind::Empty: return 0.0;  // a formula naming an empty cell shows 0
    case FormulaValue::Kind::Number: return value.number;
    case FormulaValue::Kind::Text: return value.text;
    case FormulaValue::Kind::Bool: return value.number != 0;
    case FormulaValue::Kind::Error: return ErrorValue(value.text);
    }
    return {};
}

double NumberOf(const FormulaValue& v) {
    switch (v.kind) {
    case FormulaValue::Kind::Empty: return 0;
    case FormulaValue::Kind::Number:
    case FormulaValue::Kind::Bool: return v.number;
    case FormulaValue::Kind::Text: {
        double d = 0;
        if (TextToNumber(v.text, &d))
            return d;
        throw FormulaFailure{FormulaValue::ofError(FormulaError::Value)};
    }
    // Rethrows the value as it came, so the first error's own text survives through nested
    // functions.
    case FormulaValue::Kind::Error: throw FormulaFailure{v};
    }
    return 0;
}

QString TextOf(const FormulaValue& v) {
    switch (v.kind) {
    case FormulaValue::Kind::Empty: return {};
    case FormulaValue::Kind::Number: return GeneralNumberText(v.number);
    case FormulaValue::Kind::Text: return v.text;
    case FormulaValue::Kind::Bool: return v.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FormulaValue::Kind::Error: throw FormulaFailure{v};
    }
    return {};
}

// Texts are settled here and never reach NumberOf: "true" gives true, while "1" throws #VALUE!.
// Other kinds go through NumberOf, which also throws for an error value.
bool TruthOf(const FormulaValue& v) {
    if (v.isText()) {
        if (v.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
            return true;
        if (v.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
            return false;
        throw FormulaFailure{FormulaValue::ofError(FormulaError::Value)};
    }
    return NumberOf(v) != 0;
}

FormulaValue PowerValue(double x, double y) {
    // Both zero cases must come before std::pow, which gives 1 for 0^0 and infinity for 0^-1;
    // ofNumber would then turn the infinity into #NUM! instead of #DIV/0!. For (-8)^0.5 pow gives
    // NaN, and ofNumber makes that #NUM!.
    if (x == 0 && y == 0)
        return FormulaValue::ofError(FormulaError::Num);
    if (x == 0 && y < 0)
        return FormulaValue::ofError(FormulaError::DivByZero);
    return FormulaValue::ofNumber(std::pow(x, y));
}

namespace {

int Rank(FormulaValue::Kind k) {
    switch (k) {
    case FormulaValue::Kind::Text: return 1;
    case FormulaValue::Kind::Bool: return 2;
    default: return 0;
    }
}

}  // namespace

int CompareValues(const FormulaValue& a, const FormulaValue& b) {
    if (a.isError())
        throw FormulaFailure{a};
    if (b.isError())
        throw FormulaFailure{b};
    // An empty value takes the other's kind.
    FormulaValue x = a, y = b;
    if (x.isEmpty() && !y.isEmpty()) {
        x.kind = y.kind;
        x.number = 0;
    } else if (y.isEmpty() && !x.isEmpty()) {
        y.kind = x.kind;
        y.number = 0;
    }
    if (x.isEmpty() && y.isEmpty())
        return 0;
    // Across kinds only the rank counts, not the content: the number 5 against the text "1" is 0
    // against 1, so -1.
    if (Rank(x.kind) != Rank(y.kind))
        return Rank(x.kind) < Rank(y.kind) ? -1 : 1;
    if (x.isText()) {
        const int c = x.text.compare(y.text, Qt::CaseInsensitive);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    // Asked before the plain comparison, so numbers that ApproxEqual accepts count as equal even
    // when they are not identical.
    if (ApproxEqual(x.number, y.number))
        return 0;
    return x.number < y.number ? -1 : 1;
}
