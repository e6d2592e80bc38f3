/*
 * Checks the statistics taken over the non-zero elements of a list, the sort that carries a
 * companion array along, and the marking of box plot outliers. One table of hand-worked inputs
 * drives the statistics, so a single row tests them all on the same values. The sort is tried on
 * short arrays with known results and then on a long one, where the companion holds original
 * positions and so proves that no key was lost or doubled. The outlier cases take the quartiles as
 * given numbers and do not depend on the quartile function.
 */
#include "engine/validation/stats.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

struct StatsCase {
    // Fewer than two non-zero elements give 0 for the deviation, the median and the quartiles,
    // while max, min and mean still give the one value: {7} expects 7, 7, 7 and then zeros.
    const char* name;
    std::vector<double> values;
    double max, min, mean, sd, median, q1, q3;
};

// Worked out by hand from the non-zero elements, sorted.
const StatsCase kCases[] = {
    {"zeros between", {0, 4, 0, 1, 3, 2}, 4, 1, 2.5, std::sqrt(5.0 / 3.0), 2.5, 1.75, 3.25},
    {"first element 0", {0, 100, 105, 110}, 110, 100, 105, 5, 105, 102.5, 107.5},
    {"zeros only", {0, 0, 0}, 0, 0, 0, 0, 0, 0, 0},
    {"one non-zero of three", {0, 5, 0}, 5, 5, 5, 0, 0, 0, 0},
    {"single element", {7}, 7, 7, 7, 0, 0, 0, 0},
    {"empty", {}, 0, 0, 0, 0, 0, 0, 0},
    {"three", {10, 20, 30}, 30, 10, 20, 10, 20, 15, 25},
    {"two", {10, 20}, 20, 10, 15, std::sqrt(50.0), 15, 12.5, 17.5},
    {"skewed", {1, 2, 3, 4, 5, 100}, 100, 1, 115.0 / 6.0, std::sqrt((10055.0 - 13225.0 / 6.0) / 5.0), 3.5, 2.25, 4.75},
    {"one to seven", {1, 2, 3, 4, 5, 6, 7}, 7, 1, 4, std::sqrt(28.0 / 6.0), 4, 2.5, 5.5},
    {"negative zero", {-0.0, 3, 1}, 3, 1, 2, std::sqrt(2.0), 2, 1.5, 2.5},
};

TEST(Stats, EdgeCasesOfEveryStatistic) {
    for (const StatsCase& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(MaxNonZero(c.values), c.max);
        EXPECT_DOUBLE_EQ(MinNonZero(c.values), c.min);
        EXPECT_DOUBLE_EQ(MeanNonZero(c.values), c.mean);
        EXPECT_NEAR(SampleStdDev(c.values), c.sd, 1e-9);
        EXPECT_DOUBLE_EQ(MedianNonZero(c.values), c.median);
        // Quartiles interpolate between sorted neighbours: 1, 2, 3, 4 has three gaps, a quarter of
        // them is 0.75, so the first quartile is 1.75.
        EXPECT_DOUBLE_EQ(QuartileNonZero(c.values, 1), c.q1);
        EXPECT_DOUBLE_EQ(QuartileNonZero(c.values, 2), c.median);
        EXPECT_DOUBLE_EQ(QuartileNonZero(c.values, 3), c.q3);
    }
    // A literal that does not share the table's formula: sqrt(5/3) is 1.29099. It relies on "zeros
    // between" staying the first row.
    EXPECT_NEAR(SampleStdDev(kCases[0].values), 1.2910, 5e-5);
}

TEST(Stats, AQuartileNumberOtherThanOneToThreeIsRefused) {
    const std::vector<double> values{1, 2, 3};
    for (int quartile : {0, 4, -1}) {
        try {
            QuartileNonZero(values, quartile);
            // Reached only when the call returns instead of throwing.
            ADD_FAILURE() << quartile;
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), ErrorNumber::InvalidArgument);
        }
    }
}

TEST(Stats, SortKeepsEachCompanionWithItsKey) {
    std::vector<double> keys{3, 1, 2};
    std::vector<QString> companion{"a", "b", "c"};
    // Both bounds are inclusive positions.
    SortWithIndex(keys, companion, 0, 2);
    EXPECT_EQ(keys, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(companion, (std::vector<QString>{"b", "c", "a"}));

    // A part of the arrays: what lies outside stays where it was.
    std::vector<double> part{9, 5, 4, 3, 0};
    std::vector<int> index{0, 1, 2, 3, 4};
    SortWithIndex(part, index, 1, 3);
    EXPECT_EQ(part, (std::vector<double>{9, 3, 4, 5, 0}));
    EXPECT_EQ(index, (std::vector<int>{0, 3, 2, 1, 4}));
    // The last valid position is 4, so 5 must be refused.
    EXPECT_THROW(SortWithIndex(part, index, 0, 5), AppError);
}

TEST(Stats, SortOfManyRandomKeys) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> uniform(-1000, 1000);
    std::vector<double> keys(5000);
    // Rounding leaves at most 2001 different values for 5000 keys, so ties are certain.
    for (double& k : keys)
        k = std::round(uniform(rng));  // many equal keys
    std::vector<double> original = keys;
    std::vector<int> where(keys.size());
    for (size_t i = 0; i < where.size(); ++i)
        where[i] = int(i);
    SortWithIndex(keys, where, 0, int(keys.size()) - 1);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // Among equal keys, a position repeated in place of another would still match its key;
    // counting each position once rules that out.
    std::vector<int> seen(keys.size(), 0);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i], original[size_t(where[i])]);
        ++seen[size_t(where[i])];
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
}

TEST(Stats, BoxPlotMarksAgainstTheShownQuartiles) {
    using M = OutlierMark;
    struct Case {
        const char* name;
        double q1, q3;
        std::vector<std::optional<double>> stpr;
        std::vector<M> marks;
        int count;
    };
    // With no spread, all fences fall on 100, so 100.5 is already extreme.
    const Case cases[] = {
        // IQR 4: mild beyond 92 and 108, extreme beyond 86 and 114; the fences themselves are inside.
        {"fences",
         98,
         102,
         {108, 108.5, 91, 114, 114.01, 85, std::nullopt, 100, 92, 86},
         {M::None, M::Mild, M::Mild, M::Mild, M::Extreme, M::Extreme, M::None, M::None, M::None, M::Mild},
         6},
        {"no spread", 100, 100, {100, 100.5, 99, std::nullopt}, {M::None, M::Extreme, M::Extreme, M::None}, 2},
        {"header only", 98, 102, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OutlierMarks marks = MarkBoxPlotOutliers(c.stpr, c.q1, c.q3);
        EXPECT_EQ(marks.marks, c.marks);
        EXPECT_EQ(marks.count, c.count);
        EXPECT_EQ(marks.caption, QStringLiteral("Total number of outliers: ") + QString::number(c.count));
    }
    // The five: 108 unmarked, 108.5, 91 and 114 mild, 114.01 and 85 extreme.
    EXPECT_EQ(MarkBoxPlotOutliers({108, 108.5, 91, 114, 114.01, 85}, 98, 102).caption,
              QStringLiteral("Total number of outliers: 5"));
}

}  // namespace
