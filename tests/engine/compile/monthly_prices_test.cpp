#include "engine/compile/monthly_prices.h"
#include "tests/engine/compile/register_loader.h"

namespace {

// The region query is private to the engine; a probe lets the test call it.
class RegionProbe : public MonthlyPrices {
public:
    explicit RegionProbe(const EngineContext& ctx) : EngineCore(ctx) {}
    using MonthlyPrices::GetLocProdPrice;
};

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

VAD_ALL_KINDS(MonthlyPriceQueries);

}  // namespace
