// AVERAGEA, MAXA, MINA, STDEVA, STDEVPA, VARA, VARPA, KURT, SKEW, TRIMMEAN, CORREL,
// PEARSON, RSQ, SLOPE, INTERCEPT, STEYX, FORECAST, COVAR, PERCENTRANK, FREQUENCY, PROB,
// STANDARDIZE, FISHER, FISHERINV, PERMUT.
#include "platform/sheet/formula_functions.h"
#include "platform/sheet/formula_numbers.h"
#include "platform/sheet/formula_samples.h"

#include <algorithm>
#include <cmath>
#include <numeric>

// Named, so that the names below stay apart from other files compiled with this one.
namespace DescriptiveLibrary {
namespace {

FormulaOperand Number(double v) { return FormulaValue::ofNumber(v); }

// The values as the "A" functions take them: of references and arrays a text counts 0
// and a Boolean 1 or 0, empty cells are passed over; an argument's own value as SUM
// takes it.
std::vector<double> ValuesA(const FormulaArgs& a) {
    std::vector<double> numbers;
    for (int i = 0; i < a.count(); ++i) {
        if (a.missing(i))
            continue;
        a.forEachValueIn(i, [&](const FormulaValue& v, bool direct) {
            if (v.isError())
                throw FormulaFailure{v};
            if (direct)
                numbers.push_back(NumberOf(v));
            else if (v.isNumber() || v.isBool())
                numbers.push_back(v.number);
            else if (v.isText())
                numbers.push_back(0);
        });
    }
    return numbers;
}

FormulaOperand AverageA(const FormulaArgs& a) {
    const std::vector<double> n = ValuesA(a);
    if (n.empty())
        Fail(FormulaError::DivByZero);
    return Number(MeanOf(n));
}

FormulaOperand MaxA(const FormulaArgs& a) {
    const std::vector<double> n = ValuesA(a);
    return Number(n.empty() ? 0 : *std::max_element(n.begin(), n.end()));
}

FormulaOperand MinA(const FormulaArgs& a) {
    const std::vector<double> n = ValuesA(a);
    return Number(n.empty() ? 0 : *std::min_element(n.begin(), n.end()));
}

// The variance of a sample (less one) or of a whole population (less zero).
double VarianceA(const FormulaArgs& a, size_t less) {
    const std::vector<double> n = ValuesA(a);
    if (n.size() <= less)
        Fail(FormulaError::DivByZero);
    return SquaredDeviationsOf(n) / double(n.size() - less);
}

FormulaOperand VarA(const FormulaArgs& a) { return Number(VarianceA(a, 1)); }
FormulaOperand VarPA(const FormulaArgs& a) { return Number(VarianceA(a, 0)); }
FormulaOperand StdevA(const FormulaArgs& a) { return Number(std::sqrt(VarianceA(a, 1))); }
FormulaOperand StdevPA(const FormulaArgs& a) { return Number(std::sqrt(VarianceA(a, 0))); }

// The sum of the standardized numbers to a power, with the sample's standard deviation;
// #DIV/0! below the count the measure needs, or when all numbers are equal.
double StandardizedPowers(const std::vector<double>& n, size_t fewest, int power) {
    if (n.size() < fewest)
        Fail(FormulaError::DivByZero);
    const double mean = MeanOf(n);
    const double sd = std::sqrt(SquaredDeviationsOf(n) / double(n.size() - 1));
    if (sd == 0)
        Fail(FormulaError::DivByZero);
    CompensatedSum s;
    for (double v : n)
        s.add(std::pow((v - mean) / sd, power));
    return s.result();
}

FormulaOperand Kurt(const FormulaArgs& a) {
    const std::vector<double> n = NumbersOf(a);
    const double sum = StandardizedPowers(n, 4, 4);
    const double c = double(n.size());
    return Number(c * (c + 1) / ((c - 1) * (c - 2) * (c - 3)) * sum - 3 * (c - 1) * (c - 1) / ((c - 2) * (c - 3)));
}

FormulaOperand Skew(const FormulaArgs& a) {
    const std::vector<double> n = NumbersOf(a);
    const double sum = StandardizedPowers(n, 3, 3);
    const double c = double(n.size());
    return Number(c / ((c - 1) * (c - 2)) * sum);
}

// The mean without a share of the numbers, half from the top and half from the bottom,
// rounded down to an even count.
FormulaOperand TrimMean(const FormulaArgs& a) {
    std::vector<double> n = NumbersOf(a, 0);
    const double share = a.number(1);
    if (n.empty() || share < 0 || share >= 1)
        Fail(FormulaError::Num);
    std::sort(n.begin(), n.end());
    const size_t cut = size_t(std::floor(double(n.size()) * share / 2));
    return Number(MeanOf(std::vector<double>(n.begin() + ptrdiff_t(cut), n.end() - ptrdiff_t(cut))));
}

// The pairs of known y (argument iy) and x, at least `fewest` of them.
NumberPairs Pairs(const FormulaArgs& a, int iy, int ix, size_t fewest) {
    NumberPairs p = PairedNumbers(a, iy, ix);
    if (p.y.size() < fewest)
        Fail(FormulaError::DivByZero);
    return p;
}

double Correlation(const NumberPairs& p) {
    const double sxx = SquaredDeviationsOf(p.x), syy = SquaredDeviationsOf(p.y);
    if (sxx == 0 || syy == 0)
        Fail(FormulaError::DivByZero);
    return CrossDeviationsOf(p.x, p.y) / std::sqrt(sxx * syy);
}

FormulaOperand Correl(const FormulaArgs& a) { return Number(Correlation(Pairs(a, 0, 1, 1))); }
FormulaOperand Rsq(const FormulaArgs& a) {
    const double r = Correlation(Pairs(a, 0, 1, 1));
    return Number(r * r);
}

double SlopeOf(const NumberPairs& p) {
    const double sxx = SquaredDeviationsOf(p.x);
    if (sxx == 0)
        Fail(FormulaError::DivByZero);
    return CrossDeviationsOf(p.x, p.y) / sxx;
}

FormulaOperand Slope(const FormulaArgs& a) { return Number(SlopeOf(Pairs(a, 0, 1, 1))); }

FormulaOperand Intercept(const FormulaArgs& a) {
    const NumberPairs p = Pairs(a, 0, 1, 1);
    return Number(MeanOf(p.y) - SlopeOf(p) * MeanOf(p.x));
}

// The standard error of the y estimated by the line through the pairs.
FormulaOperand Steyx(const FormulaArgs& a) {
    const NumberPairs p = Pairs(a, 0, 1, 3);
    const double sxx = SquaredDeviationsOf(p.x), sxy = CrossDeviationsOf(p.x, p.y);
    if (sxx == 0)
        Fail(FormulaError::DivByZero);
    const double rest = std::max(0.0, SquaredDeviationsOf(p.y) - sxy * sxy / sxx);
    return Number(std::sqrt(rest / double(p.y.size() - 2)));
}

FormulaOperand Forecast(const FormulaArgs& a) {
    const double x = a.number(0);
    const NumberPairs p = Pairs(a, 1, 2, 1);
    const double slope = SlopeOf(p);
    return Number(MeanOf(p.y) + slope * (x - MeanOf(p.x)));
}

FormulaOperand Covar(const FormulaArgs& a) {
    const NumberPairs p = Pairs(a, 0, 1, 1);
    return Number(CrossDeviationsOf(p.x, p.y) / double(p.y.size()));
}

// The place of x among the numbers as a share from 0 (the smallest) to 1 (the largest),
// between two numbers in proportion; cut (not rounded) to a number of significant
// decimals, 3 when not given. #N/A outside the numbers.
FormulaOperand PercentRank(const FormulaArgs& a) {
    std::vector<double> n = NumbersOf(a, 0);
    const double x = a.number(1);
    const double digits = a.integer(2, 3);
    if (n.empty() || digits < 1)
        Fail(FormulaError::Num);
    std::sort(n.begin(), n.end());
    if (x < n.front() || x > n.back())
        Fail(FormulaError::NotAvailable);
    double rank = 1;
    if (n.size() > 1) {
        const size_t below = size_t(std::lower_bound(n.begin(), n.end(), x) - n.begin());
        if (n[below] == x) {
            rank = double(below) / double(n.size() - 1);
        } else {
            const double fraction = (x - n[below - 1]) / (n[below] - n[below - 1]);
            rank = (double(below - 1) + fraction) / double(n.size() - 1);
        }
    }
    const double scale = std::pow(10.0, digits);
    return Number(std::floor(ApproxValue(rank * scale)) / scale);
}

// How many numbers fall into each bin: up to and including its bound, above the next
// lower bound; a last count for those above every bound. A column, the bins in the
// order given.
FormulaOperand Frequency(const FormulaArgs& a) {
    std::vector<double> data = ArrayNumbers(a, 0);
    const std::vector<double> bins = ArrayNumbers(a, 1);
    std::vector<size_t> order(bins.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t i, size_t j) { return bins[i] < bins[j]; });
    std::sort(data.begin(), data.end());
    FormulaArray counts;
    counts.rows = int(bins.size()) + 1;
    counts.cols = 1;
    counts.values.assign(bins.size() + 1, FormulaValue::ofNumber(0));
    size_t from = 0;
    for (size_t i : order) {
        const size_t to = size_t(std::upper_bound(data.begin(), data.end(), bins[i]) - data.begin());
        counts.values[i] = FormulaValue::ofNumber(double(to - from));
        from = to;
    }
    counts.values.back() = FormulaValue::ofNumber(double(data.size() - from));
    return counts;
}

// The probability that a value lies between the bounds, of values and their
// probabilities (which must add up to 1); the upper bound not given, that it equals the
// lower.
FormulaOperand Prob(const FormulaArgs& a) {
    const NumberPairs p = PairedNumbers(a, 1, 0);
    const double lower = a.number(2);
    const double upper = a.count() > 3 && !a.missing(3) ? a.number(3) : lower;
    CompensatedSum total, inside;
    for (size_t k = 0; k < p.y.size(); ++k) {
        if (p.y[k] < 0 || p.y[k] > 1)
            Fail(FormulaError::Num);
        total.add(p.y[k]);
        if (p.x[k] >= lower && p.x[k] <= upper)
            inside.add(p.y[k]);
    }
    if (!ApproxEqual(total.result(), 1))
        Fail(FormulaError::Num);
    return Number(inside.result());
}

FormulaOperand Standardize(const FormulaArgs& a) {
    const double x = a.number(0), mean = a.number(1), sd = a.number(2);
    if (sd <= 0)
        Fail(FormulaError::Num);
    return Number((x - mean) / sd);
}

FormulaOperand Fisher(const FormulaArgs& a) {
    const double x = a.number(0);
    if (x <= -1 || x >= 1)
        Fail(FormulaError::Num);
    return Number(std::atanh(x));
}

FormulaOperand FisherInv(const FormulaArgs& a) { return Number(std::tanh(a.number(0))); }

// The ordered choices of k of n.
FormulaOperand Permut(const FormulaArgs& a) {
    const double n = a.integer(0), k = a.integer(1);
    if (n < 0 || k < 0 || k > n)
        Fail(FormulaError::Num);
    double ways = 1;
    for (double i = n - k + 1; i <= n && std::isfinite(ways); ++i)
        ways *= i;
    return Number(ways);
}

constexpr int Many = 255;

const FormulaFunction Functions[] = {
    {"AVERAGEA", 1, Many, AverageA, false},
    {"MAXA", 1, Many, MaxA, false},
    {"MINA", 1, Many, MinA, false},
    {"STDEVA", 1, Many, StdevA, false},
    {"STDEVPA", 1, Many, StdevPA, false},
    {"VARA", 1, Many, VarA, false},
    {"VARPA", 1, Many, VarPA, false},
    {"KURT", 1, Many, Kurt, false},
    {"SKEW", 1, Many, Skew, false},
    {"TRIMMEAN", 2, 2, TrimMean, false},
    {"CORREL", 2, 2, Correl, false},
    {"PEARSON", 2, 2, Correl, false},
    {"RSQ", 2, 2, Rsq, false},
    {"SLOPE", 2, 2, Slope, false},
    {"INTERCEPT", 2, 2, Intercept, false},
    {"STEYX", 2, 2, Steyx, false},
    {"FORECAST", 3, 3, Forecast, false},
    {"COVAR", 2, 2, Covar, false},
    {"PERCENTRANK", 2, 3, PercentRank, false},
    {"FREQUENCY", 2, 2, Frequency, false},
    {"PROB", 3, 4, Prob, false},
    {"STANDARDIZE", 3, 3, Standardize, true},
    {"FISHER", 1, 1, Fisher, true},
    {"FISHERINV", 1, 1, FisherInv, true},
    {"PERMUT", 2, 2, Permut, true},
};

}  // namespace
}  // namespace DescriptiveLibrary

std::span<const FormulaFunction> DescriptiveFunctions() { return DescriptiveLibrary::Functions; }
