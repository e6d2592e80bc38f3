#pragma once

#include "platform/core/app_error.h"

#include <QString>
#include <algorithm>
#include <numeric>
#include <optional>
#include <span>
#include <vector>

// The descriptive statistics of outlier detection (modStats). A value list holds one
// element per row; an element of 0 stands for "no value" and every statistic passes
// over it. Each function returns 0 when no element is non-zero.
double MaxNonZero(std::span<const double> values);
double MinNonZero(std::span<const double> values);
double MeanNonZero(std::span<const double> values);
// Sample standard deviation (n - 1); 0 for fewer than two non-zero elements.
double SampleStdDev(std::span<const double> values);
// 0 as well when exactly one element is non-zero.
double MedianNonZero(std::span<const double> values);
// Quartile 1, 2 or 3 by linear interpolation between the neighbours of the sorted
// non-zero elements; 0 as the median is. Another quartile number is refused (error 5).
double QuartileNonZero(std::span<const double> values, int quartile);

// Sorts keys[low..high] ascending and moves each companion element with its key. Equal
// keys may change their order. A range outside either array is refused (error 5).
template <class T>
void SortWithIndex(std::vector<double>& keys, std::vector<T>& companion, int low, int high) {
    if (high <= low)
        return;
    if (low < 0 || high >= int(keys.size()) || high >= int(companion.size()))
        throw invalidArgumentError();
    std::vector<int> order(size_t(high - low + 1));
    std::iota(order.begin(), order.end(), low);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    std::vector<double> sortedKeys;
    std::vector<T> sortedCompanion;
    sortedKeys.reserve(order.size());
    sortedCompanion.reserve(order.size());
    for (int i : order) {
        sortedKeys.push_back(keys[size_t(i)]);
        sortedCompanion.push_back(std::move(companion[size_t(i)]));
    }
    std::move(sortedKeys.begin(), sortedKeys.end(), keys.begin() + low);
    std::move(sortedCompanion.begin(), sortedCompanion.end(), companion.begin() + low);
}

// How a row of the outlier window's result grid is marked. A z-score mark looks like an
// extreme one (red on yellow).
enum class OutlierMark { None, Mild, Extreme };

// The marks of the result grid's data rows, in grid order, with their count and the
// caption of the frame around the grid.
struct OutlierMarks {
    std::vector<OutlierMark> marks;
    int count = 0;
    QString caption;
};

// The box-plot marking (modStats.MarkBoxPlotOutliers): each row's short-term relative,
// empty where the row has none, against the quartiles the statistics grid shows. Beyond
// 3 interquartile ranges is extreme, beyond 1.5 mild; a value on a fence is not beyond
// it. The caption reads "Total number of outliers: " and the count.
OutlierMarks MarkBoxPlotOutliers(const std::vector<std::optional<double>>& stpr, double q1, double q3);
