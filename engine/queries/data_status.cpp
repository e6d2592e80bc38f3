/*
 * Builds and runs the price queries over tblEst, tblPrice and tblProd. The two private statement
 * builders turn a month list into a condition with its bounds through monthRanges, and the public
 * methods run the result inside guarded. Small results come back whole through readRows, the
 * status pair through readRowsBeside, and average prices either whole or row by row from one
 * shared statement, so both forms agree in columns and order.
 */
#include "engine/queries/data_status.h"

#include "engine/queries/query_support.h"
#include "engine/store/engine_host.h"

#include <QSqlRecord>

// The join to tblProd needs both code and outlet to match, since a code can stand under several
// outlets. Rows with a Null Value1 stay in, unlike in monthStatusStatement.
QueryResult DataStatusQueries::getEstDates() const {
    return guarded("getEstDates", [&] {
        return readRows(QStringLiteral(
            "SELECT DISTINCT tblEst.EstSN, tblEst.EstName, tblEst.EstID, tblPrice.[Date], tblPrice.Value1, "
            "tblEst.EstStatus, tblEst.EstSICcode, tblEst.Dist "
            "FROM (tblEst INNER JOIN tblPrice ON tblEst.EstSN = tblPrice.EstSN) "
            "INNER JOIN tblProd ON tblProd.[Code] = tblPrice.[Code] AND tblProd.EstSN = tblPrice.EstSN "
            "WHERE tblProd.IsProd = FALSE "
            "ORDER BY tblEst.EstSN, tblPrice.[Date], tblPrice.Value1"));
    });
}

std::optional<DataStatusQueries::StatusReads>
DataStatusQueries::getDataStatusReads(const QList<QDate>& months, const std::function<void()>& whileWaiting) const {
    const SqlStatement statuses = monthStatusStatement(months);
    // EXISTS yields one row per outlet however many prices it has. It does not look at the months,
    // so an outlet priced only in other months is listed here and has no row in the statuses.
    const SqlStatement outlets(
        "SELECT e.EstSN, e.EstName, e.EstID, e.EstStatus, e.EstSICcode, e.Dist FROM tblEst e "
        "WHERE EXISTS (SELECT 1 FROM tblPrice r INNER JOIN tblProd p ON p.EstSN = r.EstSN AND p.[Code] = r.[Code] "
        "WHERE r.EstSN = e.EstSN AND p.IsProd = FALSE) "
        "ORDER BY e.EstSN");
    return guarded("getDataStatusReads", [&]() -> std::optional<StatusReads> {
        // The results are taken by position below: outlets first, statuses second. Changing the
        // order of this list would swap the two members of StatusReads.
        std::optional<QList<QueryResult>> read =
            readRowsBeside(QList<SqlStatement>{outlets, statuses}, false, whileWaiting);
        if (!read)
            return std::nullopt;
        return StatusReads{std::move((*read)[0]), std::move((*read)[1])};
    });
}

// The month condition is applied inside pr, where the column is plain [Date], while the month key
// is built outside it and so needs pr.[Date]. MAX lets one zero price decide the month: prices
// 12.5, 0 and 8 map to 1, 2 and 1, giving status 2. Null prices are dropped first, as the CASE
// would otherwise count them as 1.
SqlStatement DataStatusQueries::monthStatusStatement(const QList<QDate>& months) const {
    const MonthRanges ranges = monthRanges(QStringLiteral("[Date]"), months);
    const QString key = dialect().monthKey(QStringLiteral("pr.[Date]"));
    return {QStringLiteral("WITH pr AS %1 (SELECT EstSN, [Code], [Date], Value1 FROM tblPrice "
                           "WHERE Value1 IS NOT NULL AND (%2)) "
                           "SELECT pr.EstSN, %3 AS MonthKey, MAX(CASE WHEN pr.Value1 = 0 THEN 2 ELSE 1 END) AS Status "
                           "FROM pr INNER JOIN tblProd p ON p.EstSN = pr.EstSN AND p.[Code] = pr.[Code] "
                           "WHERE p.IsProd = FALSE GROUP BY pr.EstSN, %3 ORDER BY pr.EstSN, %3")
                .arg(dialect().readOnceFirst(), ranges.condition, key),
            ranges.bounds};
}

// The order of the selected columns is a contract with AveragePriceRow::read, which takes them by
// position. Null prices are kept here.
SqlStatement DataStatusQueries::avgPriceStatement(const QList<QDate>& arrDates) const {
    const MonthRanges ranges = monthRanges(QStringLiteral("[Date]"), arrDates);
    return {QStringLiteral("WITH pr AS %1 (SELECT EstSN, [Code], [Date], Value1, Value1_Flag FROM tblPrice "
                           "WHERE %2) "
                           "SELECT tblEst.EstSN, tblEst.EstSICcode, tblEst.GeographicCode, "
                           "tblProd.[Code], tblProd.[Desc], tblProd.IsProd, tblProd.ProdSN, "
                           "pr.[Date], pr.Value1, pr.Value1_Flag "
                           "FROM (tblEst INNER JOIN pr ON tblEst.EstSN = pr.EstSN) "
                           "INNER JOIN tblProd ON tblProd.EstSN = pr.EstSN AND tblProd.[Code] = pr.[Code] "
                           "WHERE tblEst.EstStatus = 5 "
                           "ORDER BY tblProd.[Code], pr.[Date], tblEst.GeographicCode, tblEst.EstSN")
                .arg(dialect().readOnceFirst(), ranges.condition),
            ranges.bounds};
}

// A span shorter than ten fields is not read past its end: with eight fields, Value1 and
// Value1_Flag come out invalid.
AveragePriceRow AveragePriceRow::read(std::span<const QVariant> fields) {
    const auto field = [&](size_t f) { return f < fields.size() ? fields[f] : QVariant(); };
    return {field(0), field(1), field(2), field(3), field(4), field(5), field(6), field(7), field(8), field(9)};
}

QueryResult DataStatusQueries::GetAvgPrice(const QList<QDate>& arrDates) const {
    const SqlStatement statement = avgPriceStatement(arrDates);
    return guarded("GetAvgPrice", [&] { return readRows(statement); });
}

// Uses the same name for guarded as GetAvgPrice, so the two are not told apart by it.
bool DataStatusQueries::eachAvgPrice(const QList<QDate>& arrDates,
                                     const std::function<bool(const QVariantList&)>& row) const {
    const SqlStatement statement = avgPriceStatement(arrDates);
    return guarded("GetAvgPrice", [&] {
        bool any = false;
        // One list is refilled for every row. A callback that wants to keep a row must copy the
        // list, because a reference to it would show the next row's values.
        QVariantList fields;
        const bool read = eachRowBeside(statement, [&](const QSqlQuery& rs) {
            if (!any)  // a record is made anew at each call: counted once
                fields.resize(rs.record().count());
            any = true;
            for (qsizetype f = 0; f < fields.size(); ++f)
                fields[f] = rs.value(int(f));
            return row(fields);
        });
        // A read that went through without meeting a row still answers false, because any was
        // never set.
        return read && any;
    });
}
