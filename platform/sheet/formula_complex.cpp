// COMPLEX, IMABS, IMAGINARY, IMARGUMENT, IMCONJUGATE, IMCOS, IMDIV, IMEXP, IMLN, IMLOG10,
// IMLOG2, IMPOWER, IMPRODUCT, IMREAL, IMSIN, IMSQRT, IMSUB, IMSUM: complex numbers
// written as texts ("3+4i", "-2.5j", "i").
#include "platform/sheet/cell_value.h"
#include "platform/sheet/formula_functions.h"

#include <QRegularExpression>
#include <cmath>
#include <complex>

// Named, so that the names below stay apart from other files compiled with this one.
namespace ComplexLibrary {
namespace {

using Complex = std::complex<double>;

// A complex number and the letter its imaginary part is written with ("i" or "j"; none
// when it is written as a real number).
struct Written {
    Complex z;
    QChar suffix;
};

bool ReadReal(const QString& t, double* v) {
    static const QRegularExpression real(QStringLiteral(R"(^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$)"));
    if (!real.match(t).hasMatch())
        return false;
    *v = t.toDouble();
    return true;
}

// A text read as a complex number; a number is one with no imaginary part. #NUM! for
// a text that writes none.
Written Read(const FormulaValue& v) {
    if (v.isError())
        throw FormulaFailure{v};
    if (v.isNumber() || v.isEmpty())
        return {Complex(v.number, 0), QChar()};
    if (v.isBool())
        Fail(FormulaError::Value);
    const QString t = v.text;
    double re = 0, im = 0;
    if (ReadReal(t, &re))
        return {Complex(re, 0), QChar()};
    if (t.isEmpty() || (t.back() != 'i' && t.back() != 'j'))
        Fail(FormulaError::Num);
    const QString body = t.chopped(1);
    // Where the imaginary part starts: its sign, one not of an exponent nor the first.
    qsizetype split = -1;
    for (qsizetype i = body.size() - 1; i > 0 && split < 0; --i)
        if ((body.at(i) == '+' || body.at(i) == '-') && body.at(i - 1).toLower() != 'e')
            split = i;
    const QString realPart = split < 0 ? QString() : body.left(split);
    const QString imaginary = split < 0 ? body : body.mid(split);
    if (!realPart.isEmpty() && !ReadReal(realPart, &re))
        Fail(FormulaError::Num);
    if (imaginary.isEmpty() || imaginary == QLatin1String("+"))
        im = 1;
    else if (imaginary == QLatin1String("-"))
        im = -1;
    else if (!ReadReal(imaginary, &im))
        Fail(FormulaError::Num);
    return {Complex(re, im), t.back()};
}

// The letter of several numbers: they must agree; "i" when none has one.
QChar Suffix(const std::vector<Written>& numbers) {
    QChar suffix;
    for (const Written& w : numbers) {
        if (!w.suffix.isNull() && !suffix.isNull() && w.suffix != suffix)
            Fail(FormulaError::Value);
        if (!w.suffix.isNull())
            suffix = w.suffix;
    }
    return suffix.isNull() ? QChar('i') : suffix;
}

// A complex number written as a spreadsheet writes it: "3+4i", "-i", "2.5", "0".
FormulaOperand Text(Complex z, QChar suffix) {
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag()))
        Fail(FormulaError::Num);
    const double re = z.real() == 0 ? 0 : z.real(), im = z.imag() == 0 ? 0 : z.imag();
    if (im == 0)
        return FormulaValue::ofText(GeneralNumberText(re));
    QString out = re == 0 ? QString() : GeneralNumberText(re);
    if (im == 1)
        out += re == 0 ? QString() : QStringLiteral("+");
    else if (im == -1)
        out += '-';
    else
        out += (im > 0 && re != 0 ? QStringLiteral("+") : QString()) + GeneralNumberText(im);
    return FormulaValue::ofText(out + suffix);
}

Written Arg(const FormulaArgs& a, int i) { return Read(a.value(i)); }

FormulaOperand Number(double v) { return FormulaValue::ofNumber(v); }

// A complex number of its parts, its imaginary one written with "i" or "j".
FormulaOperand ComplexOf(const FormulaArgs& a) {
    const double re = a.number(0), im = a.number(1);
    const QString suffix = a.count() > 2 ? a.text(2) : QStringLiteral("i");
    if (suffix != QLatin1String("i") && suffix != QLatin1String("j") && !suffix.isEmpty())
        Fail(FormulaError::Value);
    return Text(Complex(re, im), suffix.isEmpty() ? QChar('i') : suffix.at(0));
}

FormulaOperand ImReal(const FormulaArgs& a) { return Number(Arg(a, 0).z.real()); }
FormulaOperand Imaginary(const FormulaArgs& a) { return Number(Arg(a, 0).z.imag()); }
FormulaOperand ImAbs(const FormulaArgs& a) { return Number(std::abs(Arg(a, 0).z)); }

FormulaOperand ImArgument(const FormulaArgs& a) {
    const Complex z = Arg(a, 0).z;
    if (z == Complex(0, 0))
        Fail(FormulaError::DivByZero);
    return Number(std::arg(z));
}

// A function of one complex number, its result written with the number's letter.
template <typename F>
FormulaOperand Unary(const FormulaArgs& a, F f) {
    const Written w = Arg(a, 0);
    return Text(f(w.z), w.suffix.isNull() ? QChar('i') : w.suffix);
}

// A logarithm: of 0 there is none.
Complex Log(Complex z) {
    if (z == Complex(0, 0))
        Fail(FormulaError::Num);
    return {std::log(std::abs(z)), std::arg(z)};
}

FormulaOperand ImConjugate(const FormulaArgs& a) {
    return Unary(a, [](Complex z) { return std::conj(z); });
}
FormulaOperand ImExp(const FormulaArgs& a) {
    return Unary(a, [](Complex z) { return std::exp(z.real()) * Complex(std::cos(z.imag()), std::sin(z.imag())); });
}
FormulaOperand ImSin(const FormulaArgs& a) {
    return Unary(a, [](Complex z) {
        return Complex(std::sin(z.real()) * std::cosh(z.imag()), std::cos(z.real()) * std::sinh(z.imag()));
    });
}
FormulaOperand ImCos(const FormulaArgs& a) {
    return Unary(a, [](Complex z) {
        return Complex(std::cos(z.real()) * std::cosh(z.imag()), -std::sin(z.real()) * std::sinh(z.imag()));
    });
}
FormulaOperand ImLn(const FormulaArgs& a) {
    return Unary(a, [](Complex z) { return Log(z); });
}
FormulaOperand ImLog10(const FormulaArgs& a) {
    return Unary(a, [](Complex z) { return Log(z) / std::log(10.0); });
}
FormulaOperand ImLog2(const FormulaArgs& a) {
    return Unary(a, [](Complex z) { return Log(z) / std::log(2.0); });
}

// z to a real power, through its size and angle; 0 to a power above 0 is 0.
Complex Power(Complex z, double n) {
    const double r = std::abs(z);
    if (r == 0) {
        if (n <= 0)
            Fail(FormulaError::Num);
        return {0, 0};
    }
    const double size = std::pow(r, n), angle = std::arg(z) * n;
    return {size * std::cos(angle), size * std::sin(angle)};
}

FormulaOperand ImSqrt(const FormulaArgs& a) {
    return Unary(a, [](Complex z) { return std::sqrt(z); });
}

FormulaOperand ImPower(const FormulaArgs& a) {
    const Written w = Arg(a, 0);
    return Text(Power(w.z, a.number(1)), w.suffix.isNull() ? QChar('i') : w.suffix);
}

// The quotient worked out on the parts, so that one that comes out whole stays so.
Complex Divide(Complex x, Complex y) {
    const double d = y.real() * y.real() + y.imag() * y.imag();
    if (d == 0)
        Fail(FormulaError::Num);
    return {(x.real() * y.real() + x.imag() * y.imag()) / d, (x.imag() * y.real() - x.real() * y.imag()) / d};
}

FormulaOperand ImDiv(const FormulaArgs& a) {
    const std::vector<Written> w = {Arg(a, 0), Arg(a, 1)};
    return Text(Divide(w[0].z, w[1].z), Suffix(w));
}

FormulaOperand ImSub(const FormulaArgs& a) {
    const std::vector<Written> w = {Arg(a, 0), Arg(a, 1)};
    return Text(w[0].z - w[1].z, Suffix(w));
}

// The numbers of every argument, those of ranges and arrays among them; empty cells are
// passed over.
std::vector<Written> AllNumbers(const FormulaArgs& a) {
    std::vector<Written> all;
    a.forEachValue([&](const FormulaValue& v, bool direct) {
        if (direct || !v.isEmpty())
            all.push_back(Read(v));
    });
    return all;
}

FormulaOperand ImSum(const FormulaArgs& a) {
    const std::vector<Written> w = AllNumbers(a);
    Complex s(0, 0);
    for (const Written& x : w)
        s += x.z;
    return Text(s, Suffix(w));
}

FormulaOperand ImProduct(const FormulaArgs& a) {
    const std::vector<Written> w = AllNumbers(a);
    Complex p(1, 0);
    for (const Written& x : w)
        p = Complex(p.real() * x.z.real() - p.imag() * x.z.imag(), p.real() * x.z.imag() + p.imag() * x.z.real());
    return Text(p, Suffix(w));
}

constexpr int Many = 255;

const FormulaFunction Functions[] = {
    {"COMPLEX", 2, 3, ComplexOf, true},     {"IMREAL", 1, 1, ImReal, true},
    {"IMAGINARY", 1, 1, Imaginary, true},   {"IMABS", 1, 1, ImAbs, true},
    {"IMARGUMENT", 1, 1, ImArgument, true}, {"IMCONJUGATE", 1, 1, ImConjugate, true},
    {"IMEXP", 1, 1, ImExp, true},           {"IMSIN", 1, 1, ImSin, true},
    {"IMCOS", 1, 1, ImCos, true},           {"IMLN", 1, 1, ImLn, true},
    {"IMLOG10", 1, 1, ImLog10, true},       {"IMLOG2", 1, 1, ImLog2, true},
    {"IMSQRT", 1, 1, ImSqrt, true},         {"IMPOWER", 2, 2, ImPower, true},
    {"IMDIV", 2, 2, ImDiv, true},           {"IMSUB", 2, 2, ImSub, true},
    {"IMSUM", 1, Many, ImSum, false},       {"IMPRODUCT", 1, Many, ImProduct, false},
};

}  // namespace
}  // namespace ComplexLibrary

std::span<const FormulaFunction> ComplexFunctions() { return ComplexLibrary::Functions; }
