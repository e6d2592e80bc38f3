// LARGE, SMALL, RANK, PERCENTILE, QUARTILE, MODE: the numbers by their order.
#include "platform/sheet/formula_functions.h"
#include "platform/sheet/formula_numbers.h"

#include <algorithm>
#include <map>

// Named, so that the names below stay apart from other files compiled with this one.
namespace OrderLibrary {
namespace {

FormulaOperand Number(double v) { return FormulaValue::ofNumber(v); }

// The numbers of the first argument, smallest first; #NUM! when there are none.
std::vector<double> Sorted(const FormulaArgs& a) {
    std::vector<double> n = NumbersOf(a, 0);
    if (n.empty())
        Fail(FormulaError::Num);
    std::sort(n.begin(), n.end());
    return n;
}

// The k-th number from the top (LARGE) or the bottom (SMALL); a fraction of k is dropped.
FormulaOperand KthNumber(const FormulaArgs& a, bool fromTop) {
    const std::vector<double> n = Sorted(a);
    const double k = a.integer(1);
    if (k < 1 || k > double(n.size()))
        Fail(FormulaError::Num);
    const size_t at = size_t(k) - 1;
    return Number(fromTop ? n[n.size() - 1 - at] : n[at]);
}

FormulaOperand Large(const FormulaArgs& a) { return KthNumber(a, true); }
FormulaOperand Small(const FormulaArgs& a) { return KthNumber(a, false); }

// The share k (0 to 1) of the way through the sorted numbers, between two of them in
// proportion: the first is at 0, the last at 1.
double PercentileOf(const std::vector<double>& n, double k) {
    const double place = k * double(n.size() - 1);
    const double below = ApproxFloor(place);
    const size_t at = size_t(below);
    const double fraction = place - below;
    if (fraction <= 0 || at + 1 >= n.size())
        return n[std::min(at, n.size() - 1)];
    return n[at] + fraction * (n[at + 1] - n[at]);
}

FormulaOperand Percentile(const FormulaArgs& a) {
    const std::vector<double> n = Sorted(a);
    const double k = a.number(1);
    if (k < 0 || k > 1)
        Fail(FormulaError::Num);
    return Number(PercentileOf(n, k));
}

// Quarter 0 is the smallest number, 2 the median, 4 the largest.
FormulaOperand Quartile(const FormulaArgs& a) {
    const std::vector<double> n = Sorted(a);
    const double quarter = a.integer(1);
    if (quarter < 0 || quarter > 4)
        Fail(FormulaError::Num);
    return Number(PercentileOf(n, quarter / 4));
}

// The place of a number among the numbers of a reference: 1 for the largest (order 0, the
// default) or the smallest; equal numbers share the best place. #N/A when the number is
// not among them.
FormulaOperand Rank(const FormulaArgs& a) {
    const double number = a.number(0);
    const FormulaArea area = a.area(1);
    const bool ascending = a.number(2, 0) != 0;
    double before = 0;
    bool found = false;
    a.context().forEachCell(area, [&](int, int, const FormulaValue& v) {
        if (v.isError())
            throw FormulaFailure{v};
        if (!v.isNumber())
            return;
        if (ApproxEqual(v.number, number))
            found = true;
        else if (ascending ? v.number < number : v.number > number)
            ++before;
    });
    if (!found)
        Fail(FormulaError::NotAvailable);
    return Number(before + 1);
}

// The number that comes most often; of several, the one met first. #N/A when none comes
// twice.
FormulaOperand Mode(const FormulaArgs& a) {
    const std::vector<double> n = NumbersOf(a);
    std::map<double, int> times;
    for (double v : n)
        ++times[v];
    int most = 1;
    for (const auto& [v, count] : times)
        most = std::max(most, count);
    if (most < 2)
        Fail(FormulaError::NotAvailable);
    return Number(*std::find_if(n.begin(), n.end(), [&](double v) { return times.at(v) == most; }));
}

constexpr int Many = 255;

const FormulaFunction Functions[] = {
    {"LARGE", 2, 2, Large, false},           {"SMALL", 2, 2, Small, false},       {"RANK", 2, 3, Rank, false},
    {"PERCENTILE", 2, 2, Percentile, false}, {"QUARTILE", 2, 2, Quartile, false}, {"MODE", 1, Many, Mode, false},
};

}  // namespace
}  // namespace OrderLibrary

std::span<const FormulaFunction> OrderFunctions() { return OrderLibrary::Functions; }
