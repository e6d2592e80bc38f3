#include "engine/compile/builder_common.h"

#include <QElapsedTimer>

namespace {
constexpr int kStepBatch = 256;
constexpr int kShowPaceMs = 40;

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
    if (!includeImputed && (!flag || flag->trimmed() == QLatin1String("Imputed")))
        return;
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

BuildLoop::BuildLoop(EngineHost& host, const QString& caption, const QString& text, int records) : host_(host) {
    progress_ = host_.openProgress(caption, text);
    host_.setCancel(false);  // a new progress display clears the flag
    progress_->setRange(0, records - 1);
}

bool BuildLoop::step(int index, const std::function<QString()>& status) {
    if (index % kStepBatch != 0)
        return true;
    host_.yield();
    // The status text and the bar at a pace, the first batch's at once: each new text
    // and bar repaints, and a national build has thousands of batches.
    const bool shown = index == 0 || !shown_.isValid() || shown_.elapsed() >= kShowPaceMs;
    if (shown) {
        host_.setStatus(status());
        shown_.start();
    }
    if (host_.cancelRequested())
        return false;
    if (shown)
        progress_->setValue(index);
    return true;
}
