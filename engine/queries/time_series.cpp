/*
 * Reads stored report rows by month, method and formula, and prices by code and year. GetTSR and
 * ReadTSR share one WHERE clause through storedRowsStatement and differ in the fields, the order
 * and the way rows reach the caller: GetTSR returns a sorted, distinct result, while ReadTSR hands
 * rows on one by one as they are read beside the calling code. Both refuse an empty month list
 * before anything is read.
 */
#include "engine/queries/time_series.h"

#include "engine/queries/query_support.h"
#include "engine/store/engine_host.h"
#include "engine/store/native_sql.h"

// The query does not filter out rows without a Curr_Date, so one such row makes the whole call
// fail with the invalid-use-of-Null error instead of being skipped.
QList<QDate> TimeSeriesQueries::getTSRDates() const {
    return guarded("getTRRDates", [&] {
        const QueryResult rows =
            readRows("SELECT DISTINCT tblReport.Curr_Date FROM tblReport ORDER BY tblReport.Curr_Date");
        QList<QDate> dates;
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QDate date = toDate(rows.cell(r, 0));
            if (!date.isValid())
                throw AppError(ErrorNumber::InvalidUseOfNull, QStringLiteral("Invalid use of Null"));
            dates << date;
        }
        return dates;
    });
}

namespace {

// The rows of the months, method and formula; what is read and in what order is the
// caller's.
SqlStatement storedRowsStatement(const SqlDialect& dialect, const QString& select, const QString& order,
                                 const QList<QDate>& arrDates, int compileMethod, int ImputeFormula) {
    if (arrDates.isEmpty())
        throw invalidArgumentError();
    // inMonths gives the condition and the values to bind for it as a pair; they have to be used
    // together.
    const auto [inMonths, bounds] = dialect.inMonths(QStringLiteral("tblReport.Curr_Date"), arrDates);
    // The bound values follow the question marks from left to right: the months first, then the
    // method, then the formula. A condition added to the text needs its value at the same place in
    // this list. The order text comes last and carries no values.
    return {select + QStringLiteral(" FROM tblReport WHERE ") + inMonths +
                QStringLiteral(" AND tblReport.CompileMethod = ? AND tblReport.ImputeFormula = ?") + order,
            bounds + QVariantList{compileMethod, ImputeFormula}};
}

}  // namespace

QueryResult TimeSeriesQueries::GetTSR(const QList<QDate>& arrDates, int compileMethod, int ImputeFormula) const {
    return guarded("GetTSR", [&] {
        // Computer_Name is the nineteenth field, index 18, which the loop below empties by number.
        // A field added or moved before it must change that index too, or another field would be
        // emptied and the name handed on. The ORDER BY fields are all in the SELECT list, as
        // DISTINCT requires on many databases.
        QueryResult rows = readRows(storedRowsStatement(
            dialect(),
            QStringLiteral("SELECT DISTINCT tblReport.EstSN, tblReport.Curr_Date, tblReport.Prev_Date, "
                           "tblReport.Base_Date, tblReport.CompileMethod, tblReport.ImputeFormula, tblReport.ISIC, "
                           "tblReport.Digit, tblReport.[Code], tblReport.[Description], STPR, STPR_Flag, DIZ, "
                           "PPI_Flag, UpdateWeight, UpdateWeight_Flag, Report_Date, Report_By, Computer_Name"),
            QStringLiteral(" ORDER BY tblReport.ISIC, tblReport.[Code], tblReport.Curr_Date"), arrDates, compileMethod,
            ImputeFormula));
        // The computer's name is read with the rows but not handed on.
        for (int r = 0; r < rows.rowCount(); ++r)
            rows.cell(r, 18) = QVariant();
        return rows;
    });
}

namespace {

// The stored rows' fields as ReadTSR hands them: the chosen value and its flag only.
SqlStatement readStatement(const SqlDialect& dialect, const QList<QDate>& arrDates, int compileMethod,
                           int ImputeFormula, SeriesContents contents) {
    // Whichever contents is chosen, the value lands in field 6, its flag in field 7 and
    // Report_Date in field 8, so a reader of the rows can use fixed positions. Contents other than
    // the two tested here fall to the index, DIZ.
    const QString value = contents == SeriesContents::ShortTermRelative ? QStringLiteral("STPR, STPR_Flag")
                          : contents == SeriesContents::UpdatedWeight
                              ? QStringLiteral("UpdateWeight, UpdateWeight_Flag")
                              : QStringLiteral("DIZ, PPI_Flag");
    // Sorting millions of rows costs the database more than the reading: the caller
    // puts them in order.
    return storedRowsStatement(dialect,
                               QStringLiteral("SELECT tblReport.EstSN, tblReport.Curr_Date, tblReport.ISIC, "
                                              "tblReport.Digit, tblReport.[Code], tblReport.[Description], ") +
                                   value + QStringLiteral(", Report_Date"),
                               QString(), arrDates, compileMethod, ImputeFormula);
}

// The batch given to the side read. A larger number means fewer turns of the event loop and a
// longer wait before turned can stop the read.
constexpr int kRowsPerTurn = 4096;

}  // namespace

// A stopped read returns -1 even when some rows have already gone to row, so 0 means a complete
// read that found nothing. The caller must be ready to drop what it has built from a partial read.
int TimeSeriesQueries::ReadTSR(const QList<QDate>& arrDates, int compileMethod, int ImputeFormula,
                               SeriesContents contents, const std::function<void(const NativeRow&)>& row,
                               const std::function<void()>& after, const std::function<bool()>& turned) const {
    return guarded("GetTSR", [&] {
        const SqlStatement statement = readStatement(dialect(), arrDates, compileMethod, ImputeFormula, contents);
        int count = 0;
        const bool whole = eachNativeRowBeside(
            statement, kRowsPerTurn,
            [&](const NativeRow& r) {
                ++count;
                row(r);
            },
            after, turned);
        return whole ? count : -1;
    });
}

// The year is trimmed and must be a whole number, otherwise no query is run. The code is bound
// just as given, blanks included.
QueryResult TimeSeriesQueries::GetPriceForComparison(const QString& strProdCode, const QString& strYearDate) const {
    bool isYear = false;
    const int year = strYearDate.trimmed().toInt(&isYear);
    if (!isYear)
        return {};
    // tblProd is joined on both outlet and code, so a price meets the product entry of its own
    // outlet and not the same code in another one.
    return readRows({QStringLiteral("SELECT tblEst.EstSN, tblEst.EstName, tblProd.[Code], tblProd.[Desc], "
                                    "tblPrice.[Date], tblPrice.Value1, tblPrice.Value1_Flag "
                                    "FROM (tblEst INNER JOIN tblPrice ON tblEst.EstSN = tblPrice.EstSN) "
                                    "INNER JOIN tblProd ON tblProd.EstSN = tblPrice.EstSN "
                                    "AND tblProd.[Code] = tblPrice.[Code] WHERE tblProd.[Code] = ? AND ") +
                         dialect().yearOf(QStringLiteral("tblPrice.[Date]")) +
                         QStringLiteral(" = ? ORDER BY tblEst.EstSN, tblPrice.[Date]"),
                     {strProdCode, year}});
}
