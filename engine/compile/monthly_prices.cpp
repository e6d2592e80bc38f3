#include "engine/compile/monthly_prices.h"

#include "engine/store/engine_host.h"

#include <QSqlQuery>

struct MonthlyPrices::Selection {
    QString areaColumn;           // empty: the argument's text goes into field 1
    QString areaText;
    QString condition;            // extra WHERE condition, bound values below
    QVariantList params;
    bool regionFirst = false;
    bool withEstName = true;
    bool yieldPerBatch = false;
};

namespace {

constexpr int kYieldBatch = 512;

bool isAll(const QString& text) { return text.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0; }

ChainCell cellOf(const QVariant& v) {
    if (v.isNull())
        return ChainCell::null();
    return ChainCell(v.toDouble());
}

}  // namespace

MonthlyPriceRows MonthlyPrices::readMonthlyPrices(const Selection& selection, const QList<QDate>& months) const {
    // The month condition belongs to the join: a WHERE would drop the products that
    // have no price in those months.
    QString monthJoin;
    QVariantList params;
    QList<QDate> firstDays;
    for (const QDate& m : months) {
        const QDate first(m.year(), m.month(), 1);
        if (!firstDays.contains(first))
            firstDays << first;
    }
    QStringList ranges;
    for (const QDate& first : firstDays) {
        ranges << QStringLiteral("(pr.[Date] >= ? AND pr.[Date] < ?)");
        params << first << first.addMonths(1);
    }
    if (!ranges.isEmpty())
        monthJoin = QStringLiteral(" AND (") + ranges.join(QStringLiteral(" OR ")) + QLatin1Char(')');

    const QString month = dialect().monthKey(QStringLiteral("pr.[Date]"));
    const QString area = selection.areaColumn.isEmpty() ? QStringLiteral("NULL") : selection.areaColumn;
    QString text = QStringLiteral(
        "SELECT e.EstSN, %1 AS Area, p.[Code], p.IsProd, %2 AS PriceMonth, w.Weight, w.Share, "
        "AVG(pr.Value1) AS AvgValue1, p.[Desc], e.EstID, e.EstName, pr.Value1_Flag "
        "FROM tblEst e "
        "INNER JOIN tblProd p ON e.EstSN = p.EstSN "
        "LEFT JOIN tblPrice pr ON p.[Code] = pr.[Code] AND p.EstSN = pr.EstSN%3 "
        "INNER JOIN tblProdWeight w ON p.[Code] = w.[Code] AND p.EstSN = w.EstSN "
        "WHERE e.EstStatus = 5 AND p.Excl_imputation = FALSE%4 "
        "GROUP BY e.EstSN, %6p.[Code], p.IsProd, %2, w.Weight, w.Share, pr.Value1_Flag, p.[Desc], "
        "e.EstID, e.EstName "
        "ORDER BY %5e.EstSN, p.[Code], CASE WHEN %2 IS NULL THEN 0 ELSE 1 END, %2, "
        "CASE WHEN pr.Value1_Flag IS NULL THEN 0 ELSE 1 END, pr.Value1_Flag, w.Weight, w.Share")
                       .arg(area, month, monthJoin,
                            selection.condition.isEmpty() ? QString() : QStringLiteral(" AND ") + selection.condition,
                            selection.regionFirst ? area + QStringLiteral(", ") : QString(),
                            selection.areaColumn.isEmpty() ? QString() : area + QStringLiteral(", "));
    params += selection.params;

    QSqlQuery rs;
    DataReader(SqlStatement(text, params), rs);
    MonthlyPriceRows rows;
    int count = 0;
    while (rs.next()) {
        if (selection.yieldPerBatch && count++ % kYieldBatch == 0)
            host().yield();
        MonthlyPriceRow row;
        row.estSN = rs.value(0).toInt();
        row.area = selection.areaColumn.isEmpty() ? selection.areaText : rs.value(1).toString();
        row.code = rs.value(2).toString();
        row.isProd = rs.value(3).toBool();
        row.month = rs.value(4).toString();
        row.weight = cellOf(rs.value(5));
        row.share = cellOf(rs.value(6));
        row.avgPrice = cellOf(rs.value(7));
        row.desc = rs.value(8).toString();
        row.estID = rs.value(9).toString();
        if (selection.withEstName)
            row.estName = rs.value(10).toString();
        const QVariant flag = rs.value(11);
        if (!flag.isNull())
            row.flag = flag.toString();
        rows.push_back(std::move(row));
    }
    return rows;
}

MonthlyPriceRows MonthlyPrices::GetEstProdPrice(const QString& SICcode, const QList<QDate>& months) const {
    return guarded("GetEstProdPrice", [&] {
        Selection s;
        s.areaText = SICcode;
        s.yieldPerBatch = true;
        if (!isAll(SICcode)) {
            s.condition = QStringLiteral("e.EstSICcode = ?");
            s.params << SICcode;
        }
        return readMonthlyPrices(s, months);
    });
}

MonthlyPriceRows MonthlyPrices::GetProProdPrice(const QString& ProdCode, const QList<QDate>& months) const {
    return guarded("GetProProdPrice", [&] {
        Selection s;
        s.areaColumn = QStringLiteral("e.EstSICcode");
        s.withEstName = false;
        if (!isAll(ProdCode)) {
            // A prefix match without LIKE, so that "_" and "%" in codes stay plain characters.
            s.condition = QStringLiteral("substr(p.[Code], 1, ?) = ?");
            s.params << int(ProdCode.size()) << ProdCode;
        }
        return readMonthlyPrices(s, months);
    });
}

MonthlyPriceRows MonthlyPrices::GetLocProdPrice(const QString&, const QList<QDate>& arrMonths) const {
    return guarded("GetLocProdPrice", [&] {
        Selection s;
        // A blank region is "UNKOWN"; a null stays null.
        s.areaColumn = QStringLiteral(
            "CASE WHEN e.GeographicCode IS NOT NULL AND TRIM(e.GeographicCode) = '' THEN 'UNKOWN' "
            "ELSE e.GeographicCode END");
        s.regionFirst = true;
        return readMonthlyPrices(s, arrMonths);
    });
}
