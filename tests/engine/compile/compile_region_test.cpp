#include "engine/compile/compilation_run.h"
#include "tests/engine/compile/register_loader.h"

#include <cmath>

namespace {

// North: two outlets price one product, varieties of weights 1 and 3 priced 10, 10, 11
// and 20, 20, 20. South: one outlet, a variety of weight 2 priced 10, 10, 9, and a
// variety whose product has no weight row (so no price row of its own).
TestRegister regionRegister() {
    auto series = [](double b, double p, double c) {
        return std::vector<TestObservation>{{QDate(2002, 1, 1), b, "Actual"},
                                            {QDate(2002, 2, 1), p, "Actual"},
                                            {QDate(2002, 3, 1), c, "Actual"}};
    };
    return {{1, "N-1", "North one", "North", 5, {{"11.01.11.1_01", 1, {{"11.01.11.1_01a", 1, series(10, 10, 11)}}}}},
            {2, "N-2", "North two", "North", 5, {{"11.01.11.1_01", 3, {{"11.01.11.1_01a", 3, series(20, 20, 20)}}}}},
            {3,
             "S-3",
             "South three",
             "South",
             5,
             {{"11.02.11.1_01", 2, {{"11.02.11.1_01a", 2, series(10, 10, 9)}}},
              {"11.02.11.1_02", 2, {{"11.02.11.1_02a", 2, series(10, 10, 10)}}}}}};
}

class CompileByRegion : public CompileDbTest {
protected:
    void SetUp() override {
        CompileDbTest::SetUp();
        if (IsSkipped())
            return;
        storeRegister(regionRegister());
        exec("DELETE FROM tblProdWeight WHERE EstSN = 3 AND [Code] = '11.02.11.1_02'");
    }
    static CompileRequest request(int formula, bool chained = false) {
        return monthsRequest(CompileMethod::Region, formula, chained);
    }
};

TEST_P(CompileByRegion, BuildsRegionsClassificationProductsAndVarietiesPerOutlet) {
    const PriceChain chain = engine().BldLocProdPrice(request(2));
    QStringList got;
    for (const PriceChainRow& r : chain.rows)
        got << QStringLiteral("%1 %2 %3 %4").arg(r.level).arg(r.label, r.code).arg(r.estSN.value_or(0));
    const QStringList expected = {"0 All 00_Nation_All 0",    "1 North 01 _Region_All 0", "2 North 11 0",
                                  "3 North 11.01 0",          "4 North 11.01.1 0",        "5 North 11.01.11 0",
                                  "6 North 11.01.11.1 0",     "7 North 11.01.11.1_01 1",  "8 North 11.01.11.1_01a 1",
                                  "8 North 11.01.11.1_01a 2", "1 South 02 _Region_All 0", "2 South 11 0",
                                  "3 South 11.02 0",          "4 South 11.02.1 0",        "5 South 11.02.11 0",
                                  "6 South 11.02.11.1 0",     "7 South 11.02.11.1_01 3",  "8 South 11.02.11.1_01a 3",
                                  "7 South 11.02.11.1_02 3",  "8 South 11.02.11.1_02a 3"};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(chain.rows[6].desc, QStringLiteral("Rice"));
    EXPECT_EQ(chain.rows[0].desc, QStringLiteral("All Regions"));
    // The product row added for a variety whose product has no price row: its
    // outlet's description, no weight, no prices.
    EXPECT_EQ(chain.rows[18].desc, QStringLiteral("Item 11.02.11.1_02"));
    EXPECT_TRUE(chain.rows[18].weight.isEmpty());
    EXPECT_TRUE(chain.rows[7].curr.isEmpty());  // product rows never hold prices
    EXPECT_EQ(chain.rows[9].curr, ChainCell(20.0));
}

TEST_P(CompileByRegion, IndicesOfTheHandWorkedRegister) {
    const double north2 = 100.0 * std::pow(1.1, 0.25);  // weights 1 and 3
    struct Case {
        int formula;
        double north;
        double nation;
    } cases[] = {
        {1, 102.5, 4.0 / 8 * 102.5 + 2.0 / 8 * 90 + 2.0 / 8 * 100},
        {2, north2, std::pow(north2, 0.5) * std::pow(90.0 * 100.0, 0.25)},
        {5, north2, 0.5 * north2 + 0.25 * 90 + 0.25 * 100},
    };
    for (const Case& c : cases) {
        for (bool chained : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.formula << " chained " << chained);
            const CompilationOutcome out = engine().RunCompilation(request(c.formula, chained));
            const IndexResult& r = out.result;
            EXPECT_NEAR(r.rows[7].index().number(), c.north, 1e-9);
            EXPECT_NEAR(r.rows[1].index().number(), c.north, 1e-9);
            const double south = c.formula == 2 ? std::sqrt(90.0 * 100.0) : 95.0;
            EXPECT_NEAR(r.rows[10].index().number(), south, 1e-9);
            const double nation =
                c.formula == 2 ? std::pow(c.north, 0.5) * std::pow(south, 0.5) : 0.5 * c.north + 0.5 * south;
            EXPECT_NEAR(nation, c.nation, 1e-9);
            EXPECT_NEAR(r.rows[0].index().number(), nation, 1e-9);
            EXPECT_NEAR(r.rows[0].updatedWeight().number(), nation, 1e-9);
            EXPECT_NEAR(r.rows[1].updatedWeight().number(), 0.5 * c.north, 1e-9);
        }
    }
    // One stored set per formula: the chained run replaced the plain one.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblReport WHERE CompileMethod = 3").toInt(), 3 * 20);
}

VAD_ALL_KINDS(CompileByRegion);

}  // namespace

namespace {

// By region only the items with a price row in the three months count. North prices
// variety a (weight 1) at 10, 10, 11; variety b (weight 1) is the case under test.
// South prices a variety of weight 1 at 10, 10, 9. With b left out, the nation is the
// equally weighted geometric mean of 110 and 90.
class RegionPricedItems : public CompileDbTest {
protected:
    static std::vector<TestObservation> series(double b, double p, double c) {
        return {{QDate(2002, 1, 1), b, "Actual"}, {QDate(2002, 2, 1), p, "Actual"}, {QDate(2002, 3, 1), c, "Actual"}};
    }
    void store(const std::vector<TestObservation>& varietyB) {
        for (const char* table : {"tblPrice", "tblProdWeight", "tblProd", "tblEst", "tblReport"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        storeRegister(
            {{1,
              "N-1",
              "North one",
              "North",
              5,
              {{"11.01.11.1_01", 2, {{"11.01.11.1_01a", 1, series(10, 10, 11)}, {"11.01.11.1_01b", 1, varietyB}}}}},
             {2, "S-2", "South two", "South", 5, {{"11.02.11.1_01", 1, {{"11.02.11.1_01a", 1, series(10, 10, 9)}}}}}});
    }
    static QStringList rowsOf(const PriceChain& chain) {
        QStringList got;
        for (const PriceChainRow& r : chain.rows)
            got << QStringLiteral("%1 %2 %3 %4").arg(r.level).arg(r.label, r.code).arg(r.estSN.value_or(0));
        return got;
    }
    static CompileRequest request() { return monthsRequest(CompileMethod::Region, Formula::JevonsGeoLaspeyres, false); }
};

TEST_P(RegionPricedItems, AnItemWithoutAPriceRowInTheMonthsGivesNoRow) {
    const QStringList expected = {
        "0 All 00_Nation_All 0",    "1 North 01 _Region_All 0", "2 North 11 0",         "3 North 11.01 0",
        "4 North 11.01.1 0",        "5 North 11.01.11 0",       "6 North 11.01.11.1 0", "7 North 11.01.11.1_01 1",
        "8 North 11.01.11.1_01a 1", "1 South 02 _Region_All 0", "2 South 11 0",         "3 South 11.02 0",
        "4 South 11.02.1 0",        "5 South 11.02.11 0",       "6 South 11.02.11.1 0", "7 South 11.02.11.1_01 2",
        "8 South 11.02.11.1_01a 2"};
    const struct {
        const char* name;
        std::vector<TestObservation> prices;
    } cases[] = {
        {"priced only before the months", {{QDate(2001, 12, 1), 12, "Actual"}, {QDate(2001, 11, 3), 11, "Imputed"}}},
        {"only the placeholder", {{QDate(2000, 1, 1), 0, ""}}},
        {"priced only after the months", {{QDate(2002, 4, 1), 14, "Actual"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.prices);
        EXPECT_EQ(rowsOf(engine().BldLocProdPrice(request())), expected);
        const CompilationOutcome out = engine().RunCompilation(request());
        ASSERT_FALSE(out.noPriceData);
        ASSERT_EQ(out.result.size(), expected.size());
        EXPECT_NEAR(out.result.rows[7].index().number(), 110.0, 1e-9);
        EXPECT_NEAR(out.result.rows[0].index().number(), std::sqrt(110.0 * 90.0), 1e-9);
        EXPECT_EQ(count("tblReport"), int(expected.size()));
        EXPECT_EQ(count("tblReport", "[Code] = '11.01.11.1_01b'"), 0);
    }
}

// A product priced only before the months gets no row of its own; its variety priced
// in them is placed under it, with the variety's outlet and that outlet's description
// of the product.
TEST_P(RegionPricedItems, AVarietyWhoseProductIsPricedOnlyBeforeTheMonthsStandsUnderItsOwnProduct) {
    store(series(20, 20, 22));
    exec("DELETE FROM tblPrice WHERE [Code] = '11.01.11.1_01'");
    exec("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1, Value1_Flag) VALUES (1, '11.01.11.1_01', ?, 0, '')",
         {QDate(2000, 1, 1)});
    const PriceChain chain = engine().BldLocProdPrice(request());
    const QStringList got = rowsOf(chain);
    ASSERT_GE(got.size(), 10);
    EXPECT_EQ(got.mid(7, 3),
              QStringList({"7 North 11.01.11.1_01 1", "8 North 11.01.11.1_01a 1", "8 North 11.01.11.1_01b 1"}));
    EXPECT_EQ(chain.rows[7].desc, QStringLiteral("Item 11.01.11.1_01"));
    EXPECT_TRUE(chain.rows[7].weight.isEmpty());
}

// No price row at all in the three months: the windows learn it before any progress
// display opens, and nothing is calculated or stored.
TEST_P(RegionPricedItems, NoPriceRowInTheMonthsIsItsOwnOutcome) {
    store({{QDate(2001, 12, 1), 12, "Actual"}});
    exec("DELETE FROM tblPrice WHERE [Date] >= ?", {QDate(2002, 1, 1)});
    QStringList captions;
    const PriceChain chain =
        engine().BldLocProdPrice(request(), [&captions](const QString& caption) { captions << caption; });
    EXPECT_EQ(chain.state, ChainState::NoPriceData);
    EXPECT_TRUE(chain.rows.empty());
    EXPECT_EQ(captions, QStringList({"Compiling the data, please wait ..."}));
    for (bool twoStep : {false, true}) {
        CompileRequest r = request();
        r.twoStep = twoStep;
        const CompilationOutcome out = engine().RunCompilation(r);
        EXPECT_TRUE(out.noPriceData);
        EXPECT_TRUE(out.noData);
    }
    EXPECT_TRUE(host.progressLessWaits().isEmpty()) << host.progressLog.join(", ").toStdString();
    EXPECT_EQ(count("tblReport"), 0);
    EXPECT_EQ(count("tblPrice", "Value1_Flag = 'Imputed'"), 0);
}

VAD_ALL_KINDS(RegionPricedItems);

}  // namespace
