#include "engine/store/archive_month_store.h"

QList<QDate> ArchiveMonthStore::ArchivePriceMonths() const {
    return guarded("getPriceDates", [&] {
        return distinctDates({QStringLiteral("SELECT DISTINCT [Date] FROM tblPrice WHERE [Date] <> ? ORDER BY [Date]"),
                              {QDate(1900, 1, 1)}});
    });
}

QList<QDate> ArchiveMonthStore::ArchiveReportMonths() const {
    return guarded("getTRRDates", [&] {
        return distinctDates("SELECT DISTINCT Curr_Date FROM tblReport WHERE Curr_Date IS NOT NULL ORDER BY Curr_Date");
    });
}

QList<QDate> ArchiveMonthStore::distinctDates(const SqlStatement& statement) const {
    const QueryResult rows = readRows(statement);
    QList<QDate> dates;
    for (int r = 0; r < rows.rowCount(); ++r)
        dates << toDate(rows.at(0, r));
    return dates;
}
