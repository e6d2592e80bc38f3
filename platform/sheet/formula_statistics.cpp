// SUM, SUMSQ, PRODUCT, AVERAGE, GEOMEAN, HARMEAN, COUNT, COUNTA, COUNTBLANK, MIN, MAX,
// MEDIAN, STDEV, STDEVP, VAR, VARP, DEVSQ, AVEDEV.
#include "platform/sheet/formula_functions.h"
#include "platform/sheet/formula_numbers.h"
#include "platform/sheet/formula_samples.h"

#include <algorithm>
#include <cmath>

// Named, so that the names below stay apart from other files compiled with this one.
namespace StatisticsLibrary {
namespace {

// Boils a list of spreadsheet arguments down to one number: totals, means, extremes, spreads and
// counts. Most functions gather their numbers with NumbersOf, turn away a list too short for their
// formula through Fail, and wrap the answer with Number. The three counting functions walk the
// values or cells themselves, because they must also see values that are no numbers. Nothing is
// kept between calls; the table at the end ties each name to its function, and StatisticsFunctions
// hands that table out.
FormulaOperand Number(double v) { return FormulaValue::ofNumber(v); }

FormulaOperand SumOf(const FormulaArgs& a) { return Number(CompensatedTotal(NumbersOf(a))); }

FormulaOperand SumSq(const FormulaArgs& a) {
    CompensatedSum s;
    for (double v : NumbersOf(a))
        s.add(v * v);
    return Number(s.result());
}

FormulaOperand Product(const FormulaArgs& a) {
    const std::vector<double> n = NumbersOf(a);
    // Without this the loop would leave p at 1, and a list with no numbers would multiply to 1
    // instead of 0.
    if (n.empty())
        return Number(0);
    double p = 1;
    for (double v : n)
        p *= v;
    return Number(p);
}

FormulaOperand Average(const FormulaArgs& a) {
    const std::vector<double> n = NumbersOf(a);
    if (n.empty())
        Fail(FormulaError::DivByZero);
    return Number(MeanOf(n));
}

// Numbers all above 0, and at least one.
std::vector<double> PositiveNumbers(const FormulaArgs& a) {
    const std::vector<double> n = NumbersOf(a);
    // The test for an empty list is needed on its own, as any_of finds nothing in one. Zero has to
    // go too: the callers take logarithms or divide by each number.
    if (n.empty() || std::any_of(n.begin(), n.end(), [](double v) { return v <= 0; }))
        Fail(FormulaError::Num);
    return n;
}

// The n-th root of the product, through the logarithms where the product leaves the
// range of a number.
FormulaOperand GeoMean(const FormulaArgs& a) {
    const std::vector<double> n = PositiveNumbers(a);
    double p = 1;
    for (double v : n)
        p *= v;
    // isnormal turns down 0 and results so small that they have lost digits. 2 and 8 multiply to
    // 16 and give 4 here; 1e200 twice overflows to infinity, so the logarithms, about 460.5 each,
    // are averaged and lead back to about 1e200.
    if (std::isfinite(p) && std::isnormal(p))
        return Number(std::pow(p, 1.0 / double(n.size())));
    CompensatedSum logs;
    for (double v : n)
        logs.add(std::log(v));
    return Number(std::exp(logs.result() / double(n.size())));
}

FormulaOperand HarMean(const FormulaArgs& a) {
    const std::vector<double> n = PositiveNumbers(a);
    CompensatedSum s;
    for (double v : n)
        s.add(1 / v);
    // For 2 and 6 the reciprocals add up to 2/3, and 2 / (2/3) gives 3.
    return Number(double(n.size()) / s.result());
}

FormulaOperand Min(const FormulaArgs& a) {
    const std::vector<double> n = NumbersOf(a);
    // min_element on an empty list returns its end, which must not be read, so 0 is given instead.
    return Number(n.empty() ? 0 : *std::min_element(n.begin(), n.end()));
}

FormulaOperand Max(const FormulaArgs& a) {
    const std::vector<double> n = NumbersOf(a);
    return Number(n.empty() ? 0 : *std::max_element(n.begin(), n.end()));
}

FormulaOperand Median(const FormulaArgs& a) {
    std::vector<double> n = NumbersOf(a);
    // An empty list has to stop here: its size is even, and n[m - 1] below would lie outside it.
    if (n.empty())
        Fail(FormulaError::Num);
    std::sort(n.begin(), n.end());
    const size_t m = n.size() / 2;
    // Of 1, 3, 5, 9, m is 2 and the middle pair n[1] and n[2] gives 4; of 1, 3, 5, m is 1 and n[1]
    // gives 3.
    return Number(n.size() % 2 ? n[m] : (n[m - 1] + n[m]) / 2);
}

FormulaOperand Var(const FormulaArgs& a) {
    const std::vector<double> n = NumbersOf(a);
    // One number would divide by 0, and with none the unsigned size() - 1 would wrap round to a
    // huge value.
    if (n.size() < 2)
        Fail(FormulaError::DivByZero);
    // 2, 4, 6 lie 2, 0, 2 from their mean 4; the squares total 8, and 8 / 2 gives 4.
    return Number(SquaredDeviationsOf(n) / double(n.size() - 1));
}

FormulaOperand VarP(const FormulaArgs& a) {
    const std::vector<double> n = NumbersOf(a);
    // One number is enough here, as the divisor is the full count: 2, 4, 6 give 8 / 3.
    if (n.empty())
        Fail(FormulaError::DivByZero);
    return Number(SquaredDeviationsOf(n) / double(n.size()));
}

FormulaOperand DevSq(const FormulaArgs& a) {
    const std::vector<double> n = NumbersOf(a);
    if (n.empty())
        Fail(FormulaError::Num);
    return Number(SquaredDeviationsOf(n));
}

// The mean distance from the mean.
FormulaOperand AveDev(const FormulaArgs& a) {
    const std::vector<double> n = NumbersOf(a);
    if (n.empty())
        Fail(FormulaError::Num);
    const double mean = MeanOf(n);
    CompensatedSum s;
    for (double v : n)
        s.add(std::fabs(ApproxSub(v, mean)));
    return Number(s.result() / double(n.size()));
}

FormulaOperand Stdev(const FormulaArgs& a) {
    const std::vector<double> n = NumbersOf(a);
    if (n.size() < 2)
        Fail(FormulaError::DivByZero);
    // The same formula and lower limit as Var, written out again, so a change to one belongs in
    // both.
    return Number(std::sqrt(SquaredDeviationsOf(n) / double(n.size() - 1)));
}

FormulaOperand StdevP(const FormulaArgs& a) {
    const std::vector<double> n = NumbersOf(a);
    if (n.empty())
        Fail(FormulaError::DivByZero);
    return Number(std::sqrt(SquaredDeviationsOf(n) / double(n.size())));
}

// Numbers, and an argument's own Boolean or text that reads as a number; errors are
// passed over.
FormulaOperand Count(const FormulaArgs& a) {
    double count = 0;
    a.forEachValue([&](const FormulaValue& v, bool direct) {
        if (v.isNumber()) {
            ++count;
        } else if (direct && (v.isBool() || v.isText())) {
            // The number read into d is dropped; only whether the text reads as one matters.
            double d = 0;
            if (v.isBool() || TextToNumber(v.text, &d))
                ++count;
        }
    });
    return Number(count);
}

// Every value but an empty cell; an argument's own value always.
FormulaOperand CountA(const FormulaArgs& a) {
    double count = 0;
    for (int i = 0; i < a.count(); ++i) {
        if (a.missing(i))
            continue;
        const FormulaOperand o = a.operand(i);
        // The values are not looked at, so the count is exactly the number of cells that
        // forEachCell visits. An array's elements are tested for being empty one by one.
        if (const FormulaArea* area = std::get_if<FormulaArea>(&o))
            a.context().forEachCell(*area, [&](int, int, const FormulaValue&) { ++count; });
        else if (const FormulaArray* array = std::get_if<FormulaArray>(&o))
            count += double(std::count_if(array->values.begin(), array->values.end(),
                                          [](const FormulaValue& v) { return !v.isEmpty(); }));
        else
            ++count;
    }
    return Number(count);
}

// Empty cells and cells holding the empty text.
FormulaOperand CountBlank(const FormulaArgs& a) {
    const FormulaArea area = a.area(0);
    // Counts the opposite and subtracts it from the size of the area, so a cell that forEachCell
    // does not visit still comes out blank: 3 rows by 2 columns with 2 filled cells give 4.
    double filled = 0;
    a.context().forEachCell(area, [&](int, int, const FormulaValue& v) {
        if (!v.isEmpty() && !(v.isText() && v.text.isEmpty()))
            ++filled;
    });
    // Multiplied as doubles, so that a very large area cannot overflow an integer.
    return Number(double(area.range.rows()) * double(area.range.cols()) - filled);
}

constexpr int Many = 255;

// SUM and COUNT may come with no arguments at all, so their functions must cope with an empty
// list.
const FormulaFunction Functions[] = {
    {"SUM", 0, Many, SumOf, false},       {"SUMSQ", 1, Many, SumSq, false},     {"PRODUCT", 1, Many, Product, false},
    {"AVERAGE", 1, Many, Average, false}, {"GEOMEAN", 1, Many, GeoMean, false}, {"HARMEAN", 1, Many, HarMean, false},
    {"COUNT", 0, Many, Count, false},     {"COUNTA", 1, Many, CountA, false},   {"COUNTBLANK", 1, 1, CountBlank, false},
    {"MIN", 1, Many, Min, false},         {"MAX", 1, Many, Max, false},         {"MEDIAN", 1, Many, Median, false},
    {"STDEV", 1, Many, Stdev, false},     {"STDEVP", 1, Many, StdevP, false},   {"VAR", 1, Many, Var, false},
    {"VARP", 1, Many, VarP, false},       {"DEVSQ", 1, Many, DevSq, false},     {"AVEDEV", 1, Many, AveDev, false},
};

}  // namespace
}  // namespace StatisticsLibrary

std::span<const FormulaFunction> StatisticsFunctions() { return StatisticsLibrary::Functions; }
