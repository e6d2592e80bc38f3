/*
 * Runs FindOutliers on small preview data sets built in memory and checks the relatives,
 * statistics, z-scores and marks it returns. Tests describe rows as Src values, dataSet lays them
 * out in twelve columns, and the resulting OutlierRun is compared with figures worked out by hand,
 * by meanAndSd or in exact decimals. The methods differ in which rows enter the statistics and in
 * how marks follow from them, so tests set the method and the handling of imputed prices through
 * the options. One test goes through OutlierSession, which must hold a data set before it can
 * recalculate.
 */
#include "engine/validation/outlier_detection.h"
#include "tests/support/exact_decimal.h"
#include "tests/support/qstring_printer.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// One source row. An empty optional is a missing price, which differs from a price of 0. Members
// left off the end of a braced list take the defaults, but {} given for a flag makes it an empty
// string, not Actual.
struct Src {
    std::optional<double> prev, curr;
    QString prevFlag = QStringLiteral("Actual"), currFlag = QStringLiteral("Actual");
    int level = 8;
};

QVariant price(const std::optional<double>& p) { return p ? QVariant(*p) : QVariant(); }

// A preview data set: the header row, then one row per source row, twelve fields each.
QList<QVariantList> dataSet(const std::vector<Src>& rows) {
    QList<QVariantList> set;
    QVariantList header(12);
    header[5] = QStringLiteral("06/2002");
    header[6] = QStringLiteral("07/2002");
    header[7] = QStringLiteral("08/2002");
    set << header;
    int n = 0;
    for (const Src& s : rows) {
        ++n;
        // Columns 6 and 7 hold the previous and the current price, 10 and 11 their flags. The
        // running number goes into the outlet ID, the code and column 8, so a test can tell which
        // rows came through.
        set << QVariantList{QStringLiteral("O-%1").arg(n),
                            s.level,
                            QStringLiteral("C%1").arg(n),
                            QStringLiteral("desc"),
                            1.0,
                            10.0,
                            price(s.prev),
                            price(s.curr),
                            n,
                            QStringLiteral("Actual"),
                            s.prevFlag,
                            s.currFlag};
    }
    return set;
}

// Relatives as rows with a previous price of 100.
std::vector<Src> relatives(const std::vector<double>& stpr) {
    // With 100 as previous price the current price is also the relative: 104 / 100 * 100 = 104. A
    // value of 100 comes out as exactly 100, which the log-normal test relies on.
    std::vector<Src> rows;
    for (double x : stpr)
        rows.push_back({100.0, x});
    return rows;
}

// Mean and sample standard deviation, written out plainly.
std::pair<double, double> meanAndSd(const std::vector<double>& x) {
    double sum = 0;
    for (double v : x)
        sum += v;
    const double mean = sum / double(x.size());
    double ss = 0;
    for (double v : x)
        ss += (v - mean) * (v - mean);
    return {mean, std::sqrt(ss / double(x.size() - 1))};
}

// Good enough for figures away from a half in the fifth decimal. The product x * 1e4 may itself be
// rounded, so the quartile test compares with exact decimal digits instead.
double round4(double x) { return std::round(x * 1e4) / 1e4; }

std::vector<std::optional<double>> zColumn(const OutlierRun& run) {
    // Rows without a z-score stay in as empty entries, so that the index of a mark is the index of
    // its row.
    std::vector<std::optional<double>> z;
    for (const OutlierRow& r : run.rows)
        z.push_back(r.z);
    return z;
}

TEST(OutlierDetection, RelativeIsCurrentOverPreviousTimesHundred) {
    const OutlierRun run = FindOutliers(dataSet({{80.0, 100.0}, {100.0, 100.0}, {100.0, 110.0}, {100.0, 90.0}}), {});
    ASSERT_EQ(run.outcome, OutlierOutcome::Detected);
    ASSERT_EQ(run.rows.size(), 4u);
    EXPECT_DOUBLE_EQ(*run.rows[0].stpr, 125);
    EXPECT_DOUBLE_EQ(*run.rows[3].stpr, 90);
    // The statistics grid, rounded to four decimals, labels as the window shows them.
    const auto [mean, sd] = meanAndSd({125, 100, 110, 90});
    const QList<QVariantList> grid = run.stats.gridRows();
    ASSERT_EQ(grid.size(), 4);
    EXPECT_EQ(grid[0][0].toString(), "No of Obs (Eff Obs)");
    EXPECT_EQ(grid[0][1].toString(), "4 (4)");
    EXPECT_DOUBLE_EQ(grid[0][4].toDouble(), round4(sd));
    EXPECT_EQ(grid[1][0].toString(), "Minumum");
    EXPECT_DOUBLE_EQ(grid[1][1].toDouble(), 90);
    EXPECT_DOUBLE_EQ(grid[1][4].toDouble(), 105);  // median of 90, 100, 110, 125
    EXPECT_EQ(grid[2][3].toString(), "Quartile 1");
    // h is (n - 1) * p, the position in the sorted 90, 100, 110, 125. For p = 0.25 it is 3 * 0.25
    // = 0.75, giving 90 + 0.75 * 10 = 97.5; for p = 0.75 it is 2.25, giving 110 + 0.25 * 15 =
    // 113.75.
    EXPECT_DOUBLE_EQ(grid[2][4].toDouble(), 97.5);  // h = 0.75 between 90 and 100
    EXPECT_DOUBLE_EQ(grid[3][1].toDouble(), round4(mean));
    EXPECT_DOUBLE_EQ(grid[3][4].toDouble(), 113.75);  // h = 2.25 between 110 and 125
    EXPECT_FALSE(grid[1][2].isValid());
    // The kept rows carry the outlet and the flags as the input had them.
    ASSERT_EQ(run.rows.size(), 4u);
    EXPECT_EQ(run.rows[0].id.toString(), "O-1");
    EXPECT_EQ(run.rows[0].code.toString(), "C1");
    EXPECT_EQ(run.rows[0].estSN.toInt(), 1);
    EXPECT_EQ(run.rows[0].currFlag.toString(), "Actual");
}

TEST(OutlierDetection, OnlyTheDeepestLevelIsExamined) {
    std::vector<Src> rows = relatives({100, 101, 102, 103, 104});
    // Rows of levels 6 and 7 go before and after the five of level 8 and have a relative of 1000.
    // They take the codes C1, C2 and C8, which leaves C3 to C7 for the rows that count.
    rows.insert(rows.begin(), Src{5.0, 50.0, {}, {}, 6});
    rows.insert(rows.begin() + 1, Src{5.0, 50.0, {}, {}, 7});
    rows.push_back(Src{5.0, 50.0, {}, {}, 7});
    const OutlierRun run = FindOutliers(dataSet(rows), {});
    ASSERT_EQ(run.rows.size(), 5u);
    EXPECT_EQ(run.rows.front().code.toString(), "C3");
    EXPECT_EQ(run.rows.back().code.toString(), "C7");
}

TEST(OutlierDetection, AnEmptyPriceIsNotAZeroPriceForTheMinimumOfFour) {
    struct Case {
        const char* name;
        std::vector<Src> rows;
        OutlierOutcome outcome;
    };
    // The minimum counts rows with both prices present. Three of those and a missing price fall
    // short; a 0 counts as present, so the second case passes with just three usable relatives.
    const Case cases[] = {
        {"three with both prices and one empty",
         {{100.0, 101.0}, {100.0, 102.0}, {100.0, 103.0}, {{}, 104.0}},
         OutlierOutcome::NotEnoughObservations},
        {"three with both prices and one of 0",
         {{100.0, 101.0}, {100.0, 102.0}, {100.0, 103.0}, {0.0, 104.0}},
         OutlierOutcome::Detected},
        {"four with both prices and one empty",
         {{100.0, 101.0}, {100.0, 102.0}, {100.0, 103.0}, {100.0, 104.0}, {100.0, {}}},
         OutlierOutcome::Detected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const OutlierRun run = FindOutliers(dataSet(c.rows), {});
        EXPECT_EQ(run.outcome, c.outcome);
        EXPECT_EQ(run.stats.kept, int(c.rows.size()));
    }
    const OutlierRun short_ = FindOutliers(dataSet(cases[0].rows), {});
    EXPECT_EQ(short_.message(), "There is not enough observation for detecting outliers!");
    // The row with a price of 0 has no relative and no z-score.
    const OutlierRun zero = FindOutliers(dataSet(cases[1].rows), {});
    EXPECT_FALSE(zero.rows[3].stpr);
    EXPECT_FALSE(zero.rows[3].z);
    EXPECT_TRUE(zero.rows[0].z);
    EXPECT_EQ(zero.stats.countsText(), "4 (3)");
}

TEST(OutlierDetection, FourImputedRowsLeftOutLeaveNoData) {
    std::vector<Src> rows = relatives({101, 102, 103, 104});
    // Odd indexes get an imputed previous price, even ones an imputed current price. Either is
    // enough to leave a row out when the option is false.
    for (size_t i = 0; i < rows.size(); ++i)
        (i % 2 ? rows[i].prevFlag : rows[i].currFlag) = QStringLiteral("Imputed");
    const OutlierRun excluded = FindOutliers(dataSet(rows), {OutlierMethod::ZScore, false});
    EXPECT_EQ(excluded.outcome, OutlierOutcome::NotEnoughData);
    EXPECT_EQ(excluded.message(), "There is not enough data for statistical analysis. Outliers can not be detected.");
    EXPECT_EQ(FindOutliers(dataSet(rows), {OutlierMethod::ZScore, true}).outcome, OutlierOutcome::Detected);
}

TEST(OutlierDetection, CountsOfKeptAndEffectiveObservations) {
    std::vector<Src> rows = relatives({100, 102, 104, 106, 108, 110, 112, 114, 116, 118});
    rows.push_back({{}, 100.0});
    rows.push_back({100.0, {}});
    // With imputed rows included, the two rows lacking a price are counted as effective too. With
    // them left out, the count is that of the relatives used: 12 - 3 imputed - 2 without a
    // relative = 7.
    EXPECT_EQ(FindOutliers(dataSet(rows), {OutlierMethod::ZScore, true}).stats.countsText(), "12 (12)");
    rows[1].currFlag = rows[4].prevFlag = rows[7].currFlag = QStringLiteral("Imputed");
    const OutlierRun run = FindOutliers(dataSet(rows), {OutlierMethod::ZScore, false});
    EXPECT_EQ(run.stats.countsText(), "12 (7)");
    EXPECT_EQ(run.values.size(), 7u);
    // Rows left out as imputed still get a z-score against these statistics.
    const auto [mean, sd] = meanAndSd({100, 104, 106, 110, 112, 116, 118});
    ASSERT_TRUE(run.rows[1].z);
    EXPECT_NEAR(*run.rows[1].z, (102 - mean) / sd, 1e-12);
    EXPECT_TRUE(run.rows[1].currImputed());
    EXPECT_FALSE(run.rows[1].prevImputed());
    EXPECT_FALSE(run.rows[10].z);
}

TEST(OutlierDetection, ZScoreMarksFromThreeAndReMarksForAnotherThreshold) {
    std::vector<double> stpr(19, 100.0);
    stpr[2] = 80;
    stpr[5] = 120;
    stpr[9] = 130;
    stpr[12] = 70;
    stpr[18] = 220;
    std::vector<Src> rows = relatives(stpr);
    rows[5].currFlag = QStringLiteral("Imputed");
    const OutlierRun run = FindOutliers(dataSet(rows), {OutlierMethod::ZScore, true});
    ASSERT_EQ(run.outcome, OutlierOutcome::Detected);
    // The mean is about 106.3 and the standard deviation about 30.0, so 220 has a z-score of about
    // 3.78 and 70 one of about -1.21. The first passes 3S, both pass 1S, and 130 at 0.79 passes
    // neither.
    const auto [mean, sd] = meanAndSd(stpr);
    int atThree = 0, atOne = 0;
    for (size_t i = 0; i < stpr.size(); ++i) {
        const double z = (stpr[i] - mean) / sd;
        EXPECT_NEAR(*run.rows[i].z, z, 1e-12);
        EXPECT_EQ(run.rows[i].mark, std::abs(z) >= 3 ? 1 : 0);
        EXPECT_EQ(run.marks.marks[i] == OutlierMark::Extreme, std::abs(z) >= 3);
        atThree += std::abs(z) >= 3;
        atOne += std::abs(z) >= 1;
    }
    ASSERT_EQ(atThree, 1);
    ASSERT_GT(atOne, atThree);
    EXPECT_EQ(run.thresholdItem, "3S");
    EXPECT_EQ(run.marks.caption, "Total number of possible outliers: 1");
    // Marks for another threshold come from the z-scores already at hand, without a new run.
    const OutlierMarks one = markByZScore(zColumn(run), QStringLiteral("1S"));
    EXPECT_EQ(one.count, atOne);
    EXPECT_EQ(one.caption, QStringLiteral("Total number of possible outliers: %1").arg(atOne));
    EXPECT_EQ(markByZScore(zColumn(run), QString()).count, 0);
    EXPECT_TRUE(run.rows[5].currImputed());
}

TEST(OutlierDetection, LogNormalLeavesOutRelativesOfExactlyHundred) {
    const std::vector<double> stpr{100, 101, 102, 103, 99, 98, 97, 100.5, 101.5, 99.5, 160, 100, 104};
    std::vector<Src> rows = relatives(stpr);
    rows[12].prevFlag = QStringLiteral("Imputed");  // left out with Exclude
    const OutlierRun run = FindOutliers(dataSet(rows), {OutlierMethod::LogNormal, false});
    ASSERT_EQ(run.outcome, OutlierOutcome::Detected);
    // The logarithm is taken to the base 2.718282, and this must match the tested code: std::log
    // would shift the mean by about 3e-7, far beyond the tolerance of 1e-12.
    std::vector<double> logs;
    for (size_t i = 0; i < stpr.size(); ++i)
        if (stpr[i] != 100 && i != 12)
            logs.push_back(std::log10(stpr[i]) / std::log10(2.718282));
    const auto [mean, sd] = meanAndSd(logs);
    EXPECT_EQ(run.stats.effective, int(logs.size()));
    EXPECT_NEAR(run.stats.mean, mean, 1e-12);
    EXPECT_DOUBLE_EQ(run.stats.gridRows()[3][1].toDouble(), round4(mean));
    int marked = 0;
    for (size_t i = 0; i < stpr.size(); ++i) {
        SCOPED_TRACE(i);
        // Rows 0 and 11 with a relative of 100 and the imputed row 12 get a z-score of 0, not an
        // empty one. With the z-score method a left-out imputed row is still measured against the
        // statistics.
        const bool takesPart = stpr[i] != 100 && i != 12;
        const double z = takesPart ? (std::log10(stpr[i]) / std::log10(2.718282) - mean) / sd : 0.0;
        ASSERT_TRUE(run.rows[i].z);
        EXPECT_NEAR(*run.rows[i].z, z, 1e-9);
        EXPECT_EQ(run.rows[i].mark, std::abs(z) >= 2 ? 1 : 0);
        marked += std::abs(z) >= 2;
    }
    ASSERT_GE(marked, 1);
    EXPECT_DOUBLE_EQ(*run.rows[0].z, 0.0);
    // Ten values take part, and a z-score among ten values can be at most 9 / sqrt(10), about
    // 2.85, so a threshold of 3 could mark nothing here.
    EXPECT_EQ(run.thresholdItem, "2S");
    EXPECT_EQ(run.marks.count, marked);
}

TEST(OutlierDetection, BoxPlotDisablesTheThresholdAndFillsTheZScores) {
    // Six values give h = 1.25 and 3.75, so Q1 = 102 + 0.25 * 2 and Q3 = 106 + 0.75 * 2. The
    // extreme fences lie three interquartile ranges of 5 outside them, and 150 is beyond.
    const OutlierRun run = FindOutliers(dataSet(relatives({100, 102, 104, 106, 108, 150})), {OutlierMethod::BoxPlot});
    ASSERT_EQ(run.outcome, OutlierOutcome::Detected);
    EXPECT_TRUE(run.thresholdItem.isEmpty());
    // Q1 102.5 and Q3 107.5 by hand: extreme beyond 87.5 and 122.5.
    EXPECT_DOUBLE_EQ(run.stats.shownQ1(), 102.5);
    EXPECT_DOUBLE_EQ(run.stats.shownQ3(), 107.5);
    std::vector<OutlierMark> expected(6, OutlierMark::None);
    expected[5] = OutlierMark::Extreme;
    EXPECT_EQ(run.marks.marks, expected);
    EXPECT_EQ(run.marks.caption, "Total number of outliers: 1");
    for (const OutlierRow& r : run.rows)
        EXPECT_TRUE(r.z);
}

// The first quartile as the statistics grid shows it, and the box-plot fences drawn from
// it, for doubles one ulp either side of a half and exactly at it. Relatives 50, T, 100,
// 100, 150 put T at quartile 1 (h = 1) and 100 at quartile 3; two imputed rows, left out
// of the statistics but marked against the fences, stand 0.0001 either side of the lower
// mild fence 2.5 Q1 - 1.5 Q3 of the rounding worked out in decimal digits, so a shown
// quartile one digit off moves the fence (by 0.00025) past one of them.
TEST(OutlierDetection, TheGridsQuartileRoundsAsItsExactValueAndTheFencesFollowIt) {
    for (const HalfCase& c : FourDecimalHalfCases()) {
        SCOPED_TRACE(c.name);
        const double q1 = RoundedExactDecimal(c.value, 4).toDouble();
        // Checks the reference itself against the written-out digits, so that a failure further
        // down does not come from the helper.
        ASSERT_EQ(RoundedExactDecimal(c.value, 4), QString::fromLatin1(c.shown)) << ExactDecimal(c.value).toStdString();
        const double fence = 2.5 * q1 - 1.5 * 100;
        // Five values make h a whole number, 1 and 3, so no interpolation disturbs the last bit of
        // T and quartile 1 can be compared for equality.
        std::vector<Src> rows{{1.0, 0.5}, {1.0, CurrentPriceGiving(c.value)}, {1.0, 1.0}, {1.0, 1.0}, {2.0, 3.0}};
        ASSERT_EQ(*rows[1].curr / 1.0 * 100, c.value);
        rows.push_back({1.0, (fence - 0.0001) / 100, QStringLiteral("Actual"), QStringLiteral("Imputed")});
        rows.push_back({1.0, (fence + 0.0001) / 100, QStringLiteral("Imputed"), QStringLiteral("Actual")});
        const OutlierRun run = FindOutliers(dataSet(rows), {OutlierMethod::BoxPlot, false});
        ASSERT_EQ(run.outcome, OutlierOutcome::Detected);
        ASSERT_EQ(run.stats.q1, c.value);  // the statistic itself, unrounded
        EXPECT_EQ(run.stats.gridRows()[2][4].toDouble(), q1);
        EXPECT_EQ(run.stats.gridRows()[3][4].toDouble(), 100.0);
        EXPECT_EQ(run.stats.shownQ1(), q1);
        EXPECT_EQ(run.marks.marks[5], OutlierMark::Mild);
        EXPECT_EQ(run.marks.marks[6], OutlierMark::None);
        // The caption counts every row beyond a fence of the shown quartiles.
        const double iqr = 100 - q1;
        // T decides whether the relatives 50 and 150 lie beyond the fences, so the count is worked
        // out for each case instead of being fixed.
        int beyond = 0;
        for (const OutlierRow& r : run.rows)
            beyond += *r.stpr < q1 - 1.5 * iqr || *r.stpr > 100 + 1.5 * iqr;
        EXPECT_EQ(run.marks.caption, QStringLiteral("Total number of outliers: %1").arg(beyond));
    }
}

TEST(OutlierDetection, EachSessionRecalculatesOnItsOwnDataSet) {
    OutlierSession first, second;
    // Nothing is stored yet, so there is nothing to recalculate. A successful findOutliers leaves
    // the data set that recalculate later runs with new options.
    EXPECT_FALSE(first.recalculate({}));
    ASSERT_TRUE(first.findOutliers(dataSet(relatives({100, 101, 102, 103, 104})), {}));
    std::vector<Src> other = relatives({90, 95, 100, 105, 110, 115, 120});
    ASSERT_TRUE(second.findOutliers(dataSet(other), {}));
    // An empty data set changes nothing.
    EXPECT_FALSE(first.findOutliers({}, {}));
    // Both sessions are filled before either recalculates, so data shared between them would show
    // up as a wrong row count: a must have 5 rows and b 7.
    const auto a = first.recalculate({OutlierMethod::BoxPlot, true});
    const auto b = second.recalculate({OutlierMethod::LogNormal, true});
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->rows.size(), 5u);
    EXPECT_EQ(b->rows.size(), 7u);
    EXPECT_EQ(b->options.method, OutlierMethod::LogNormal);
    EXPECT_DOUBLE_EQ(*a->rows[4].stpr, 104);
    EXPECT_DOUBLE_EQ(*b->rows[6].stpr, 120);
}

TEST(OutlierDetection, FlagsCompareExactly) {
    OutlierRow row;
    // A trailing space or a different case is enough for a flag not to count as imputed.
    row.currFlag = QStringLiteral("Imputed ");
    row.prevFlag = QStringLiteral("imputed");
    EXPECT_FALSE(row.currImputed());
    EXPECT_FALSE(row.prevImputed());
    row.currFlag = QStringLiteral("Imputed");
    EXPECT_TRUE(row.currImputed());
}

}  // namespace
