#include "engine/queries/data_status.h"

#include "engine/queries/query_support.h"
#include "engine/store/engine_host.h"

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

QueryResult DataStatusQueries::GetAvgPrice(const QList<QDate>& arrDates) const {
    const MonthList months = monthList(arrDates);
    return guarded("GetAvgPrice", [&] {
        return readRows({QStringLiteral("SELECT tblEst.EstSN, tblEst.EstSICcode, tblEst.GeographicCode, "
                                        "tblProd.[Code], tblProd.[Desc], tblProd.IsProd, tblProd.ProdSN, "
                                        "tblPrice.[Date], tblPrice.Value1, tblPrice.Value1_Flag "
                                        "FROM (tblEst INNER JOIN tblPrice ON tblEst.EstSN = tblPrice.EstSN) "
                                        "INNER JOIN tblProd ON tblProd.EstSN = tblPrice.EstSN "
                                        "AND tblProd.[Code] = tblPrice.[Code] "
                                        "WHERE ") +
                             dialect().monthKey(QStringLiteral("tblPrice.[Date]")) + QStringLiteral(" IN (") +
                             months.placeholders +
                             QStringLiteral(") AND tblEst.EstStatus = 5 "
                                            "ORDER BY tblProd.[Code], tblPrice.[Date], tblEst.GeographicCode, "
                                            "tblEst.EstSN"),
                         months.keys});
    });
}
