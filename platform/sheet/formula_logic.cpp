// IF, AND, OR, NOT, IFERROR, IFNA, TRUE, FALSE, NA.
#include "platform/sheet/formula_functions.h"

// Named, so that the names below stay apart from other files compiled with this one.
namespace LogicLibrary {
namespace {

FormulaOperand Bool(bool b) { return FormulaValue::ofBool(b); }

// The branch taken; one left empty gives 0, one not given FALSE.
FormulaOperand If(const FormulaArgs& a) {
    const int branch = TruthOf(a.value(0)) ? 1 : 2;
    if (branch >= a.count())
        return Bool(false);
    if (a.missing(branch))
        return FormulaValue::ofNumber(0);
    return a.operand(branch);
}

// The truth values of the arguments: an argument's own number or Boolean (a text is
// #VALUE!); the numbers and Booleans of references and arrays, their texts passed over.
// #VALUE! when there is none.
template <typename Combine>
FormulaOperand Logical(const FormulaArgs& a, bool start, Combine combine) {
    bool result = start, any = false;
    auto take = [&](const FormulaValue& v, bool direct) {
        if (v.isError())
            throw FormulaFailure{v};
        if (v.isNumber() || v.isBool()) {
            result = combine(result, v.number != 0);
            any = true;
        } else if (direct && v.isText()) {
            Fail(FormulaError::Value);
        }
    };
    a.forEachValue(take);
    if (!any)
        Fail(FormulaError::Value);
    return Bool(result);
}

FormulaOperand And(const FormulaArgs& a) {
    return Logical(a, true, [](bool x, bool y) { return x && y; });
}
FormulaOperand Or(const FormulaArgs& a) {
    return Logical(a, false, [](bool x, bool y) { return x || y; });
}
FormulaOperand Not(const FormulaArgs& a) { return Bool(!TruthOf(a.value(0))); }

FormulaOperand IfError(const FormulaArgs& a) {
    const FormulaValue v = a.value(0);
    return v.isError() ? a.value(1) : v;
}

// The alternative for #N/A only; other errors stay.
FormulaOperand IfNa(const FormulaArgs& a) {
    const FormulaValue v = a.value(0);
    return v.isError() && v.text == ErrorText(FormulaError::NotAvailable) ? a.value(1) : v;
}

FormulaOperand True(const FormulaArgs&) { return Bool(true); }
FormulaOperand False(const FormulaArgs&) { return Bool(false); }
FormulaOperand Na(const FormulaArgs&) { return FormulaValue::ofError(FormulaError::NotAvailable); }

const FormulaFunction Functions[] = {
    {"IF", 1, 3, If, true},
    {"AND", 1, 255, And, false},
    {"OR", 1, 255, Or, false},
    {"NOT", 1, 1, Not, true},
    {"IFERROR", 2, 2, IfError, true},
    {.name = "IFNA", .minArgs = 2, .maxArgs = 2, .compute = IfNa, .elementwise = true, .newerThanFormat = true},
    {"TRUE", 0, 0, True, false},
    {"FALSE", 0, 0, False, false},
    {"NA", 0, 0, Na, false},
};

}  // namespace
}  // namespace LogicLibrary

std::span<const FormulaFunction> LogicFunctions() { return LogicLibrary::Functions; }
