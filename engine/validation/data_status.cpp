#include "engine/validation/data_status.h"

#include "engine/queries/data_status.h"
#include "engine/store/engine_host.h"
#include "engine/store/late_progress.h"
#include "engine/store/stepped_work.h"

#include <QHash>

namespace {

// Fields of the outlets getDataStatusReads gives.
enum { FEstSN = 0, FEstName = 1, FEstID = 2, FEstStatus = 3, FEstSICcode = 4, FDist = 5 };

QDate firstOfMonth(const QDate& d) { return QDate(d.year(), d.month(), 1); }

// 2 outranks 1 outranks 0: a 0 anywhere in the month makes it partially ready.
MonthStatus combined(MonthStatus a, MonthStatus b) {
    return (a == MonthStatus::PartiallyReady || b == MonthStatus::PartiallyReady) ? MonthStatus::PartiallyReady
           : (a == MonthStatus::Ready || b == MonthStatus::Ready)                 ? MonthStatus::Ready
                                                                                  : MonthStatus::NotReady;
}

}  // namespace

DataStatusPeriod::DataStatusPeriod(const QDate& base, const QDate& curr)
    : base(firstOfMonth(base)), curr(firstOfMonth(curr)), prev(firstOfMonth(curr).addMonths(-1)) {}

QStringList DataStatusPeriod::headings() const { return {dateToMonth(base), dateToMonth(curr), dateToMonth(prev)}; }

std::vector<DataStatusRow> GetDataStatus(const QueryResult& outlets, const QueryResult& monthStatus,
                                         const DataStatusPeriod& period) {
    std::vector<DataStatusRow> rows;
    if (outlets.isEmpty())
        return rows;
    // Status by outlet and month key ("yyyy-MM").
    QHash<QPair<qlonglong, QString>, MonthStatus> statusOf;
    if (!monthStatus.isEmpty())
        for (int r = 0; r < monthStatus.rowCount(); ++r)
            statusOf.insert({monthStatus.cell(r, 0).toLongLong(), monthStatus.cell(r, 1).toString()},
                            MonthStatus(monthStatus.cell(r, 2).toInt()));
    const QString baseKey = period.base.toString(QStringLiteral("yyyy-MM"));
    const QString currKey = period.curr.toString(QStringLiteral("yyyy-MM"));
    const QString prevKey = period.prev.toString(QStringLiteral("yyyy-MM"));

    QString lastStarted;   // the outlet ID of the last row started
    bool runOpen = false;  // the outlet just before shares the last row's ID
    for (int r = 0; r < outlets.rowCount(); ++r) {
        const QVariant& id = outlets.cell(r, FEstID);
        if (id.isNull()) {
            runOpen = false;  // its prices are nobody's: the run of the row before ends here
            continue;
        }
        const QString idText = id.toString();
        const qlonglong estSN = outlets.cell(r, FEstSN).toLongLong();
        auto month = [&](const QString& key) { return statusOf.value({estSN, key}, MonthStatus::NotReady); };
        if (idText != lastStarted) {
            lastStarted = idText;
            runOpen = true;
            rows.push_back({id, outlets.cell(r, FEstStatus), outlets.cell(r, FEstSICcode), outlets.cell(r, FDist),
                            outlets.cell(r, FEstName), month(baseKey), month(currKey), month(prevKey),
                            outlets.cell(r, FEstSN)});
        } else if (runOpen) {
            DataStatusRow& row = rows.back();
            row.base = combined(row.base, month(baseKey));
            row.curr = combined(row.curr, month(currKey));
            row.prev = combined(row.prev, month(prevKey));
        }
    }
    return rows;
}

DataStatusLoad LoadDataStatus(const DataStatusQueries& engine, const DataStatusPeriod& period) {
    DataStatusLoad load;
    engine.host().setCancel(false);  // a display closed in an earlier run stops no read of this one
    // Both reads run at once beside the event loop; the progress display opens when they
    // take a while, and a close stops them.
    LateProgress late(engine.host(), QStringLiteral("Data Status Indicator"),
                      QStringLiteral("Checking data status from database, please wait..."));
    const auto read = engine.getDataStatusReads({period.base, period.curr, period.prev}, [&late] { late.poke(); });
    if (!read) {
        load.cancelled = true;
        return load;
    }
    if (read->outlets.isEmpty()) {
        load.noPriceData = true;
        return load;
    }
    const auto progress = late.take();
    progress->setRange(0, read->outlets.rowCount() - 1);
    // A national register's rows are put together beside the event loop.
    load.rows = whileStepping(engine.host(), [&] { return GetDataStatus(read->outlets, read->statuses, period); });
    progress->setValue(read->outlets.rowCount() - 1);
    return load;
}

QString noPriceDataMessage() { return QStringLiteral("Price data is not available! Please input price data!"); }
