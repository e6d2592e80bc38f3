// GCD, LCM, QUOTIENT, MULTINOMIAL, FACTDOUBLE, SERIESSUM, ROMAN, RAND, RANDBETWEEN,
// SUMX2MY2, SUMX2PY2, SUMXMY2, SUBTOTAL.
#include "platform/sheet/formula_evaluator.h"
#include "platform/sheet/formula_functions.h"
#include "platform/sheet/formula_numbers.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

// Named, so that the names below stay apart from other files compiled with this one.
namespace ArithmeticLibrary {
namespace {

constexpr double Exact = 9007199254740992.0;  // 2^53: beyond it a double holds no every whole number

FormulaOperand Number(double v) { return FormulaValue::ofNumber(v); }

// The whole parts of the numbers of every argument, none below 0 nor beyond 2^53.
std::vector<double> WholeNumbers(const FormulaArgs& a) {
    std::vector<double> n = NumbersOf(a);
    for (double& v : n) {
        v = std::trunc(v);
        if (v < 0 || v >= Exact)
            Fail(FormulaError::Num);
    }
    return n;
}

double Gcd(double x, double y) {
    while (y != 0)
        x = std::fmod(x, y), std::swap(x, y);
    return x;
}

FormulaOperand GcdOf(const FormulaArgs& a) {
    double g = 0;
    for (double v : WholeNumbers(a))
        g = Gcd(g, v);
    return Number(g);
}

FormulaOperand LcmOf(const FormulaArgs& a) {
    const std::vector<double> n = WholeNumbers(a);
    double l = 1;
    for (double v : n) {
        if (v == 0)
            return Number(0);
        l = l / Gcd(l, v) * v;
        if (l >= Exact)
            Fail(FormulaError::Num);
    }
    return Number(l);
}

FormulaOperand Quotient(const FormulaArgs& a) {
    const double x = a.number(0), y = a.number(1);
    if (y == 0)
        Fail(FormulaError::DivByZero);
    return Number(std::trunc(ApproxValue(x / y)));
}

// The factorial of the sum over the product of the factorials, built up as a product of
// binomial coefficients so that it stays within a double as long as the result does.
FormulaOperand Multinomial(const FormulaArgs& a) {
    double result = 1, sum = 0;
    for (double v : WholeNumbers(a))
        for (double k = 1; k <= v; ++k) {
            ++sum;
            result = result * sum / k;
            if (!std::isfinite(result))
                Fail(FormulaError::Num);
        }
    return Number(result < Exact ? std::round(result) : result);
}

// n * (n - 2) * (n - 4) ... down to 1 or 2.
FormulaOperand FactDouble(const FormulaArgs& a) {
    const double n = a.integer(0);
    if (n < 0)
        Fail(FormulaError::Num);
    double f = 1;
    for (double i = n; i > 1 && std::isfinite(f); i -= 2)
        f *= i;
    return Number(f);
}

// The numbers of an array argument, none left out: an element that is no number is #VALUE!.
std::vector<double> ArrayNumbers(const FormulaArgs& a, int i) {
    const FormulaArray array = ArrayOf(a.arrayOperand(i), a.context());
    std::vector<double> n;
    for (const FormulaValue& v : array.values) {
        if (v.isError())
            throw FormulaFailure{v};
        if (!v.isNumber())
            Fail(FormulaError::Value);
        n.push_back(v.number);
    }
    return n;
}

// a1 x^n + a2 x^(n + m) + a3 x^(n + 2m) ...
FormulaOperand SeriesSum(const FormulaArgs& a) {
    const double x = a.number(0), n = a.number(1), m = a.number(2);
    CompensatedSum s;
    double power = n;
    for (double coefficient : ArrayNumbers(a, 3)) {
        const FormulaValue term = PowerValue(x, power);
        if (term.isError())
            throw FormulaFailure{term};
        s.add(coefficient * term.number);
        power += m;
    }
    return Number(s.result());
}

// Roman numerals of 0 to 3999: the classic form (0 or TRUE), or forms 1 to 4 that let a
// numeral take more from the next larger one, each more concise than the last (FALSE 4).
FormulaOperand Roman(const FormulaArgs& a) {
    const double n = a.integer(0);
    double form = 0;
    if (a.count() > 1 && !a.missing(1)) {
        const FormulaValue f = a.value(1);
        form = f.isBool() ? (f.number != 0 ? 0 : 4) : std::trunc(NumberOf(f));
    }
    if (n < 0 || n > 3999 || form < 0 || form > 4)
        Fail(FormulaError::Value);
    static const struct {
        int value;
        const char* numeral;
        int form;  // the first form that writes it
    } numerals[] = {{1000, "M", 0}, {999, "IM", 4}, {995, "VM", 3}, {990, "XM", 2}, {950, "LM", 1},
                    {900, "CM", 0}, {500, "D", 0},  {499, "ID", 4}, {495, "VD", 3}, {490, "XD", 2},
                    {450, "LD", 1}, {400, "CD", 0}, {100, "C", 0},  {99, "IC", 2},  {95, "VC", 1},
                    {90, "XC", 0},  {50, "L", 0},   {49, "IL", 2},  {45, "VL", 1},  {40, "XL", 0},
                    {10, "X", 0},   {9, "IX", 0},   {5, "V", 0},    {4, "IV", 0},   {1, "I", 0}};
    int left = int(n);
    QString out;
    for (const auto& r : numerals)
        while (r.form <= form && left >= r.value) {
            out += QLatin1String(r.numeral);
            left -= r.value;
        }
    return FormulaValue::ofText(out);
}

FormulaOperand Rand(const FormulaArgs&) { return Number(QRandomGenerator::global()->generateDouble()); }

// A whole number from the bottom (taken up) to the top (taken down), both included.
FormulaOperand RandBetween(const FormulaArgs& a) {
    const double bottom = std::ceil(a.number(0)), top = std::floor(a.number(1));
    if (bottom > top)
        Fail(FormulaError::Num);
    return Number(bottom + std::floor(QRandomGenerator::global()->generateDouble() * (top - bottom + 1)));
}

// The sum over the pairs of numbers at the same place of two arrays of one size.
template <typename Term>
FormulaOperand PairSum(const FormulaArgs& a, Term term) {
    const FormulaArray x = ArrayOf(a.arrayOperand(0), a.context());
    const FormulaArray y = ArrayOf(a.arrayOperand(1), a.context());
    if (x.values.size() != y.values.size())
        Fail(FormulaError::NotAvailable);
    CompensatedSum s;
    for (size_t i = 0; i < x.values.size(); ++i) {
        if (x.values[i].isError())
            throw FormulaFailure{x.values[i]};
        if (y.values[i].isError())
            throw FormulaFailure{y.values[i]};
        if (x.values[i].isNumber() && y.values[i].isNumber())
            s.add(term(x.values[i].number, y.values[i].number));
    }
    return Number(s.result());
}

FormulaOperand SumX2MY2(const FormulaArgs& a) {
    return PairSum(a, [](double x, double y) { return x * x - y * y; });
}
FormulaOperand SumX2PY2(const FormulaArgs& a) {
    return PairSum(a, [](double x, double y) { return x * x + y * y; });
}
FormulaOperand SumXMY2(const FormulaArgs& a) {
    return PairSum(a, [](double x, double y) { return (x - y) * (x - y); });
}

// One of eleven functions over the cells of references, passing over cells whose formula
// is a subtotal itself, and for 101 to 111 the hidden rows. A reference across a run of
// sheets is #VALUE!.
FormulaOperand Subtotal(const FormulaArgs& a) {
    const double which = a.integer(0);
    const bool skipHidden = which > 100;
    const int f = int(skipHidden ? which - 100 : which);
    if (f < 1 || f > 11 || (which > 11 && !skipHidden))
        Fail(FormulaError::Value);
    std::vector<double> n;
    double filled = 0;
    const FormulaContext& cx = a.context();
    for (int i = 1; i < a.count(); ++i) {
        const FormulaArea area = a.area(i);
        cx.forEachCell(area, [&](int row, int col, const FormulaValue& v) {
            if (skipHidden && cx.rowHidden(area.sheet, row))
                return;
            const QString formula = cx.formula(area.sheet, row, col);
            if (formula.contains(QLatin1String("SUBTOTAL("), Qt::CaseInsensitive))
                return;
            // The counts pass errors over; the other functions stop at one.
            if (v.isError() && f != 2 && f != 3)
                throw FormulaFailure{v};
            if (v.isNumber())
                n.push_back(v.number);
            ++filled;
        });
    }
    switch (f) {
    case 1:
        if (n.empty())
            Fail(FormulaError::DivByZero);
        return Number(MeanOf(n));
    case 2: return Number(double(n.size()));
    case 3: return Number(filled);
    case 4: return Number(n.empty() ? 0 : *std::max_element(n.begin(), n.end()));
    case 5: return Number(n.empty() ? 0 : *std::min_element(n.begin(), n.end()));
    case 6: {
        double p = n.empty() ? 0 : 1;
        for (double v : n)
            p *= v;
        return Number(p);
    }
    case 7: return Number(std::sqrt(Variance(n, 1)));
    case 8: return Number(std::sqrt(Variance(n, 0)));
    case 9: return Number(CompensatedTotal(n));
    case 10: return Number(Variance(n, 1));
    default: return Number(Variance(n, 0));
    }
}

constexpr int Many = 255;

const FormulaFunction Functions[] = {
    {"GCD", 1, Many, GcdOf, false},
    {"LCM", 1, Many, LcmOf, false},
    {"QUOTIENT", 2, 2, Quotient, true},
    {"MULTINOMIAL", 1, Many, Multinomial, false},
    {"FACTDOUBLE", 1, 1, FactDouble, true},
    {"SERIESSUM", 4, 4, SeriesSum, false},
    {"ROMAN", 1, 2, Roman, true},
    {.name = "RAND", .minArgs = 0, .maxArgs = 0, .compute = Rand, .elementwise = false, .volatileResult = true},
    {.name = "RANDBETWEEN",
     .minArgs = 2,
     .maxArgs = 2,
     .compute = RandBetween,
     .elementwise = false,
     .volatileResult = true},
    {"SUMX2MY2", 2, 2, SumX2MY2, false},
    {"SUMX2PY2", 2, 2, SumX2PY2, false},
    {"SUMXMY2", 2, 2, SumXMY2, false},
    {"SUBTOTAL", 2, Many, Subtotal, false},
};

}  // namespace
}  // namespace ArithmeticLibrary

std::span<const FormulaFunction> ArithmeticFunctions() { return ArithmeticLibrary::Functions; }
