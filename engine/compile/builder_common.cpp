/*
 * Holds what index builds share: sorting monthly prices into the base, previous and current cells
 * of a chain row, reading those prices with timing, and running the loop over the records.
 * ChainMonths turns months into whole numbers once and compares each record with them. BuildLoop
 * opens the progress display when constructed; run then hands whileStepping the loop and a second
 * function that shows the progress and answers whether to stop. The two share the index reached.
 */
#include "engine/compile/builder_common.h"

#include "engine/store/stepped_work.h"

#include <QElapsedTimer>
#include <atomic>

namespace {
constexpr int kStepBatch = 256;
constexpr int kShowPaceMs = 40;

// Counts months from year 0, so that equal months give equal numbers: March 2024 is 2024 * 12 + 3
// - 1 = 24290.
int monthKey(const QString& month) {
    const QDate d = monthToDate(month);
    return d.year() * 12 + d.month() - 1;
}
}  // namespace

ChainMonths::ChainMonths(const CompileRequest& request)
    : base(monthKey(request.baseMonth)), prev(monthKey(request.prevMonth)), curr(monthKey(request.currMonth)),
      chained(request.chained), includeImputed(request.includeImputed) {}

void ChainMonths::place(const MonthlyPriceRow& record, PriceChainRow& row, bool placeBase) const {
    const int month = record.monthNumber();
    if (month < 0)
        return;  // a product without any price
    const FlagText flag = record.flag();
    // Without imputed prices, a record with no flag is left out as well.
    if (!includeImputed && (!flag || flag->trimmed() == QLatin1String("Imputed")))
        return;
    // Three separate tests, since months may coincide and one record then fills several cells.
    if (placeBase && month == base) {
        row.base = record.avgPrice();
        row.baseFlag = flag;
    }
    if (month == prev) {
        row.prev = record.avgPrice();
        row.prevFlag = flag;
    }
    if (month == curr) {
        row.curr = record.avgPrice();
        row.currFlag = flag;
    }
}

// A chained base is set before place applies its filter, so an imputed base price counts here even
// when imputed prices are excluded. Where base and previous month are the same, the base is 100
// without a flag. place is then told to leave the base alone.
void ChainMonths::placeByRegion(const MonthlyPriceRow& record, PriceChainRow& row) const {
    if (chained && record.monthNumber() >= 0 && record.monthNumber() == base) {
        if (base == prev) {
            row.base = ChainCell(100.0);
        } else {
            row.base = record.avgPrice();
            row.baseFlag = record.flag();
        }
    }
    place(record, row, !chained);
}

MonthlyPriceRows readBuildPrices(BuildStats& stats, const CompileRequest& request,
                                 const std::function<MonthlyPriceRows(const QList<QDate>&)>& query) {
    QElapsedTimer clock;
    clock.start();
    MonthlyPriceRows records =
        query({monthToDate(request.baseMonth), monthToDate(request.prevMonth), monthToDate(request.currMonth)});
    GiveBackFreedMemory();  // what the read kept only while it assembled the rows
    stats.querySeconds = clock.nsecsElapsed() / 1e9;
    stats.priceRows = int(records.size());
    return records;
}

BuildLoop::BuildLoop(EngineHost& host, const QString& caption, const QString& text, int records)
    : host_(host), records_(records) {
    progress_ = host_.openProgress(caption, text);
    host_.setCancel(false);  // a new progress display clears the flag
    progress_->setRange(0, records - 1);
}

bool BuildLoop::run(const std::function<bool(int)>& body, const std::function<QString(int)>& status, bool stoppable) {
    // Relaxed order is enough: the index only feeds the display, and no other data is read on the
    // strength of it.
    std::atomic<int> reached{0};
    QElapsedTimer shown;  // since the status and the bar were last shown
    int shownIndex = -1;
    return whileStepping(
        host_, kStepBatch,
        [&](WorkSteps& steps) {
            for (int i = 0; i < records_ && !steps.stopped(); ++i) {
                reached.store(i, std::memory_order_relaxed);
                // A body answering false ends the loop early, without counting that record as a
                // step.
                if (!body(i))
                    return;
                steps.step();
            }
        },
        [&] {
            // The status text and the bar at a pace, the first turn's at once: each new
            // text and bar repaints, and a national build has thousands of batches.
            const int index = reached.load(std::memory_order_relaxed);
            if (records_ > 0 && index != shownIndex && (!shown.isValid() || shown.elapsed() >= kShowPaceMs)) {
                host_.setStatus(status(index));
                shown.start();
                shownIndex = index;
                if (!host_.cancelRequested())
                    progress_->setValue(index);
            }
            // Unless stoppable, a cancel request does not end the loop.
            return stoppable && host_.cancelRequested();
        });
}
