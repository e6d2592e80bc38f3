// SIN, COS, TAN, ASIN, ACOS, ATAN, ATAN2, SINH, COSH, TANH, ASINH, ACOSH, ATANH, DEGREES,
// RADIANS, SQRTPI.
#include "platform/sheet/formula_functions.h"

#include <cmath>

// Named, so that the names below stay apart from other files compiled with this one.
namespace TrigonometryLibrary {
namespace {

FormulaOperand Number(double v) { return FormulaValue::ofNumber(v); }

// An angle within the range where a double still tells its sine: 2^27 radians.
double Angle(const FormulaArgs& a) {
    const double x = a.number(0);
    if (std::fabs(x) >= 134217728.0)
        Fail(FormulaError::Num);
    return x;
}

FormulaOperand Sin(const FormulaArgs& a) { return Number(std::sin(Angle(a))); }
FormulaOperand Cos(const FormulaArgs& a) { return Number(std::cos(Angle(a))); }
FormulaOperand Tan(const FormulaArgs& a) { return Number(std::tan(Angle(a))); }

// A number from -1 to 1.
double Unit(const FormulaArgs& a) {
    const double x = a.number(0);
    if (x < -1 || x > 1)
        Fail(FormulaError::Num);
    return x;
}

FormulaOperand Asin(const FormulaArgs& a) { return Number(std::asin(Unit(a))); }
FormulaOperand Acos(const FormulaArgs& a) { return Number(std::acos(Unit(a))); }
FormulaOperand Atan(const FormulaArgs& a) { return Number(std::atan(a.number(0))); }

// The angle of the point (x, y), x given first.
FormulaOperand Atan2(const FormulaArgs& a) {
    const double x = a.number(0), y = a.number(1);
    if (x == 0 && y == 0)
        Fail(FormulaError::DivByZero);
    return Number(std::atan2(y, x));
}

FormulaOperand Sinh(const FormulaArgs& a) { return Number(std::sinh(a.number(0))); }
FormulaOperand Cosh(const FormulaArgs& a) { return Number(std::cosh(a.number(0))); }
FormulaOperand Tanh(const FormulaArgs& a) { return Number(std::tanh(a.number(0))); }
FormulaOperand Asinh(const FormulaArgs& a) { return Number(std::asinh(a.number(0))); }

FormulaOperand Acosh(const FormulaArgs& a) {
    const double x = a.number(0);
    if (x < 1)
        Fail(FormulaError::Num);
    return Number(std::acosh(x));
}

FormulaOperand Atanh(const FormulaArgs& a) {
    const double x = a.number(0);
    if (x <= -1 || x >= 1)
        Fail(FormulaError::Num);
    return Number(std::atanh(x));
}

FormulaOperand Degrees(const FormulaArgs& a) { return Number(a.number(0) * (180 / M_PI)); }
FormulaOperand Radians(const FormulaArgs& a) { return Number(a.number(0) * (M_PI / 180)); }

// The square root of a number times pi.
FormulaOperand SqrtPi(const FormulaArgs& a) {
    const double x = a.number(0);
    if (x < 0)
        Fail(FormulaError::Num);
    return Number(std::sqrt(x * M_PI));
}

const FormulaFunction Functions[] = {
    {"SIN", 1, 1, Sin, true},       {"COS", 1, 1, Cos, true},         {"TAN", 1, 1, Tan, true},
    {"ASIN", 1, 1, Asin, true},     {"ACOS", 1, 1, Acos, true},       {"ATAN", 1, 1, Atan, true},
    {"ATAN2", 2, 2, Atan2, true},   {"SINH", 1, 1, Sinh, true},       {"COSH", 1, 1, Cosh, true},
    {"TANH", 1, 1, Tanh, true},     {"ASINH", 1, 1, Asinh, true},     {"ACOSH", 1, 1, Acosh, true},
    {"ATANH", 1, 1, Atanh, true},   {"DEGREES", 1, 1, Degrees, true}, {"RADIANS", 1, 1, Radians, true},
    {"SQRTPI", 1, 1, SqrtPi, true},
};

}  // namespace
}  // namespace TrigonometryLibrary

std::span<const FormulaFunction> TrigonometryFunctions() { return TrigonometryLibrary::Functions; }
