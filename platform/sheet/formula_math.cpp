// ROUND, ROUNDUP, ROUNDDOWN, INT, TRUNC, ABS, MOD, POWER, SQRT, EXP, LN, LOG10, SIGN, PI.
#include "platform/sheet/formula_functions.h"
#include "platform/sheet/formula_numbers.h"

#include <cmath>

// Named, so that the names below stay apart from other files compiled with this one.
namespace MathLibrary {
namespace {

FormulaOperand Number(double v) { return FormulaValue::ofNumber(v); }

int Decimals(const FormulaArgs& args) {
    const double d = args.integer(1, 0);
    return int(std::clamp(d, -400.0, 400.0));
}

FormulaOperand Round(const FormulaArgs& a) {
    return Number(RoundDecimals(a.number(0), Decimals(a), Rounding::Nearest));
}
FormulaOperand RoundUp(const FormulaArgs& a) { return Number(RoundDecimals(a.number(0), Decimals(a), Rounding::Up)); }
FormulaOperand RoundDown(const FormulaArgs& a) {
    return Number(RoundDecimals(a.number(0), Decimals(a), Rounding::Down));
}
FormulaOperand Int(const FormulaArgs& a) { return Number(ApproxFloor(a.number(0))); }
FormulaOperand Abs(const FormulaArgs& a) { return Number(std::fabs(a.number(0))); }

FormulaOperand Mod(const FormulaArgs& a) {
    const double x = a.number(0), y = a.number(1);
    if (y == 0)
        Fail(FormulaError::DivByZero);
    // The remainder takes the divisor's sign; beyond the digits a number holds there is none.
    const double r = ApproxSub(x, ApproxFloor(x / y) * y);
    if ((y > 0 && r >= 0 && r < y) || (y < 0 && r <= 0 && r > y))
        return Number(r);
    Fail(FormulaError::Num);
}

FormulaOperand Power(const FormulaArgs& a) {
    const double x = a.number(0);
    return PowerValue(x, a.number(1));
}

FormulaOperand Sqrt(const FormulaArgs& a) {
    const double x = a.number(0);
    if (x < 0)
        Fail(FormulaError::Num);
    return Number(std::sqrt(x));
}

FormulaOperand Exp(const FormulaArgs& a) { return Number(std::exp(a.number(0))); }

FormulaOperand Ln(const FormulaArgs& a) {
    const double x = a.number(0);
    if (x <= 0)
        Fail(FormulaError::Num);
    return Number(std::log(x));
}

FormulaOperand Log10(const FormulaArgs& a) {
    const double x = a.number(0);
    if (x <= 0)
        Fail(FormulaError::Num);
    return Number(std::log10(x));
}

FormulaOperand Sign(const FormulaArgs& a) {
    const double x = a.number(0);
    return Number(x > 0 ? 1 : x < 0 ? -1 : 0);
}

FormulaOperand Pi(const FormulaArgs&) { return Number(M_PI); }

const FormulaFunction Functions[] = {
    {"ROUND", 1, 2, Round, true}, {"ROUNDUP", 1, 2, RoundUp, true}, {"ROUNDDOWN", 1, 2, RoundDown, true},
    {"INT", 1, 1, Int, true},     {"TRUNC", 1, 2, RoundDown, true}, {"ABS", 1, 1, Abs, true},
    {"MOD", 2, 2, Mod, true},     {"POWER", 2, 2, Power, true},     {"SQRT", 1, 1, Sqrt, true},
    {"EXP", 1, 1, Exp, true},     {"LN", 1, 1, Ln, true},           {"LOG10", 1, 1, Log10, true},
    {"SIGN", 1, 1, Sign, true},   {"PI", 0, 0, Pi, false},
};

}  // namespace
}  // namespace MathLibrary

std::span<const FormulaFunction> MathFunctions() { return MathLibrary::Functions; }
