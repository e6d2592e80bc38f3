// ISBLANK, ISNUMBER, ISTEXT, ISNONTEXT, ISLOGICAL, ISERROR, ISERR, ISNA, ISREF, ISEVEN, ISODD,
// N, T, ERROR.TYPE, TYPE.
#include "platform/sheet/formula_evaluator.h"
#include "platform/sheet/formula_functions.h"

#include <cmath>

// Named, so that the names below stay apart from other files compiled with this one.
namespace InformationLibrary {
namespace {

FormulaOperand Bool(bool b) { return FormulaValue::ofBool(b); }

FormulaOperand IsBlank(const FormulaArgs& a) { return Bool(a.value(0).isEmpty()); }
FormulaOperand IsNumber(const FormulaArgs& a) { return Bool(a.value(0).isNumber()); }
FormulaOperand IsText(const FormulaArgs& a) { return Bool(a.value(0).isText()); }
FormulaOperand IsNonText(const FormulaArgs& a) { return Bool(!a.value(0).isText()); }
FormulaOperand IsLogical(const FormulaArgs& a) { return Bool(a.value(0).isBool()); }
FormulaOperand IsError(const FormulaArgs& a) { return Bool(a.value(0).isError()); }

FormulaOperand IsNa(const FormulaArgs& a) {
    const FormulaValue v = a.value(0);
    return Bool(v.isError() && v.text == ErrorText(FormulaError::NotAvailable));
}

// Whether the whole part of a number is even; a truth value is no number here.
bool WholePartIsEven(const FormulaArgs& a) {
    const FormulaValue v = a.value(0);
    if (v.isBool())
        Fail(FormulaError::Value);
    return std::fmod(std::trunc(NumberOf(v)), 2) == 0;
}

FormulaOperand IsEven(const FormulaArgs& a) { return Bool(WholePartIsEven(a)); }
FormulaOperand IsOdd(const FormulaArgs& a) { return Bool(!WholePartIsEven(a)); }

// An error other than #N/A.
FormulaOperand IsErr(const FormulaArgs& a) {
    const FormulaValue v = a.value(0);
    return Bool(v.isError() && v.text != ErrorText(FormulaError::NotAvailable));
}

// A reference, however it is made (INDIRECT, OFFSET), not a value.
FormulaOperand IsRef(const FormulaArgs& a) { return Bool(std::holds_alternative<FormulaArea>(a.rangeOperand(0))); }

// The number of an error: #NULL! 1, #DIV/0! 2, #VALUE! 3, #REF! 4, #NAME? 5, #NUM! 6,
// #N/A 7; a value that is no error has none (#N/A).
FormulaOperand ErrorType(const FormulaArgs& a) {
    const FormulaValue v = a.value(0);
    const FormulaError errors[] = {FormulaError::Null,        FormulaError::DivByZero, FormulaError::Value,
                                   FormulaError::Ref,         FormulaError::Name,      FormulaError::Num,
                                   FormulaError::NotAvailable};
    if (v.isError())
        for (int i = 0; i < 7; ++i)
            if (v.text == ErrorText(errors[i]))
                return FormulaValue::ofNumber(i + 1);
    Fail(FormulaError::NotAvailable);
}

// The kind of a value: a number (an empty cell too) 1, a text 2, a truth value 4, an
// error 16, a range of more than one cell or an array 64.
FormulaOperand Type(const FormulaArgs& a) {
    const FormulaOperand o = a.operand(0);
    if (const FormulaArea* area = std::get_if<FormulaArea>(&o); area && area->range.rows() * area->range.cols() > 1)
        return FormulaValue::ofNumber(64);
    if (const FormulaArray* array = std::get_if<FormulaArray>(&o); array && array->values.size() > 1)
        return FormulaValue::ofNumber(64);
    const FormulaValue v = ScalarOf(o, a.context());
    return FormulaValue::ofNumber(v.isText() ? 2 : v.isBool() ? 4 : v.isError() ? 16 : 1);
}

// A number as it is, TRUE 1 and FALSE 0, anything else 0; an error stays.
FormulaOperand N(const FormulaArgs& a) {
    const FormulaValue v = a.value(0);
    if (v.isError())
        return v;
    return FormulaValue::ofNumber(v.isNumber() || v.isBool() ? v.number : 0);
}

// A text as it is, anything else the empty text; an error stays.
FormulaOperand T(const FormulaArgs& a) {
    const FormulaValue v = a.value(0);
    if (v.isError() || v.isText())
        return v;
    return FormulaValue::ofText(QString());
}

const FormulaFunction Functions[] = {
    {"ISBLANK", 1, 1, IsBlank, true},
    {"ISNUMBER", 1, 1, IsNumber, true},
    {"ISTEXT", 1, 1, IsText, true},
    {"ISNONTEXT", 1, 1, IsNonText, true},
    {"ISLOGICAL", 1, 1, IsLogical, true},
    {"ISERROR", 1, 1, IsError, true},
    {"ISNA", 1, 1, IsNa, true},
    {"ISEVEN", 1, 1, IsEven, true},
    {"ISODD", 1, 1, IsOdd, true},
    {"N", 1, 1, N, true},
    {"T", 1, 1, T, true},
    {"ISERR", 1, 1, IsErr, true},
    {.name = "ISREF", .minArgs = 1, .maxArgs = 1, .compute = IsRef, .elementwise = false, .placeOfFirst = true},
    {"ERROR.TYPE", 1, 1, ErrorType, true},
    {"TYPE", 1, 1, Type, false},
};

}  // namespace
}  // namespace InformationLibrary

std::span<const FormulaFunction> InformationFunctions() { return InformationLibrary::Functions; }
