#include "engine/compile/builder_common.h"

#include <QElapsedTimer>

namespace {
constexpr int kStepBatch = 256;

QString monthKey(const QString& month) { return monthToDate(month).toString(QStringLiteral("yyyy-MM")); }
}  // namespace

ChainMonths::ChainMonths(const CompileRequest& request)
    : base(monthKey(request.baseMonth)), prev(monthKey(request.prevMonth)), curr(monthKey(request.currMonth)),
      chained(request.chained), includeImputed(request.includeImputed) {}

void ChainMonths::place(const MonthlyPriceRow& record, PriceChainRow& row, bool placeBase) const {
    if (record.month.isEmpty())
        return;  // a product without any price
    if (!includeImputed && (!record.flag || record.flag->trimmed() == QLatin1String("Imputed")))
        return;
    if (placeBase && record.month == base) {
        row.base = record.avgPrice;
        row.baseFlag = record.flag;
    }
    if (record.month == prev) {
        row.prev = record.avgPrice;
        row.prevFlag = record.flag;
    }
    if (record.month == curr) {
        row.curr = record.avgPrice;
        row.currFlag = record.flag;
    }
}

void ChainMonths::placeByRegion(const MonthlyPriceRow& record, PriceChainRow& row) const {
    if (chained && !record.month.isEmpty() && record.month == base) {
        if (base == prev) {
            row.base = ChainCell(100.0);
        } else {
            row.base = record.avgPrice;
            row.baseFlag = record.flag;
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
    host_.setStatus(status());
    if (host_.cancelRequested())
        return false;
    progress_->setValue(index);
    return true;
}
