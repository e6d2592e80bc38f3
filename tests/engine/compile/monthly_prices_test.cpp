#include "engine/compile/monthly_prices.h"
#include "tests/engine/compile/register_loader.h"

#include <QRegularExpression>
#include <functional>

namespace {

// The region query is private to the engine; a probe lets the test call it.
class RegionProbe : public MonthlyPrices {
public:
    explicit RegionProbe(const EngineContext& ctx) : EngineCore(ctx) {}
    using MonthlyPrices::GetLocProdPrice;
    // The same read on the working connection inside an open transaction, where
    // nothing is read beside it.
    MonthlyPriceRows insideTransaction(const std::function<MonthlyPriceRows()>& read) const {
        MonthlyPriceRows rows;
        inTransaction([&](Transaction&) { rows = read(); });
        return rows;
    }
};

// Every field of every row, in order.
QStringList fields(const MonthlyPriceRows& rows) {
    auto cell = [](const ChainCell& c) {
        return c.isNull() ? QStringLiteral("null") : QString::number(c.value, 'g', 17);
    };
    QStringList out;
    for (const MonthlyPriceRow& r : rows)
        out << QStringList{QString::number(r.estSN()),
                           r.area(),
                           r.code(),
                           r.isProd() ? "P" : "V",
                           r.desc().isNull() ? "null" : "'" + r.desc() + "'",
                           r.estID(),
                           r.estName(),
                           cell(r.weight()),
                           cell(r.share()),
                           r.month(),
                           r.flag().value_or("none"),
                           cell(r.avgPrice())}
                   .join('|');
    return out;
}

class MonthlyPriceQueries : public CompileDbTest {
protected:
    void SetUp() override {
        CompileDbTest::SetUp();
        if (!IsSkipped())
            storeRegister(smallRegister());
    }
    const QList<QDate> months = {QDate(2002, 1, 1), QDate(2002, 2, 1), QDate(2002, 3, 1)};
};

TEST_P(MonthlyPriceQueries, ByOutletOneRowPerMonthAndFlagInOrder) {
    const MonthlyPriceRows rows = engine().GetEstProdPrice("ALL", months);
    QStringList gamma;
    for (const MonthlyPriceRow& r : rows) {
        EXPECT_EQ(r.area(), QStringLiteral("ALL"));
        EXPECT_NE(r.estSN(), 4);                     // inactive outlet
        EXPECT_FALSE(r.code().startsWith("11.03"));  // excluded from imputation
        EXPECT_TRUE(r.month().isEmpty() || r.month().startsWith("2002-0")) << r.month().toStdString();
        if (r.estSN() == 3 && !r.isProd())
            gamma << QStringLiteral("%1 %2 %3").arg(r.month(), r.flag().value_or("-")).arg(r.avgPrice().value);
    }
    // Months outside the three are not read; "Actual" comes before "Imputed".
    EXPECT_EQ(gamma,
              QStringList({"2002-01 Actual 100", "2002-02 Actual 101", "2002-03 Actual 103", "2002-03 Imputed 104"}));
    // Every month on record when no months are given.
    int december = 0;
    for (const MonthlyPriceRow& r : engine().GetEstProdPrice("all"))
        december += r.month() == QLatin1String("2001-12");
    EXPECT_GT(december, 0);
}

TEST_P(MonthlyPriceQueries, ByProductPrefixAndByRegion) {
    const MonthlyPriceRows rows = engine().GetProProdPrice("11.02", months);
    ASSERT_FALSE(rows.empty());
    for (const MonthlyPriceRow& r : rows) {
        EXPECT_TRUE(r.code().startsWith("11.02")) << r.code().toStdString();
        EXPECT_EQ(r.area(), QStringLiteral("AR01"));
        EXPECT_TRUE(r.estName().isEmpty());
    }
    exec("UPDATE tblEst SET GeographicCode = '  ' WHERE EstSN = 3");
    const MonthlyPriceRows byRegion = RegionProbe(ctx).GetLocProdPrice("all", months);
    QStringList order;
    for (const MonthlyPriceRow& r : byRegion)
        if (order.isEmpty() || order.last() != r.area())
            order << r.area();
    // A blank region reads "UNKOWN" but sorts as it is stored: first.
    EXPECT_EQ(order, QStringList({"UNKOWN", "North", "South"}));
    // Within a region, code first, then outlet.
    for (size_t i = 1; i < byRegion.size(); ++i) {
        if (byRegion[i].area() == byRegion[i - 1].area()) {
            EXPECT_LE(byRegion[i - 1].code(), byRegion[i].code());
        }
    }
}

// The items are read on a connection beside the working one while the prices are read
// on it, unless a transaction is open: both ways give the same rows, Nulls, empty texts,
// zero prices and several days of one month included.
TEST_P(MonthlyPriceQueries, ReadBesideGivesTheRowsReadInsideATransaction) {
    const QueryResult varieties =
        query("SELECT EstSN, [Code] FROM tblProd WHERE IsProd = ? ORDER BY EstSN, [Code]", {false});
    ASSERT_GE(varieties.rowCount(), 2);
    const QVariant sn = varieties.cell(0, 0), code = varieties.cell(0, 1), otherCode = varieties.cell(1, 1);
    exec("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1, Value1_Flag) VALUES (?, ?, ?, NULL, NULL)",
         {sn, code, QDate(2002, 2, 14)});
    exec("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1, Value1_Flag) VALUES (?, ?, ?, 7.25, 'Actual')",
         {sn, code, QDate(2002, 2, 21)});
    exec("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1, Value1_Flag) VALUES (?, ?, ?, 0, '')",
         {sn, otherCode, QDate(2002, 3, 9)});
    exec("UPDATE tblProd SET [Desc] = '' WHERE EstSN = ? AND [Code] = ?", {sn, code});
    exec("UPDATE tblProd SET [Desc] = NULL WHERE EstSN = ? AND [Code] = ?", {sn, otherCode});
    exec("UPDATE tblProdWeight SET Weight = NULL WHERE EstSN = ? AND [Code] = ?", {sn, otherCode});
    exec("UPDATE tblEst SET EstName = '' WHERE EstSN = ?", {sn});

    const RegionProbe probe(ctx);
    const MonthlyPriceRows byOutlet = probe.GetEstProdPrice("all", months);
    const MonthlyPriceRows byProduct = probe.GetProProdPrice("all", months);
    const MonthlyPriceRows byRegion = probe.GetLocProdPrice("all", months);
    ASSERT_FALSE(byOutlet.empty());
    EXPECT_EQ(fields(byOutlet), fields(probe.insideTransaction([&] { return probe.GetEstProdPrice("all", months); })));
    EXPECT_EQ(fields(byProduct), fields(probe.insideTransaction([&] { return probe.GetProProdPrice("all", months); })));
    EXPECT_EQ(fields(byRegion), fields(probe.insideTransaction([&] { return probe.GetLocProdPrice("all", months); })));
    // The Null price without a flag is a group of its own in February, with a Null average.
    const QString nullGroup = QStringLiteral("%1|").arg(sn.toInt());
    EXPECT_FALSE(
        fields(byOutlet).filter(QRegularExpression("^" + nullGroup + ".*\\|2002-02\\|none\\|null$")).isEmpty());
}

VAD_ALL_KINDS(MonthlyPriceQueries);

}  // namespace
