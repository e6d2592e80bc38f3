/*
 * Computes extremes, mean, spread, median and quartiles over the non-zero elements of a list, and
 * marks values far outside two given quartiles. The functions share no state: each statistic skips
 * the zeros itself, and the median and quartiles sort a copy, so the caller's order stays. The
 * marking computes no quartiles of its own; q1 and q3 come from the caller.
 */
#include "engine/validation/stats.h"

#include <cmath>

namespace {

std::vector<double> nonZero(std::span<const double> values) {
    std::vector<double> out;
    for (double v : values)
        if (v != 0.0)
            out.push_back(v);
    return out;
}

// The non-zero elements sorted ascending, or nothing when the median and quartiles are
// 0: fewer than two elements in the list, or fewer than two of them non-zero.
std::optional<std::vector<double>> sortedForQuantiles(std::span<const double> values) {
    if (values.size() < 2)
        return std::nullopt;
    std::vector<double> sorted = nonZero(values);
    if (sorted.size() < 2)
        return std::nullopt;
    // SortWithIndex refuses a companion shorter than the range, so one of equal length goes along;
    // its contents are not used.
    std::vector<char> scratch(sorted.size());
    SortWithIndex(sorted, scratch, 0, int(sorted.size()) - 1);
    return sorted;
}

}  // namespace

double MaxNonZero(std::span<const double> values) {
    // Starting empty rather than at 0 lets a list of negatives give its own maximum: -5, 0, -2
    // gives -2.
    std::optional<double> best;
    for (double v : values)
        if (v != 0.0 && (!best || v > *best))
            best = v;
    return best.value_or(0.0);
}

double MinNonZero(std::span<const double> values) {
    std::optional<double> best;
    for (double v : values)
        if (v != 0.0 && (!best || v < *best))
            best = v;
    return best.value_or(0.0);
}

double MeanNonZero(std::span<const double> values) {
    const std::vector<double> x = nonZero(values);
    if (x.empty())
        return 0.0;
    double sum = 0.0;
    for (double v : x)
        sum += v;
    return sum / double(x.size());
}

double SampleStdDev(std::span<const double> values) {
    const std::vector<double> x = nonZero(values);
    if (x.size() < 2)
        return 0.0;
    const double mean = MeanNonZero(x);
    double ss = 0.0;
    for (double v : x)
        ss += (v - mean) * (v - mean);
    return std::sqrt(ss / double(x.size() - 1));
}

double MedianNonZero(std::span<const double> values) {
    const auto x = sortedForQuantiles(values);
    if (!x)
        return 0.0;
    const size_t n = x->size();
    // Four elements average indexes 1 and 2; five take index 2.
    return n % 2 == 0 ? ((*x)[n / 2 - 1] + (*x)[n / 2]) / 2.0 : (*x)[(n - 1) / 2];
}

double QuartileNonZero(std::span<const double> values, int quartile) {
    if (quartile < 1 || quartile > 3)
        throw invalidArgumentError();
    const auto x = sortedForQuantiles(values);
    if (!x)
        return 0.0;
    // Four elements and quartile 1 give h = 0.75: a quarter of element 0 plus three quarters of
    // element 1. With two or more elements h stays below the last index, so lower + 1 exists.
    const double h = double(x->size() - 1) * (quartile * 0.25);
    const size_t lower = size_t(std::floor(h));
    const double w = h - double(lower);
    if (w == 0.0)
        return (*x)[lower];
    return (*x)[lower] * (1.0 - w) + (*x)[lower + 1] * w;
}

OutlierMarks MarkBoxPlotOutliers(const std::vector<std::optional<double>>& stpr, double q1, double q3) {
    const double iqr = q3 - q1;
    OutlierMarks out;
    out.marks.reserve(stpr.size());
    for (const std::optional<double>& x : stpr) {
        OutlierMark mark = OutlierMark::None;
        if (x) {
            // Tested first, since a value beyond 3 ranges is also beyond 1.5. With quartiles 10
            // and 20, 36 is mild and 51 extreme.
            if (*x < q1 - 3 * iqr || *x > q3 + 3 * iqr)
                mark = OutlierMark::Extreme;
            else if (*x < q1 - 1.5 * iqr || *x > q3 + 1.5 * iqr)
                mark = OutlierMark::Mild;
        }
        if (mark != OutlierMark::None)
            ++out.count;
        // Rows without a value get None too, keeping marks index for index with stpr.
        out.marks.push_back(mark);
    }
    out.caption = QStringLiteral("Total number of outliers: ") + QString::number(out.count);
    return out;
}
