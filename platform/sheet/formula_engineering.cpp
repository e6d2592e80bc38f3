// BIN2DEC, BIN2HEX, BIN2OCT, DEC2BIN, DEC2HEX, DEC2OCT, HEX2BIN, HEX2DEC, HEX2OCT, OCT2BIN,
// OCT2DEC, OCT2HEX, BESSELI, BESSELJ, BESSELK, BESSELY, DELTA, GESTEP, ERF, ERFC.
#include "platform/sheet/formula_functions.h"

#include <cmath>

// Named, so that the names below stay apart from other files compiled with this one.
namespace EngineeringLibrary {
namespace {

FormulaOperand Number(double v) { return FormulaValue::ofNumber(v); }

// Numbers in a base are written with at most ten digits, the first half of the ten-digit
// values standing for the negative ones (two's complement).
constexpr int MaxDigits = 10;

double Span(int base) { return std::pow(double(base), MaxDigits); }

// The number that the digits of argument 0 write in a base; #NUM! for more than ten
// digits or one the base lacks.
double FromBase(const FormulaArgs& a, int base) {
    const QString digits = a.text(0).trimmed();
    if (digits.size() > MaxDigits)
        Fail(FormulaError::Num);
    double v = 0;
    for (QChar c : digits) {
        const int d = c.isDigit()                    ? c.digitValue()
                      : c.toUpper().unicode() >= 'A' ? c.toUpper().unicode() - 'A' + 10
                                                     : 99;
        if (d < 0 || d >= base)
            Fail(FormulaError::Num);
        v = v * base + d;
    }
    if (digits.size() == MaxDigits && v >= Span(base) / 2)
        v -= Span(base);
    return v;
}

// A number written in a base, padded with zeros to the places given (argument i, when
// given); a negative one as its ten-digit complement. #NUM! beyond what ten digits hold
// or what the places hold.
FormulaOperand ToBase(const FormulaArgs& a, double v, int base, int placesAt) {
    const double half = Span(base) / 2;
    if (v < -half || v >= half)
        Fail(FormulaError::Num);
    if (v < 0)
        return FormulaValue::ofText(QString::number(qint64(v + Span(base)), base).toUpper());
    QString digits = QString::number(qint64(v), base).toUpper();
    if (placesAt < a.count() && !a.missing(placesAt)) {
        const double places = a.integer(placesAt);
        if (places < 0 || places > MaxDigits || places < digits.size())
            Fail(FormulaError::Num);
        digits = digits.rightJustified(qsizetype(places), '0');
    }
    return FormulaValue::ofText(digits);
}

FormulaOperand Bin2Dec(const FormulaArgs& a) { return Number(FromBase(a, 2)); }
FormulaOperand Oct2Dec(const FormulaArgs& a) { return Number(FromBase(a, 8)); }
FormulaOperand Hex2Dec(const FormulaArgs& a) { return Number(FromBase(a, 16)); }
FormulaOperand Bin2Oct(const FormulaArgs& a) { return ToBase(a, FromBase(a, 2), 8, 1); }
FormulaOperand Bin2Hex(const FormulaArgs& a) { return ToBase(a, FromBase(a, 2), 16, 1); }
FormulaOperand Oct2Bin(const FormulaArgs& a) { return ToBase(a, FromBase(a, 8), 2, 1); }
FormulaOperand Oct2Hex(const FormulaArgs& a) { return ToBase(a, FromBase(a, 8), 16, 1); }
FormulaOperand Hex2Bin(const FormulaArgs& a) { return ToBase(a, FromBase(a, 16), 2, 1); }
FormulaOperand Hex2Oct(const FormulaArgs& a) { return ToBase(a, FromBase(a, 16), 8, 1); }
FormulaOperand Dec2Bin(const FormulaArgs& a) { return ToBase(a, a.integer(0), 2, 1); }
FormulaOperand Dec2Oct(const FormulaArgs& a) { return ToBase(a, a.integer(0), 8, 1); }
FormulaOperand Dec2Hex(const FormulaArgs& a) { return ToBase(a, a.integer(0), 16, 1); }

// The order n (its whole part, 0 or more) of a Bessel function.
double Order(const FormulaArgs& a) {
    const double n = a.integer(1);
    if (n < 0)
        Fail(FormulaError::Num);
    return n;
}

// J and I of a negative x: the function of -x, its sign changed for an odd order.
double OddSign(double n, double x) { return x < 0 && std::fmod(n, 2) != 0 ? -1 : 1; }

FormulaOperand BesselJ(const FormulaArgs& a) {
    const double x = a.number(0), n = Order(a);
    return Number(OddSign(n, x) * std::cyl_bessel_j(n, std::fabs(x)));
}

FormulaOperand BesselI(const FormulaArgs& a) {
    const double x = a.number(0), n = Order(a);
    return Number(OddSign(n, x) * std::cyl_bessel_i(n, std::fabs(x)));
}

// K and Y: x above 0 only.
double Positive(const FormulaArgs& a) {
    const double x = a.number(0);
    if (x <= 0)
        Fail(FormulaError::Num);
    return x;
}

// K0 and K1 by the polynomials of Abramowitz and Stegun (9.8.5 to 9.8.8), good to some
// eight digits, as spreadsheets compute them; the higher orders by the recurrence
// K(n+1) = K(n-1) + 2n/x K(n).
double PolynomialOf(const double (&c)[7], double y) {
    double v = 0;
    for (int i = 6; i >= 0; --i)
        v = v * y + c[i];
    return v;
}

double BesselK0(double x) {
    static const double near[7] = {-0.57721566, 0.42278420, 0.23069756, 0.03488590, 0.00262698, 0.00010750, 0.0000074};
    static const double far[7] = {1.25331414, -0.07832358, 0.02189568, -0.01062446,
                                  0.00587872, -0.00251540, 0.00053208};
    if (x <= 2)
        return -std::log(x / 2) * std::cyl_bessel_i(0.0, x) + PolynomialOf(near, x * x / 4);
    return std::exp(-x) / std::sqrt(x) * PolynomialOf(far, 2 / x);
}

double BesselK1(double x) {
    static const double near[7] = {1, 0.15443144, -0.67278579, -0.18156897, -0.01919402, -0.00110404, -0.00004686};
    static const double far[7] = {1.25331414,  0.23498619, -0.03655620, 0.01504268,
                                  -0.00780353, 0.00325614, -0.00068245};
    if (x <= 2)
        return std::log(x / 2) * std::cyl_bessel_i(1.0, x) + PolynomialOf(near, x * x / 4) / x;
    return std::exp(-x) / std::sqrt(x) * PolynomialOf(far, 2 / x);
}

FormulaOperand BesselK(const FormulaArgs& a) {
    const double x = Positive(a), n = Order(a);
    double previous = BesselK0(x);
    if (n == 0)
        return Number(previous);
    double k = BesselK1(x);
    for (double j = 1; j < n && std::isfinite(k); ++j) {
        const double next = previous + 2 * j / x * k;
        previous = k;
        k = next;
    }
    return Number(k);
}

FormulaOperand BesselY(const FormulaArgs& a) {
    const double x = Positive(a);
    return Number(std::cyl_neumann(Order(a), x));
}

// A number argument; a text, even one that reads as a number, is #VALUE!.
double Numeric(const FormulaArgs& a, int i, double absent) {
    if (i >= a.count())
        return absent;
    const FormulaValue v = a.value(i);
    if (v.isText())
        Fail(FormulaError::Value);
    return NumberOf(v);
}

FormulaOperand Delta(const FormulaArgs& a) {
    const double x = Numeric(a, 0, 0);
    return Number(x == Numeric(a, 1, 0) ? 1 : 0);
}

FormulaOperand GeStep(const FormulaArgs& a) {
    const double x = Numeric(a, 0, 0);
    return Number(x >= Numeric(a, 1, 0) ? 1 : 0);
}

// The error function from 0 to x, or between two bounds.
FormulaOperand Erf(const FormulaArgs& a) {
    const double lower = a.number(0);
    if (a.count() < 2)
        return Number(std::erf(lower));
    return Number(std::erf(a.number(1)) - std::erf(lower));
}

FormulaOperand Erfc(const FormulaArgs& a) { return Number(std::erfc(a.number(0))); }

const FormulaFunction Functions[] = {
    {"BIN2DEC", 1, 1, Bin2Dec, true}, {"BIN2HEX", 1, 2, Bin2Hex, true}, {"BIN2OCT", 1, 2, Bin2Oct, true},
    {"DEC2BIN", 1, 2, Dec2Bin, true}, {"DEC2HEX", 1, 2, Dec2Hex, true}, {"DEC2OCT", 1, 2, Dec2Oct, true},
    {"HEX2BIN", 1, 2, Hex2Bin, true}, {"HEX2DEC", 1, 1, Hex2Dec, true}, {"HEX2OCT", 1, 2, Hex2Oct, true},
    {"OCT2BIN", 1, 2, Oct2Bin, true}, {"OCT2DEC", 1, 1, Oct2Dec, true}, {"OCT2HEX", 1, 2, Oct2Hex, true},
    {"BESSELI", 2, 2, BesselI, true}, {"BESSELJ", 2, 2, BesselJ, true}, {"BESSELK", 2, 2, BesselK, true},
    {"BESSELY", 2, 2, BesselY, true}, {"DELTA", 1, 2, Delta, true},     {"GESTEP", 1, 2, GeStep, true},
    {"ERF", 1, 2, Erf, true},         {"ERFC", 1, 1, Erfc, true},
};

}  // namespace
}  // namespace EngineeringLibrary

std::span<const FormulaFunction> EngineeringFunctions() { return EngineeringLibrary::Functions; }
