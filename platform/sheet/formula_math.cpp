// ROUND, ROUNDUP, ROUNDDOWN, INT, TRUNC, CEILING, ECMA.CEILING, ISO.CEILING, FLOOR, MROUND, EVEN, ODD, ABS, MOD,
// POWER, SQRT, EXP, LN, LOG, LOG10, SIGN, PI, FACT, COMBIN.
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
// A multiple of the significance: the quotient as shown to 15 digits taken to a whole
// number, so that CEILING(0.3, 0.1) stays 0.3.
double Multiple(double x, double significance, double (*whole)(double)) {
    return ApproxValue(whole(ApproxValue(x / significance)) * significance);
}

// Up to a multiple: a positive number needs a positive significance; a negative number
// goes toward 0 with a positive one, away from 0 with a negative one.
FormulaOperand Ceiling(const FormulaArgs& a) {
    const double x = a.number(0), significance = a.number(1);
    if (x == 0 || significance == 0)
        return Number(0);
    if (x > 0 && significance < 0)
        Fail(FormulaError::Num);
    return Number(Multiple(x, significance, std::ceil));
}

// Up toward plus infinity to a multiple of the significance's size (1 when not given).
FormulaOperand IsoCeiling(const FormulaArgs& a) {
    const double x = a.number(0), significance = std::fabs(a.number(1, 1));
    if (x == 0 || significance == 0)
        return Number(0);
    return Number(Multiple(x, significance, std::ceil));
}

// Down to a multiple: a negative number goes away from 0 with a positive significance,
// toward 0 with a negative one.
FormulaOperand Floor(const FormulaArgs& a) {
    const double x = a.number(0), significance = a.number(1);
    if (x == 0)
        return Number(0);
    if (significance == 0)
        Fail(FormulaError::DivByZero);
    if (x > 0 && significance < 0)
        Fail(FormulaError::Num);
    return Number(Multiple(x, significance, std::floor));
}

// To the nearest multiple, halves away from 0; number and multiple of one sign.
FormulaOperand MRound(const FormulaArgs& a) {
    const double x = a.number(0), multiple = a.number(1);
    if (x == 0 || multiple == 0)
        return Number(0);
    if ((x < 0) != (multiple < 0))
        Fail(FormulaError::Num);
    return Number(ApproxValue(RoundDecimals(x / multiple, 0, Rounding::Nearest) * multiple));
}

// Away from 0 to a whole number of the parity given (0 even, 1 odd).
double ToParity(double x, int parity) {
    double whole = std::ceil(ApproxValue(std::fabs(x)));
    if (std::fmod(whole, 2) != parity)
        ++whole;
    return x < 0 ? -whole : whole;
}

FormulaOperand Even(const FormulaArgs& a) { return Number(ToParity(a.number(0), 0)); }
FormulaOperand Odd(const FormulaArgs& a) { return Number(ToParity(a.number(0), 1)); }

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

// The logarithm to a base, 10 when not given.
FormulaOperand Log(const FormulaArgs& a) {
    const double x = a.number(0), base = a.number(1, 10);
    if (x <= 0 || base <= 0)
        Fail(FormulaError::Num);
    if (base == 1)
        Fail(FormulaError::DivByZero);
    if (base == 10)
        return Number(std::log10(x));
    if (base == 2)
        return Number(std::log2(x));
    return Number(std::log(x) / std::log(base));
}

FormulaOperand Sign(const FormulaArgs& a) {
    const double x = a.number(0);
    return Number(x > 0 ? 1 : x < 0 ? -1 : 0);
}

FormulaOperand Pi(const FormulaArgs&) { return Number(M_PI); }

// The largest factorial a number holds is 170's.
constexpr double MaxFactorial = 170;

FormulaOperand Fact(const FormulaArgs& a) {
    const double n = a.integer(0);
    if (n < 0 || n > MaxFactorial)
        Fail(FormulaError::Num);
    double f = 1;
    for (double i = 2; i <= n; ++i)
        f *= i;
    return Number(f);
}

// The number of ways to choose k of n, as a whole number while a double holds it exactly.
FormulaOperand Combin(const FormulaArgs& a) {
    const double n = a.integer(0), k = a.integer(1);
    if (n < 0 || k < 0 || k > n)
        Fail(FormulaError::Num);
    const double fewer = std::min(k, n - k);
    double ways = 1;
    for (double i = 1; i <= fewer && std::isfinite(ways); ++i)
        ways = ways * (n - fewer + i) / i;
    return Number(ways < 9007199254740992.0 ? std::round(ways) : ways);
}

const FormulaFunction Functions[] = {
    {"ROUND", 1, 2, Round, true},
    {"ROUNDUP", 1, 2, RoundUp, true},
    {"ROUNDDOWN", 1, 2, RoundDown, true},
    {"INT", 1, 1, Int, true},
    {"TRUNC", 1, 2, RoundDown, true},
    {"CEILING", 2, 2, Ceiling, true},
    {"FLOOR", 2, 2, Floor, true},
    {"MROUND", 2, 2, MRound, true},
    {"EVEN", 1, 1, Even, true},
    {"ODD", 1, 1, Odd, true},
    {"ABS", 1, 1, Abs, true},
    {"MOD", 2, 2, Mod, true},
    {"POWER", 2, 2, Power, true},
    {"SQRT", 1, 1, Sqrt, true},
    {"EXP", 1, 1, Exp, true},
    {"LN", 1, 1, Ln, true},
    {"LOG", 1, 2, Log, true},
    {"LOG10", 1, 1, Log10, true},
    {"SIGN", 1, 1, Sign, true},
    {"PI", 0, 0, Pi, false},
    {"FACT", 1, 1, Fact, true},
    {"COMBIN", 2, 2, Combin, true},
    {"ECMA.CEILING", 2, 2, Ceiling, true},
    {"ISO.CEILING", 1, 2, IsoCeiling, true},
};

}  // namespace
}  // namespace MathLibrary

std::span<const FormulaFunction> MathFunctions() { return MathLibrary::Functions; }
