/*
 * Checks the engine's read queries over products, prices and weights against one small register
 * whose gaps are chosen on purpose: an outlet that is not compiled, inactive products, a product
 * without a price, and missing weight rows. Each test calls one query and compares row count,
 * order and selected columns, so the expected numbers follow directly from the fixture's rows.
 * Some results end with an additional row of nulls and others do not, which matters to code that
 * loops over them. The last test checks that the typed rows read from a result agree with its
 * columns by name.
 */
#include "tests/engine/store/basket_fixture.h"
#include "tests/support/named_fields.h"

namespace {

const QString P1 = QStringLiteral("11.01.11.1_01");
const QString P1a = P1 + QLatin1Char('a');
const QString P1b = P1 + QLatin1Char('b');
const QString P2 = QStringLiteral("11.01.12.1_01");  // a product without prices
const QString P2a = P2 + QLatin1Char('a');
const QString P3 = QStringLiteral("11.01.13.1_01");  // an inactive product
// Month starts used as price dates; January sorts before February whatever order the rows are
// inserted in.
const QDate Jan(2002, 1, 1), Feb(2002, 2, 1);

// Outlets 1 and 2 are compiled (status 5), outlet 3 is not; in outlet 1 the variety P1b
// and the product P3 are inactive and the product P2 has no price and no weight row;
// outlet 2 has no outlet-weight row.
class ProductQueriesTest : public BasketTest {
protected:
    void arrange() override {
        addOutlet(1, 5, QStringLiteral("Alpha"));
        addOutlet(2, 5, QStringLiteral("Beta"));
        addOutlet(3, 2, QStringLiteral("Gamma"));
        addOutletWeight(1, 40);

        addProd(1, P1, 1, 1, QStringLiteral("Rice"));
        addProd(1, P1a, 0, 1, QStringLiteral("Long grain"));
        // The last argument marks the row as excluded, which the queries show as inactive.
        addProd(1, P1b, 0, 1, QStringLiteral("Basmati"), true);
        addProd(1, P2, 2, 2, QStringLiteral("Maize meal"));
        addProd(1, P2a, 0, 2, QStringLiteral("White, 5 kg"));
        addWeight(1, P1, 16, 1);
        addWeight(1, P1a, 8, 0.5);
        addWeight(1, P1b, 8, 0.5);
        addWeight(1, P2a, 4, 1);
        addPrice(1, P1, Jan, 0);
        // February is stored before January on purpose: a query that gives January first has
        // sorted the rows and not just returned them as inserted.
        addPrice(1, P1a, Feb, 2.5, QStringLiteral("Imputed"), QStringLiteral("estimated"));
        addPrice(1, P1a, Jan, 2.0);
        addPrice(1, P1b, Jan, 3.0);
        addPrice(1, P2a, Jan, 1.25);
        addProd(1, P3, 3, 3, QStringLiteral("Flour"), true);
        addPrice(1, P3, Jan, 0);

        // Outlets 2 and 3 get identical rows and differ in status alone, so a row of outlet 3 in a
        // result means the status was not looked at. P1 has a weight but no price here, and P1a a
        // price but no weight.
        for (int outlet : {2, 3}) {
            addProd(outlet, P1, 1, 1, QStringLiteral("Rice"));
            // The capital G differs from outlet 1's "Long grain", which gives P1a two
            // descriptions.
            addProd(outlet, P1a, 0, 1, QStringLiteral("Long Grain"));
            addWeight(outlet, P1, 16, 1);
            addPrice(outlet, P1a, Jan, 2.2);
        }
    }
    // Reads just the first rows asked for, so a caller can stop before the closing row of nulls.
    static QStringList codes(const QueryResult& r, int field, int rows) {
        QStringList out;
        for (int i = 0; i < rows; ++i)
            out << r.cell(i, field).toString();
        return out;
    }
    // Expects the last row to be null in each field. The result must have at least one row, since
    // the index is the row count less one.
    static void expectSpareRow(const QueryResult& r) {
        for (int f = 0; f < r.fieldCount(); ++f)
            EXPECT_TRUE(r.cell(r.rowCount() - 1, f).isNull()) << "field " << f;
    }
};

TEST_P(ProductQueriesTest, GetProdListsTheBasketOfCompiledOutlets) {
    const QueryResult r = engine().GetProd(1);
    ASSERT_EQ(r.fieldCount(), 13);
    // Six products of outlet 1 plus the closing null row. P2 is listed although it has neither
    // price nor weight.
    ASSERT_EQ(r.rowCount(), 7);
    expectSpareRow(r);
    EXPECT_EQ(codes(r, 1, 6), (QStringList{P1, P1a, P1b, P2, P2a, P3}));
    EXPECT_EQ(host.workTurns(), 0);  // a basket is read at once: no turn per row
    EXPECT_EQ(r.cell(0, 0).toInt(), 1);
    EXPECT_EQ(r.cell(0, 2).toInt(), 1);
    // Row 4 is the variety P2a, which carries its product's group number 2.
    EXPECT_EQ(r.cell(4, 3).toInt(), 2);
    EXPECT_TRUE(r.cell(0, 4).toBool());
    EXPECT_FALSE(r.cell(1, 4).toBool());
    EXPECT_EQ(r.cell(3, 5).toString(), QStringLiteral("Maize meal"));
    EXPECT_EQ(r.cell(0, 6).toString(), QStringLiteral("kg"));
    EXPECT_EQ(r.cell(0, 7).toInt(), 0);
    EXPECT_EQ(r.cell(0, 8).toInt(), 0);
    // Inactive rows are listed here too: field 9 is true for P1b and P3 and false for P1a.
    EXPECT_TRUE(r.cell(2, 9).toBool());
    EXPECT_FALSE(r.cell(1, 9).toBool());
    EXPECT_TRUE(r.cell(5, 9).toBool());
    EXPECT_TRUE(r.cell(0, 10).isNull());
    EXPECT_EQ(r.cell(0, 11).toString(), QStringLiteral("Alpha"));
    EXPECT_EQ(r.cell(0, 12).toString(), QStringLiteral("O-0001"));

    // Outlet 3 has two products, but its status is 2 and not 5, so it yields nothing.
    EXPECT_TRUE(engine().GetProd(3).isEmpty());
    const QueryResult all = engine().GetProd();
    // Without an outlet: six rows of outlet 1, two of outlet 2 and the null row. The loop stops at
    // 8 because the ninth row holds no outlet number.
    ASSERT_EQ(all.rowCount(), 9);
    for (int i = 0; i < 8; ++i)
        EXPECT_NE(all.cell(i, 0).toInt(), 3);
}

TEST_P(ProductQueriesTest, GetProdAndPriceGivesOneRowPerPriceProductFirst) {
    const QueryResult r = engine().GetProdAndPrice(1);
    ASSERT_EQ(r.fieldCount(), 15);
    // Six prices and the null row. P2 has no price and drops out, while P1a appears twice, January
    // before February.
    ASSERT_EQ(r.rowCount(), 7);
    expectSpareRow(r);
    EXPECT_EQ(codes(r, 1, 6), (QStringList{P1, P1a, P1a, P1b, P2a, P3}));
    EXPECT_EQ(toDate(r.cell(1, 7)), Jan);
    EXPECT_EQ(toDate(r.cell(2, 7)), Feb);
    EXPECT_DOUBLE_EQ(r.cell(2, 8).toDouble(), 2.5);
    EXPECT_TRUE(r.cell(3, 9).toBool());
    EXPECT_EQ(r.cell(0, 11).toString(), QStringLiteral("Alpha"));
    EXPECT_EQ(r.cell(0, 12).toString(), QStringLiteral("O-0001"));
    EXPECT_EQ(r.cell(2, 13).toString(), QStringLiteral("Imputed"));
    EXPECT_EQ(r.cell(2, 14).toString(), QStringLiteral("estimated"));
    EXPECT_EQ(host.workTurns(), 0);  // a basket is read at once: no turn per row

    // A product whose code sorts after its variety's still comes first in its group.
    exec(QStringLiteral("UPDATE tblProd SET [Code] = 'zz' WHERE EstSN = 1 AND [Code] = ?"), {P1});
    exec(QStringLiteral("UPDATE tblPrice SET [Code] = 'zz' WHERE EstSN = 1 AND [Code] = ?"), {P1});
    const QueryResult moved = engine().GetProdAndPrice(1);
    EXPECT_EQ(moved.cell(0, 1).toString(), QStringLiteral("zz"));

    const QueryResult all = engine().GetProdAndPrice();
    EXPECT_EQ(all.rowCount(), 8);  // outlet 1's six prices, outlet 2's one, the spare row
}

// A row needs a weight for the product and one for its outlet. P2 and P3 have no product weight
// and are left out, while P1b is kept although it is inactive.
TEST_P(ProductQueriesTest, GetEstProdNeedsBothWeightRows) {
    const QueryResult r = engine().GetEstProd(1);
    ASSERT_EQ(r.fieldCount(), 13);
    // Four rows exactly: this result has no closing null row.
    ASSERT_EQ(r.rowCount(), 4);
    EXPECT_EQ(codes(r, 6, 4), (QStringList{P1, P1a, P1b, P2a}));
    EXPECT_EQ(r.cell(0, 0).toString(), QStringLiteral("O-0001"));
    EXPECT_EQ(r.cell(0, 1).toString(), QStringLiteral("Alpha"));
    EXPECT_EQ(r.cell(0, 2).toString(), QStringLiteral("AR01"));
    EXPECT_EQ(r.cell(0, 3).toString(), QStringLiteral("Capital District"));
    EXPECT_DOUBLE_EQ(r.cell(0, 4).toDouble(), 40);
    EXPECT_EQ(r.cell(0, 5).toInt(), 1);
    EXPECT_EQ(r.cell(1, 7).toString(), QStringLiteral("Long grain"));
    EXPECT_DOUBLE_EQ(r.cell(1, 8).toDouble(), 8);
    EXPECT_DOUBLE_EQ(r.cell(1, 9).toDouble(), 0.5);
    EXPECT_TRUE(r.cell(0, 10).toBool());
    EXPECT_EQ(r.cell(0, 11).toString(), QStringLiteral("kg"));
    EXPECT_EQ(r.cell(0, 12).toInt(), 1);
    // Outlet 2 is compiled and P1 has a weight there, but the outlet's own weight row is missing.
    EXPECT_TRUE(engine().GetEstProd(2).isEmpty());
}

// Lists each pair of code and description once over the outlets. P1b and P3 are included although
// outlet 1 has them as inactive; what a code needs is a price.
TEST_P(ProductQueriesTest, GetActiveProdListGivesPricedCodesByDescription) {
    const QueryResult all = engine().GetActiveProdList();
    ASSERT_EQ(all.fieldCount(), 3);
    // P1a is described two ways; P2 has no price.
    EXPECT_EQ(codes(all, 0, all.rowCount()), (QStringList{P1, P1a, P1a, P1b, P2a, P3}));
    // The search ignores case: "GRAIN" finds both "Long grain" and "Long Grain".
    const QueryResult grain = engine().GetActiveProdList(QStringLiteral("GRAIN"));
    ASSERT_EQ(grain.rowCount(), 2);
    EXPECT_EQ(codes(grain, 0, 2), (QStringList{P1a, P1a}));
    EXPECT_FALSE(grain.cell(0, 2).toBool());
    // The percent sign is looked for as a plain character. As a wildcard it would match all
    // descriptions.
    EXPECT_TRUE(engine().GetActiveProdList(QStringLiteral("%")).isEmpty());
    // An apostrophe in the search text must not end the SQL string; the query runs and finds
    // nothing.
    EXPECT_TRUE(engine().GetActiveProdList(QStringLiteral("o'clock")).isEmpty());
}

TEST_P(ProductQueriesTest, GetAllProdCodeGivesEveryPair) {
    QueryResult pairs;
    ASSERT_TRUE(engine().GetAllProdCode(pairs));
    ASSERT_EQ(pairs.fieldCount(), 2);
    // Ten pairs: six of outlet 1 and two each of outlets 2 and 3. The status does not count here,
    // and there is no closing null row.
    ASSERT_EQ(pairs.rowCount(), 10);
    EXPECT_EQ(pairs.cell(0, 0).toInt(), 1);
    EXPECT_EQ(pairs.cell(5, 1).toString(), P3);
    EXPECT_EQ(pairs.cell(9, 0).toInt(), 3);

    exec(QStringLiteral("DELETE FROM tblProd"));
    // Filled beforehand, so the check on the field names shows that a call answering false leaves
    // the caller's result as it was.
    QueryResult untouched(QStringList{QStringLiteral("kept")}, 1);
    EXPECT_FALSE(engine().GetAllProdCode(untouched));
    EXPECT_EQ(untouched.fieldNames(), QStringList{QStringLiteral("kept")});
}

TEST_P(ProductQueriesTest, GetProdListByProdCodeGivesActiveRowsUnderThePrefix) {
    const QueryResult r = engine().GetProdListByProdCode(QStringLiteral("11.01.11"));
    ASSERT_EQ(r.fieldCount(), 14);
    // P1 and P1a from outlets 1 and 2, plus the null row. P1b is inactive and outlet 3 is not
    // compiled.
    ASSERT_EQ(r.rowCount(), 5);
    expectSpareRow(r);
    EXPECT_EQ(codes(r, 1, 4), (QStringList{P1, P1a, P1, P1a}));
    EXPECT_EQ(codes(r, 0, 4), (QStringList{"1", "1", "2", "2"}));
    EXPECT_EQ(r.cell(0, 13).toString(), QStringLiteral("AR01"));
    EXPECT_EQ(r.cell(2, 11).toString(), QStringLiteral("Beta"));
    // The underscore in a prefix is an ordinary character. As a wildcard, "11.01.1_" would match
    // "11.01.11" and the others.
    EXPECT_TRUE(engine().GetProdListByProdCode(QStringLiteral("11.01.1_")).isEmpty());
    // The shorter prefix adds P2 and P2a of outlet 1: six rows and the null row. P3 fits the
    // prefix but is inactive.
    EXPECT_EQ(engine().GetProdListByProdCode(QStringLiteral("11.01.1")).rowCount(), 7);
    EXPECT_TRUE(engine().GetProdListByProdCode(P3).isEmpty());
}

TEST_P(ProductQueriesTest, EstProdRowsReadEachFieldByItsName) {
    const QueryResult rows = engine().GetEstProd(1);
    const QList<EstProdRow> read = EstProdRow::rowsOf(rows);
    ASSERT_EQ(read.size(), rows.rowCount());
    // The number of columns is tied to the row type, so a column added to the query without a
    // matching field fails here.
    ASSERT_EQ(rows.fieldCount(), EstProdRow::kFields);
    const EstProdRow& r = read.first();
    // Compares by column name, so a field read from the wrong position shows up as a wrong value
    // under its name.
    ExpectFieldsByName(rows, 0,
                       {{"EstID", r.EstID},
                        {"EstName", r.EstName},
                        {"EstSICcode", r.EstSICcode},
                        {"EstSICdesc", r.EstSICdesc},
                        {"EstWeight", r.EstWeight},
                        {"ProdSN", r.ProdSN},
                        {"Code", r.Code},
                        {"Desc", r.Desc},
                        {"Weight", r.Weight},
                        {"Share", r.Share},
                        {"IsProd", r.IsProd},
                        {"Unit", r.Unit},
                        {"EstSN", r.EstSN}});
}

VAD_BOTH_KINDS(ProductQueriesTest);

}  // namespace
