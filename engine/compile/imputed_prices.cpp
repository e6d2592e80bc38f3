#include "engine/compile/imputed_prices.h"

#include "engine/store/native_sql.h"
#include "engine/store/record_locks.h"

#include <QDateTime>
#include <map>
#include <string>
#include <unordered_map>

namespace {

int monthNumber(const QDate& d) { return d.year() * 12 + d.month() - 1; }

// A variety's price in one month as a read of its series gives it: the price of the
// month's last date (a Null price reads 0).
struct MonthPrice {
    int month = -1;
    std::string date;  // "yyyy-mm-dd"
    double value = 0;
};

struct Series {
    MonthPrice months[3];
    double valueIn(int month) const {
        for (const MonthPrice& m : months)
            if (m.month == month)
                return m.value;
        return 0;
    }
    // A price of the month on this date: kept when no later date of the month is.
    void take(int month, std::string_view date, double value) {
        for (MonthPrice& m : months) {
            if (m.month == month || m.month < 0) {
                if (m.month < 0 || m.date <= date) {
                    m.month = month;
                    m.date = std::string(date);
                    m.value = value;
                }
                return;
            }
        }
    }
};

// The varieties of one outlet, by code.
using OutletSeries = std::unordered_map<std::string, Series>;

}  // namespace

MissingPriceOutcome writeImputedPrices(Transaction& tx, const ReportTable& report,
                                       const std::vector<ImputedFlags>& flags, const QDate& bMonth, const QDate& pMonth,
                                       const QDate& cMonth) {
    MissingPriceOutcome outcome;
    // The varieties to impute, as CalcMissingPrice takes them.
    std::unordered_map<int, OutletSeries> series;
    for (size_t i = 0; i < report.rows.size(); ++i) {
        const ReportRow& r = report.rows[i];
        if (flags[i][2] && r.estSN && !r.code.isEmpty() && r.code.trimmed().size() >= 14)
            series[*r.estSN].emplace(r.code.toStdString(), Series{});
    }
    if (series.empty())
        return outcome;

    const int months[] = {monthNumber(bMonth), monthNumber(pMonth), monthNumber(cMonth)};
    QStringList ranges;
    QVariantList params;
    for (const QDate& m : {bMonth, pMonth, cMonth}) {
        ranges << QStringLiteral("([Date] >= ? AND [Date] < ?)");
        params << QDate(m.year(), m.month(), 1) << QDate(m.year(), m.month(), 1).addMonths(1);
    }
    nativeRead(
        tx.database(), tx.dialect(),
        SqlStatement(QStringLiteral("SELECT EstSN, [Code], [Date], Value1 FROM tblPrice WHERE ") +
                         ranges.join(QStringLiteral(" OR ")),
                     params),
        [&](const NativeRow& row) {
            const auto outlet = series.find(int(row.toInt(0)));
            if (outlet == series.end() || row.isNull(2))
                return;
            const auto item = outlet->second.find(std::string(row.text(1)));
            if (item == outlet->second.end())
                return;
            const std::string_view date = row.text(2);
            const int month = (date[0] - '0') * 12000 + (date[1] - '0') * 1200 + (date[2] - '0') * 120 +
                              (date[3] - '0') * 12 + (date[5] - '0') * 10 + (date[6] - '0') - 1;
            for (const int m : months)
                if (m == month) {
                    item->second.take(month, date.substr(0, 10), row.toDouble(3));
                    break;
                }
        },
        tx.host());

    // Derived in the report's order; a price written counts for a later row of the same
    // variety, as a read after the write would give it.
    struct Key {
        int estSN;
        QString code;
        QDate date;
        bool operator<(const Key& o) const { return std::tie(estSN, code, date) < std::tie(o.estSN, o.code, o.date); }
    };
    std::map<Key, double> writes;
    for (size_t i = 0; i < report.rows.size(); ++i) {
        const ReportRow& r = report.rows[i];
        if (!(flags[i][2] && r.estSN && !r.code.isEmpty() && r.code.trimmed().size() >= 14))
            continue;
        Series& s = series[*r.estSN][r.code.toStdString()];
        const MissingPriceOutcome one =
            deriveMissingPrices(r.code, QString::number(*r.estSN), r.index.number(), r.stpr.number(),
                                s.valueIn(months[0]), s.valueIn(months[1]), s.valueIn(months[2]), bMonth, pMonth,
                                cMonth, [&](const QDate& first, double value) {
                                    writes[Key{*r.estSN, r.code, first}] = value;  // the last write of a date stays
                                    s.take(monthNumber(first), first.toString(Qt::ISODate).toStdString(), value);
                                });
        outcome.written += one.written;
        outcome.skipped += one.skipped;
    }
    if (writes.empty())
        return outcome;

    // All of them at once: staged, then added or overwritten on the price key as SaveObs
    // does (price, flag and time stamp; the note stays).
    tx.exec(QStringLiteral("DROP TABLE IF EXISTS vad_imputed_prices"));
    tx.exec(QStringLiteral("CREATE TEMP TABLE vad_imputed_prices (EstSN INTEGER, [Code] TEXT, [Date] DATE, "
                           "Value1 DOUBLE PRECISION)"));
    std::vector<std::pair<Key, double>> rows(writes.begin(), writes.end());
    nativeInsert(tx, QStringLiteral("vad_imputed_prices"), {"EstSN", "[Code]", "[Date]", "Value1"}, int(rows.size()),
                 [&](int i, NativeValues& v) {
                     v.integer(rows[size_t(i)].first.estSN);
                     v.text(rows[size_t(i)].first.code);
                     v.date(rows[size_t(i)].first.date);
                     v.real(rows[size_t(i)].second);
                 });
    // The stored prices it overwrites are locked first, in the one lock order, and the
    // new ones added in key order.
    RecordLocks()
        .rowsWhere(QStringLiteral("tblPrice"),
                   QStringLiteral("EXISTS (SELECT 1 FROM vad_imputed_prices AS s WHERE s.EstSN = tblPrice.EstSN AND "
                                  "s.[Code] = tblPrice.[Code] AND s.[Date] = tblPrice.[Date])"))
        .take(tx);
    tx.exec(
        {QStringLiteral(
             "INSERT INTO tblPrice (EstSN, [Code], [Date], Value1, Value1_Flag, Updated) "
             "SELECT EstSN, [Code], [Date], Value1, 'Imputed', ? FROM vad_imputed_prices WHERE TRUE "
             "ORDER BY EstSN, %1, [Date] ON CONFLICT (EstSN, [Code], [Date]) DO UPDATE SET Value1 = excluded.Value1, "
             "Value1_Flag = excluded.Value1_Flag, Updated = excluded.Updated")
             .arg(tx.dialect().byteOrder(QStringLiteral("[Code]"))),
         {QDateTime::currentDateTime()}});
    tx.exec(QStringLiteral("DROP TABLE vad_imputed_prices"));
    return outcome;
}
