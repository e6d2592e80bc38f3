#include "engine/queries/data_status.h"

#include "engine/queries/query_support.h"
#include "engine/store/engine_host.h"

#include <QSqlRecord>

QueryResult DataStatusQueries::getEstDates() const {
    return guarded("getEstDates", [&] {
        QueryResult rows = readRows(QStringLiteral(
            "SELECT DISTINCT tblEst.EstSN, tblEst.EstName, tblEst.EstID, tblPrice.[Date], tblPrice.Value1, "
            "tblEst.EstStatus, tblEst.EstSICcode, tblEst.Dist "
            "FROM (tblEst INNER JOIN tblPrice ON tblEst.EstSN = tblPrice.EstSN) "
            "INNER JOIN tblProd ON tblProd.[Code] = tblPrice.[Code] AND tblProd.EstSN = tblPrice.EstSN "
            "WHERE tblProd.IsProd = FALSE "
            "ORDER BY tblEst.EstSN, tblPrice.[Date], tblPrice.Value1"));
        for (int r = 0; r < rows.rowCount(); ++r)
            host().yield();
        return rows;
    });
}

std::optional<QueryResult> DataStatusQueries::getVarietyPricedEsts(const std::function<void()>& whileWaiting) const {
    return guarded("getVarietyPricedEsts", [&] {
        return readRowsBeside(
            "SELECT e.EstSN, e.EstName, e.EstID, e.EstStatus, e.EstSICcode, e.Dist FROM tblEst e "
            "WHERE EXISTS (SELECT 1 FROM tblPrice r INNER JOIN tblProd p ON p.EstSN = r.EstSN AND p.[Code] = r.[Code] "
            "WHERE r.EstSN = e.EstSN AND p.IsProd = FALSE) "
            "ORDER BY e.EstSN",
            false, whileWaiting);
    });
}

std::optional<QueryResult> DataStatusQueries::getEstMonthStatus(const QList<QDate>& months) const {
    if (months.isEmpty())
        throw invalidArgumentError();
    return guarded("getEstMonthStatus", [&] {
        // Each month as a range of dates, so the date index serves and a stored time of
        // day cannot move a price out of its month.
        QStringList ranges;
        QVariantList params;
        for (const QDate& month : months) {
            const QDate first(month.year(), month.month(), 1);
            ranges << QStringLiteral("(r.[Date] >= ? AND r.[Date] < ?)");
            params << first << first.addMonths(1);
        }
        const QString key = dialect().monthKey(QStringLiteral("r.[Date]"));
        return readRowsBeside({QStringLiteral("SELECT r.EstSN, %1 AS MonthKey, "
                                              "MAX(CASE WHEN r.Value1 = 0 THEN 2 ELSE 1 END) AS Status "
                                              "FROM tblPrice r INNER JOIN tblProd p "
                                              "ON p.EstSN = r.EstSN AND p.[Code] = r.[Code] "
                                              "WHERE p.IsProd = FALSE AND r.Value1 IS NOT NULL AND (%2) "
                                              "GROUP BY r.EstSN, %1 ORDER BY r.EstSN, %1")
                                   .arg(key, ranges.join(QStringLiteral(" OR "))),
                               params});
    });
}

SqlStatement DataStatusQueries::avgPriceStatement(const QList<QDate>& arrDates) const {
    const MonthList months = monthList(arrDates);
    return {QStringLiteral("SELECT tblEst.EstSN, tblEst.EstSICcode, tblEst.GeographicCode, "
                           "tblProd.[Code], tblProd.[Desc], tblProd.IsProd, tblProd.ProdSN, "
                           "tblPrice.[Date], tblPrice.Value1, tblPrice.Value1_Flag "
                           "FROM (tblEst INNER JOIN tblPrice ON tblEst.EstSN = tblPrice.EstSN) "
                           "INNER JOIN tblProd ON tblProd.EstSN = tblPrice.EstSN "
                           "AND tblProd.[Code] = tblPrice.[Code] "
                           "WHERE ") +
                dialect().monthKey(QStringLiteral("tblPrice.[Date]")) + QStringLiteral(" IN (") + months.placeholders +
                QStringLiteral(") AND tblEst.EstStatus = 5 "
                               "ORDER BY tblProd.[Code], tblPrice.[Date], tblEst.GeographicCode, "
                               "tblEst.EstSN"),
            months.keys};
}

AveragePriceRow AveragePriceRow::read(std::span<const QVariant> fields) {
    const auto field = [&](size_t f) { return f < fields.size() ? fields[f] : QVariant(); };
    return {field(0), field(1), field(2), field(3), field(4), field(5), field(6), field(7), field(8), field(9)};
}

QueryResult DataStatusQueries::GetAvgPrice(const QList<QDate>& arrDates) const {
    const SqlStatement statement = avgPriceStatement(arrDates);
    return guarded("GetAvgPrice", [&] { return readRows(statement); });
}

bool DataStatusQueries::eachAvgPrice(const QList<QDate>& arrDates,
                                     const std::function<bool(const QVariantList&)>& row) const {
    const SqlStatement statement = avgPriceStatement(arrDates);
    return guarded("GetAvgPrice", [&] {
        bool any = false;
        QVariantList fields;
        const bool read = eachRowBeside(statement, [&](const QSqlQuery& rs) {
            any = true;
            fields.resize(rs.record().count());
            for (qsizetype f = 0; f < fields.size(); ++f)
                fields[f] = rs.value(int(f));
            return row(fields);
        });
        return read && any;
    });
}
