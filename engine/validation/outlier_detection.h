#pragma once

#include "engine/validation/stats.h"

#include <QList>
#include <QVariant>
#include <optional>
#include <vector>

// Outlier detection on the short-term price relatives (STPR) of a compilation preview
// (frmStats.FindOutliers). The input is the preview data set as the compilation window
// holds it: row 0 the months, then one row per price-chain row, read for field 0 outlet
// ID or region, 1 level, 2 code, 6 and 7 the previous and current price (empty when
// missing), 8 EstSN, 10 and 11 the flags of those prices. A level or price that does not
// read as a number counts as empty.

enum class OutlierMethod { ZScore, BoxPlot, LogNormal };

struct OutlierOptions {
    OutlierMethod method = OutlierMethod::ZScore;
    bool includeImputed = false;  // "Include Imputed Price(s)"; the window starts with Exclude
};

// One kept row.
struct OutlierRow {
    QVariant id, code, prev, curr;  // as in the input
    std::optional<double> stpr;
    std::optional<double> z;
    int mark = 0;  // 1 when |z| reaches the method's threshold
    QVariant estSN;
    QVariant prevFlag, currFlag;
    bool prevImputed() const;
    bool currImputed() const;
};

// The statistics of one run, of the relatives or, for the log-normal method, of their
// logarithms; unrounded.
struct OutlierStatistics {
    int kept = 0;       // rows at the deepest level
    int effective = 0;  // values that entered the statistics
    double min = 0, max = 0, mean = 0, sd = 0, median = 0, q1 = 0, q3 = 0;

    // "12 (7)": kept rows and effective count.
    QString countsText() const;
    // The statistics grid (fg2): 4 rows of 5 cells, labels in columns 0 and 3, values
    // rounded to four decimals as their exact values lie (a half to the even digit only
    // when exactly halfway) in columns 1 and 4, column 2 empty.
    QList<QVariantList> gridRows() const;
    // The quartiles as the grid shows them, which the box-plot marking reads.
    double shownQ1() const;
    double shownQ3() const;
};

enum class OutlierOutcome {
    Detected,
    NotEnoughObservations,  // fewer than four rows with both prices: the window closes
    NotEnoughData,          // no spread in the value list: the window keeps what it showed
};

struct OutlierRun {
    OutlierOutcome outcome = OutlierOutcome::Detected;
    OutlierOptions options;
    std::vector<OutlierRow> rows;
    std::vector<double> values;  // the value list the statistics read
    OutlierStatistics stats;
    // The threshold item selected after the run ("3S", "2S"); empty for the box plot,
    // whose threshold list is disabled.
    QString thresholdItem;
    OutlierMarks marks;  // of the rows, in order

    // The message box text of a failed run (no title, OK button); empty when detected.
    QString message() const;
};

// Runs the detection on a preview data set. An empty data set is Detected with no row.
OutlierRun FindOutliers(const QList<QVariantList>& dataSet, const OutlierOptions& options);

// The threshold of a list item: "1S", "2S", "3S" give 1, 2, 3; anything else nothing.
std::optional<int> thresholdOfItem(const QString& item);

// The threshold re-marking (frmStats.cmbS_Click) of the z-scores the grid now holds,
// empty where a row has none: |z| at or above the item's threshold is marked; no item
// marks nothing. The caption reads "Total number of possible outliers: " and the count.
OutlierMarks markByZScore(const std::vector<std::optional<double>>& z, const QString& thresholdItem);

// What one outlier window keeps: the data set of its last FindOutliers, on which every
// recalculation runs.
class OutlierSession {
public:
    // Keeps a copy of a non-empty data set and runs on it; an empty one changes nothing
    // and gives nothing.
    std::optional<OutlierRun> findOutliers(const QList<QVariantList>& dataSet, const OutlierOptions& options);
    // Runs again on the kept data set (cmdCalculate_Click); nothing before the first set.
    std::optional<OutlierRun> recalculate(const OutlierOptions& options) const;
    const QList<QVariantList>& dataSet() const { return dataSet_; }

private:
    QList<QVariantList> dataSet_;
};
