#include "engine/compile/monthly_prices.h"

#include "engine/store/engine_host.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

struct MonthlyPrices::Selection {
    QString areaColumn;  // empty: the argument's text goes into field 1
    QString areaText;
    QString condition;  // extra WHERE condition, bound values below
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

// One price observation of an outlet and code; flags are kept once per read, by number.
struct Observation {
    int month;  // year * 12 + month - 1
    int flag;   // index into the read's flag texts; 0 for a missing flag
    double value;
    bool hasValue;
};

// The flag texts of one read, each kept once. Number 0 is the missing flag.
class FlagTexts {
public:
    FlagTexts() { texts_.push_back(std::nullopt); }
    int idOf(const QVariant& flag) {
        if (flag.isNull())
            return 0;
        const QString text = flag.toString();
        const auto it = ids_.constFind(text);
        if (it != ids_.cend())
            return *it;
        texts_.push_back(text);
        return *ids_.insert(text, int(texts_.size()) - 1);
    }
    const std::optional<QString>& text(int id) const { return texts_[size_t(id)]; }

private:
    QHash<QString, int> ids_;
    std::vector<std::optional<QString>> texts_;
};

struct ItemKey {
    int estSN;
    QString code;
    bool operator==(const ItemKey& o) const { return estSN == o.estSN && code == o.code; }
};
size_t qHash(const ItemKey& k, size_t seed = 0) { return ::qHash(k.code, seed) ^ size_t(k.estSN); }

// A missing flag first, then the flags in text order ("", "Actual", "Imputed").
bool flagBefore(const std::optional<QString>& a, const std::optional<QString>& b) {
    if (!a || !b)
        return !a && b;
    return *a < *b;
}

// The monthly groups of one outlet and code: average of each month and flag, in
// month order, then flag order.
struct MonthGroup {
    int month;
    std::optional<QString> flag;
    double sum = 0;
    int count = 0;
};

std::vector<MonthGroup> groupByMonth(std::vector<Observation> observations, const FlagTexts& flags) {
    std::sort(observations.begin(), observations.end(), [&](const Observation& a, const Observation& b) {
        if (a.month != b.month)
            return a.month < b.month;
        return flagBefore(flags.text(a.flag), flags.text(b.flag));
    });
    std::vector<MonthGroup> groups;
    for (const Observation& o : observations) {
        const std::optional<QString>& flag = flags.text(o.flag);
        if (groups.empty() || groups.back().month != o.month || groups.back().flag != flag)
            groups.push_back({o.month, flag});
        if (o.hasValue) {  // AVG passes over nulls
            groups.back().sum += o.value;
            ++groups.back().count;
        }
    }
    return groups;
}

// "yyyy-MM" of a month number; the few months of a read share their texts.
QString monthText(int month) {
    static thread_local QHash<int, QString> texts;
    auto it = texts.constFind(month);
    if (it == texts.cend())
        it = texts.insert(month, QStringLiteral("%1-%2")
                                     .arg(month / 12, 4, 10, QLatin1Char('0'))
                                     .arg(month % 12 + 1, 2, 10, QLatin1Char('0')));
    return *it;
}

// The month number of a stored date: ISO text on SQLite, a date on PostgreSQL.
int monthOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        if (s.size() >= 7 && s.at(4) == QLatin1Char('-'))
            return QStringView(s).left(4).toInt() * 12 + QStringView(s).mid(5, 2).toInt() - 1;
    }
    const QDate d = toDate(v);
    return d.year() * 12 + d.month() - 1;
}

// Runs a read and keeps its whole result: on PostgreSQL the driver then takes it in
// one round trip rather than row by row, several times faster on a national register.
QSqlQuery readWhole(QSqlDatabase db, const SqlDialect& dialect, const SqlStatement& statement) {
    QSqlQuery q(db);
    q.setForwardOnly(dialect.kind() != SqlDialect::Kind::PostgreSQL);
    if (q.prepare(dialect.prepare(statement.text))) {
        for (const QVariant& value : statement.params)
            q.addBindValue(dialect.bindValue(value));
        if (q.exec())
            return q;
    }
    const QSqlError error = q.lastError();
    bool ok = false;
    const int number = error.nativeErrorCode().toInt(&ok);
    throw AppError(ok ? number : ErrorNumber::General,
                   error.databaseText().trimmed().isEmpty() ? error.text() : error.databaseText().trimmed());
}

}  // namespace

// The rows are assembled from three set reads rather than one grouped join: the
// outlets and their weighted items (in the order the builders need), and the price
// observations of the months asked for, averaged here by month and flag. On a
// national register this reads the prices once, as a plain select does; a product
// without a price in the months keeps its one row with no month, as the left join
// to the prices gives it.
MonthlyPriceRows MonthlyPrices::readMonthlyPrices(const Selection& selection, const QList<QDate>& months) const {
    QList<QDate> firstDays;
    for (const QDate& m : months) {
        const QDate first(m.year(), m.month(), 1);
        if (!firstDays.contains(first))
            firstDays << first;
    }

    // Prices of the months asked for (every month when none is given).
    QStringList ranges;
    QVariantList priceParams;
    for (const QDate& first : firstDays) {
        ranges << QStringLiteral("([Date] >= ? AND [Date] < ?)");
        priceParams << first << first.addMonths(1);
    }
    QHash<ItemKey, std::vector<Observation>> prices;
    FlagTexts flags;
    {
        QSqlQuery rs = readWhole(
            connection(), dialect(),
            SqlStatement(QStringLiteral("SELECT EstSN, [Code], [Date], Value1, Value1_Flag FROM tblPrice") +
                             (ranges.isEmpty() ? QString()
                                               : QStringLiteral(" WHERE ") + ranges.join(QStringLiteral(" OR "))),
                         priceParams));
        int count = 0;
        while (rs.next()) {
            if (selection.yieldPerBatch && count++ % kYieldBatch == 0)
                host().yield();
            const QVariant value = rs.value(3);
            prices[ItemKey{rs.value(0).toInt(), rs.value(1).toString()}].push_back(
                {monthOf(rs.value(2)), flags.idOf(rs.value(4)), value.toDouble(), !value.isNull()});
        }
    }

    // Active outlets with their area and names, then their items not excluded, one
    // row per weight row, in the order the builders need.
    const QString area = selection.areaColumn.isEmpty() ? QStringLiteral("NULL") : selection.areaColumn;
    const QString where = QStringLiteral(" WHERE e.EstStatus = 5") +
                          (selection.condition.isEmpty() ? QString() : QStringLiteral(" AND ") + selection.condition);
    struct Outlet {
        QString area, estID, estName;
    };
    QHash<int, Outlet> outlets;
    {
        QSqlQuery rs;
        DataReader(
            QStringLiteral("SELECT e.EstSN, %1, e.EstID, e.EstName FROM tblEst e WHERE e.EstStatus = 5").arg(area), rs);
        while (rs.next())
            outlets.insert(rs.value(0).toInt(),
                           {selection.areaColumn.isEmpty() ? selection.areaText : rs.value(1).toString(),
                            rs.value(2).toString(), selection.withEstName ? rs.value(3).toString() : QString()});
    }
    const QString regionOrder =
        selection.regionFirst ? QStringLiteral("CASE WHEN %1 IS NULL THEN 0 ELSE 1 END, %1, ").arg(area) : QString();
    const QString text =
        QStringLiteral("SELECT e.EstSN, p.[Code], p.IsProd, w.Weight, w.Share, p.[Desc] "
                       "FROM tblEst e "
                       "INNER JOIN tblProd p ON e.EstSN = p.EstSN "
                       "INNER JOIN tblProdWeight w ON p.[Code] = w.[Code] AND p.EstSN = w.EstSN"
                       "%1 AND p.Excl_imputation = FALSE "
                       "ORDER BY %2%3, w.Weight, w.Share")
            .arg(where, regionOrder,
                 selection.regionFirst ? QStringLiteral("p.[Code], e.EstSN") : QStringLiteral("e.EstSN, p.[Code]"));
    QSqlQuery rs = readWhole(connection(), dialect(), SqlStatement(text, selection.params));
    MonthlyPriceRows rows;
    rows.reserve(size_t(prices.size()) * 3);
    MonthlyPriceRow item;
    bool haveItem = false;
    int count = 0;
    std::vector<MonthGroup> groups;
    while (rs.next()) {
        if (selection.yieldPerBatch && count++ % kYieldBatch == 0)
            host().yield();
        const int estSN = rs.value(0).toInt();
        const QString code = rs.value(1).toString();
        const ChainCell weight = cellOf(rs.value(3)), share = cellOf(rs.value(4));
        const bool sameItem = haveItem && item.estSN == estSN && item.code == code;
        // Weight rows alike in weight and share form one group, as in a grouped join.
        if (sameItem && item.weight == weight && item.share == share)
            continue;
        if (!sameItem) {
            const Outlet outlet = outlets.value(estSN);
            item = MonthlyPriceRow{};
            item.estSN = estSN;
            item.area = outlet.area;
            item.code = code;
            item.isProd = rs.value(2).toBool();
            item.desc = rs.value(5).toString();
            item.estID = outlet.estID;
            item.estName = outlet.estName;
            const auto found = prices.constFind(ItemKey{estSN, code});
            groups = found == prices.cend() ? std::vector<MonthGroup>{} : groupByMonth(*found, flags);
            haveItem = true;
        }
        item.weight = weight;
        item.share = share;
        if (groups.empty()) {
            MonthlyPriceRow row = item;
            row.avgPrice = ChainCell::null();
            rows.push_back(std::move(row));
            continue;
        }
        for (const MonthGroup& g : groups) {
            MonthlyPriceRow row = item;
            row.month = monthText(g.month);
            row.avgPrice = g.count ? ChainCell(g.sum / g.count) : ChainCell::null();
            row.flag = g.flag;
            rows.push_back(std::move(row));
        }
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
        s.areaColumn =
            QStringLiteral("CASE WHEN e.GeographicCode IS NOT NULL AND TRIM(e.GeographicCode) = '' THEN 'UNKOWN' "
                           "ELSE e.GeographicCode END");
        s.regionFirst = true;
        return readMonthlyPrices(s, arrMonths);
    });
}
