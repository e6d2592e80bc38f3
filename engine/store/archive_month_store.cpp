/*
 * Lists the distinct months that have stored report rows, oldest first; the query leaves out rows
 * without a Curr_Date, so no Null reaches toDate.
 */
#include "engine/store/archive_month_store.h"

QList<QDate> ArchiveMonthStore::ArchiveReportMonths() const {
    return guarded("getTRRDates", [&] {
        const QueryResult rows =
            readRows("SELECT DISTINCT Curr_Date FROM tblReport WHERE Curr_Date IS NOT NULL ORDER BY Curr_Date");
        QList<QDate> dates;
        for (int r = 0; r < rows.rowCount(); ++r)
            dates << toDate(rows.at(0, r));
        return dates;
    });
}
