/*
 * Computes price relatives (current price over previous, times 100) for the deepest-level rows of
 * a data set, derives statistics from them or from their logarithms, and marks the extreme ones.
 * FindOutliers does a whole run in a fixed order: choose rows, build the value list, stop if
 * observations or spread are lacking, then compute statistics, scores and marks. Scores and marks
 * follow the order of the kept rows, but the value list can be shorter than they are. The session
 * keeps the raw data set, so a recalculation with other options starts from the input and not from
 * an earlier result.
 */
#include "engine/validation/outlier_detection.h"

#include "engine/queries/query_support.h"
#include "engine/store/cell_value.h"

#include <cmath>

namespace {

// The base of the log-normal method's logarithms, as the method has always used it.
constexpr double kLogBase = 2.718282;
const QString kImputed = QStringLiteral("Imputed");

// A row may be shorter than the fields read from it; a missing field comes back as a null value.
QVariant field(const QVariantList& row, int f) { return f < row.size() ? row.at(f) : QVariant(); }

std::optional<int> levelOf(const QVariantList& row) { return wholeNumber(field(row, 1)); }

// A price cell: nothing when empty or not a number.
std::optional<double> priceOf(const QVariant& cell) {
    bool ok = false;
    const double v = readNumber(cell, &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

double shown(double value) { return roundExactHalfEven(value, 4); }

}  // namespace

// The flag must match the text exactly, including case; an empty flag counts as not imputed.
bool OutlierRow::prevImputed() const { return prevFlag.toString() == kImputed; }
bool OutlierRow::currImputed() const { return currFlag.toString() == kImputed; }

QString OutlierStatistics::countsText() const { return QStringLiteral("%1 (%2)").arg(kept).arg(effective); }

double OutlierStatistics::shownQ1() const { return shown(q1); }
double OutlierStatistics::shownQ3() const { return shown(q3); }

QList<QVariantList> OutlierStatistics::gridRows() const {
    return {
        {QStringLiteral("No of Obs (Eff Obs)"), countsText(), QVariant(), QStringLiteral("Std Dev"), shown(sd)},
        {QStringLiteral("Minumum"), shown(min), QVariant(), QStringLiteral("Median"), shown(median)},
        {QStringLiteral("Maximum"), shown(max), QVariant(), QStringLiteral("Quartile 1"), shown(q1)},
        {QStringLiteral("Mean"), shown(mean), QVariant(), QStringLiteral("Quartile 3"), shown(q3)},
    };
}

QString OutlierRun::message() const {
    switch (outcome) {
    case OutlierOutcome::NotEnoughObservations:
        return QStringLiteral("There is not enough observation for detecting outliers!");
    case OutlierOutcome::NotEnoughData:
        return QStringLiteral("There is not enough data for statistical analysis. Outliers can not be detected.");
    case OutlierOutcome::Detected: break;
    }
    return {};
}

OutlierRun FindOutliers(const QList<QVariantList>& dataSet, const OutlierOptions& options) {
    OutlierRun run;
    run.options = options;
    if (dataSet.isEmpty())
        return run;

    // The deepest level present: the rows on which prices are observed.
    int largest = 0;
    for (const QVariantList& row : dataSet)
        if (const auto level = levelOf(row))
            largest = std::max(largest, *level);

    int emptyPrices = 0;
    int effective = 0;
    for (const QVariantList& row : dataSet) {
        // A row without a readable level compares unequal to every number, so it is skipped here
        // too.
        if (levelOf(row) != largest)
            continue;
        OutlierRow out;
        out.id = field(row, 0);
        out.code = field(row, 2);
        out.prev = field(row, 6);
        out.curr = field(row, 7);
        out.estSN = field(row, 8);
        out.prevFlag = field(row, 10);
        out.currFlag = field(row, 11);
        const auto prev = priceOf(out.prev);
        const auto curr = priceOf(out.curr);
        // A price of 0 is not an empty price: the row still counts as an observation below, but
        // gets no relative, which also keeps the division from a zero divisor. Prices 50 and 60
        // give 120.
        if (!prev || !curr)
            ++emptyPrices;
        else if (*prev != 0 && *curr != 0)
            out.stpr = *curr / *prev * 100;
        // With imputed prices included there is one value per row, 0 standing for a row without a
        // relative. Otherwise only the usable relatives enter, so positions in values no longer
        // match those in rows.
        if (options.includeImputed) {
            run.values.push_back(out.stpr.value_or(0.0));
        } else if (out.stpr && !out.prevImputed() && !out.currImputed()) {
            run.values.push_back(*out.stpr);
            ++effective;
        }
        run.rows.push_back(std::move(out));
    }
    run.stats.kept = int(run.rows.size());
    // Four rows with both prices are the least accepted: 10 kept rows of which 7 lack a price
    // leave 3 and end the run.
    if (run.stats.kept - emptyPrices <= 3) {
        run.outcome = OutlierOutcome::NotEnoughObservations;
        return run;
    }
    run.stats.effective = options.includeImputed ? run.stats.kept : effective;

    const bool logNormal = options.method == OutlierMethod::LogNormal;
    // The list is rebuilt with exactly one element per row, because the scoring loop below reads
    // it by row index. A 0 means the row takes no part, as with an unchanged price (relative 100);
    // a relative of 120 becomes about 4.79.
    if (logNormal) {
        run.values.clear();
        run.stats.effective = 0;
        for (const OutlierRow& r : run.rows) {
            const bool takesPart =
                r.stpr && *r.stpr != 100 && (options.includeImputed || (!r.prevImputed() && !r.currImputed()));
            const double element = takesPart ? std::log(*r.stpr) / std::log(kLogBase) : 0.0;
            if (takesPart)
                ++run.stats.effective;
            run.values.push_back(element);
        }
    }

    OutlierStatistics& s = run.stats;
    s.min = MinNonZero(run.values);
    s.max = MaxNonZero(run.values);
    // Without spread the standard deviation the scores divide by would be 0, so the run stops
    // before any score or mark is set.
    if (s.min == s.max) {
        run.outcome = OutlierOutcome::NotEnoughData;
        return run;
    }
    s.mean = MeanNonZero(run.values);
    s.sd = SampleStdDev(run.values);
    s.median = MedianNonZero(run.values);
    s.q1 = QuartileNonZero(run.values, 1);
    s.q3 = QuartileNonZero(run.values, 3);

    const double markAt = logNormal ? 2.0 : 3.0;
    for (size_t i = 0; i < run.rows.size(); ++i) {
        OutlierRow& r = run.rows[i];
        // Outside the log-normal method a row left out of the statistics as imputed is still
        // scored against them. With mean 105 and deviation 10, a relative of 140 scores 3.5 and is
        // marked.
        if (logNormal)
            r.z = run.values[i] != 0 ? (run.values[i] - s.mean) / s.sd : 0.0;
        else if (r.stpr)
            r.z = (*r.stpr - s.mean) / s.sd;
        r.mark = r.z && std::abs(*r.z) >= markAt ? 1 : 0;
    }

    std::vector<std::optional<double>> column;
    column.reserve(run.rows.size());
    if (options.method == OutlierMethod::BoxPlot) {
        for (const OutlierRow& r : run.rows)
            column.push_back(r.stpr);
        // The rounded quartiles are passed so that the marks agree with the figures in the
        // statistics grid.
        run.marks = MarkBoxPlotOutliers(column, s.shownQ1(), s.shownQ3());
    } else {
        for (const OutlierRow& r : run.rows)
            column.push_back(r.z);
        // The item has to name the same limit as markAt, or these marks would differ from each
        // row's own mark.
        run.thresholdItem = logNormal ? QStringLiteral("2S") : QStringLiteral("3S");
        run.marks = markByZScore(column, run.thresholdItem);
    }
    return run;
}

std::optional<int> thresholdOfItem(const QString& item) {
    if (item == QLatin1String("1S"))
        return 1;
    if (item == QLatin1String("2S"))
        return 2;
    if (item == QLatin1String("3S"))
        return 3;
    return std::nullopt;
}

OutlierMarks markByZScore(const std::vector<std::optional<double>>& z, const QString& thresholdItem) {
    const std::optional<int> threshold = thresholdOfItem(thresholdItem);
    OutlierMarks out;
    out.marks.reserve(z.size());
    for (const std::optional<double>& value : z) {
        // An unknown item or a missing score leaves the row unmarked but still adds an entry, so
        // marks keep the positions of the scores.
        const bool marked = threshold && value && std::abs(*value) >= *threshold;
        out.marks.push_back(marked ? OutlierMark::Extreme : OutlierMark::None);
        out.count += marked ? 1 : 0;
    }
    out.caption = QStringLiteral("Total number of possible outliers: ") + QString::number(out.count);
    return out;
}

std::optional<OutlierRun> OutlierSession::findOutliers(const QList<QVariantList>& dataSet,
                                                       const OutlierOptions& options) {
    if (dataSet.isEmpty())
        return std::nullopt;
    // The data set is replaced before the run, so it stays available to recalculate even when this
    // run ends without enough data.
    dataSet_ = dataSet;
    return FindOutliers(dataSet_, options);
}

std::optional<OutlierRun> OutlierSession::recalculate(const OutlierOptions& options) const {
    if (dataSet_.isEmpty())
        return std::nullopt;
    return FindOutliers(dataSet_, options);
}
