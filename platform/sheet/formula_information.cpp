// ISBLANK, ISNUMBER, ISTEXT, ISNONTEXT, ISLOGICAL, ISERROR, ISNA, ISEVEN, ISODD, N, T.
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
};

}  // namespace
}  // namespace InformationLibrary

std::span<const FormulaFunction> InformationFunctions() { return InformationLibrary::Functions; }
