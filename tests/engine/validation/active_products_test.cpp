/*
 * Checks the list of products and varieties that have a price, and the choice of years for a
 * comparison. The list is compared with a plain join over the example data, then row by row on
 * small registers whose prices are set by hand. CrossOutletPriceCheck is also followed through its
 * status line, its search text and its error when nothing is found. The year tests need no
 * database.
 */
#include "engine/validation/active_products.h"
#include "tests/engine/queries/query_fixture.h"

namespace {

class ActiveProductsTest : public QueryTest {};

// The rows the list has always had, found the slow way: every product row joined with
// every price of its code.
TEST_P(ActiveProductsTest, TheSameRowsAsTheJoinOnTheCode) {
    loadExample();
    // A code priced only in an outlet that no longer carries it, and a code without any price.
    addOutlet(900, "X-900", 9);
    // Code _99 is carried by outlet 900 but priced only in 901, and must be listed: the match is
    // on the code, not on the outlet. Code _98 has no price at all and must be left out.
    addProd(900, "11.01.11.1_99", true);
    addOutlet(901, "X-901", 5);
    addPrice(901, "11.01.11.1_99", QDate(2002, 6, 1), 1.0);
    addProd(900, "11.01.11.1_98", true);
    const QueryResult joined = query(
        "SELECT DISTINCT r.[Code], p.[Desc], p.IsProd FROM tblProd p INNER JOIN tblPrice r ON p.[Code] = r.[Code] "
        "ORDER BY r.[Code], p.[Desc]");
    const QueryResult list = engine().GetActiveProdList();
    ASSERT_EQ(list.rowCount(), joined.rowCount());
    // Keeps the comparison from passing on two empty or tiny lists.
    ASSERT_GT(list.rowCount(), 100);
    for (int r = 0; r < list.rowCount(); ++r)
        for (int f = 0; f < 3; ++f)
            ASSERT_EQ(list.cell(r, f), joined.cell(r, f)) << "row " << r << " field " << f;
    bool sawOtherOutlet = false, sawUnpriced = false;
    for (int r = 0; r < list.rowCount(); ++r) {
        sawOtherOutlet |= list.cell(r, 0).toString() == "11.01.11.1_99";
        sawUnpriced |= list.cell(r, 0).toString() == "11.01.11.1_98";
    }
    EXPECT_TRUE(sawOtherOutlet);
    EXPECT_FALSE(sawUnpriced);
}

TEST_P(ActiveProductsTest, TheListForTheTreeWithItsStatusLine) {
    addOutlet(1, "O-1", 5);
    addProd(1, "P_01", true);
    addProd(1, "P_01a", false);
    addProd(1, "P_02", true);
    // A price of 0 still counts as a price, so P_01 is listed; P_02 has none and is not. That
    // leaves two rows, the product at outline level 0 and its variety at level 1.
    addPrice(1, "P_01", QDate(2002, 6, 1), 0.0);
    addPrice(1, "P_01a", QDate(2002, 6, 1), 3.0);
    const ActiveProductList list = CrossOutletPriceCheck(engine());
    EXPECT_TRUE(list.searchText.isEmpty());
    const std::vector<ActiveProductRow>& rows = list.rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].code.toString(), "P_01");
    EXPECT_EQ(rows[0].desc.toString(), "Desc P_01");
    EXPECT_TRUE(rows[0].isProd);
    EXPECT_EQ(rows[0].outlineLevel(), 0);
    EXPECT_EQ(rows[1].code.toString(), "P_01a");
    EXPECT_EQ(rows[1].desc.toString(), "Desc P_01a");
    EXPECT_FALSE(rows[1].isProd);
    EXPECT_EQ(rows[1].outlineLevel(), 1);
    EXPECT_EQ(productFlagText(true), "True");
    EXPECT_EQ(productFlagText(false), "False");
    EXPECT_TRUE(productFlagOfText(productFlagText(true)));
    EXPECT_FALSE(productFlagOfText(productFlagText(false)));
    EXPECT_EQ(host.statuses, (QStringList{"Preparing data, please wait ...", "Ready..."}));
    // The search ignores case: "01A" finds P_01a but not P_01. The text comes back as typed.
    const ActiveProductList found = CrossOutletPriceCheck(engine(), QStringLiteral("01A"));
    EXPECT_EQ(found.rows.size(), 1u);
    EXPECT_EQ(found.searchText, "01A");

    // Cleared so that the last status can only come from the failing call, which must also end on
    // "Ready...".
    host.statuses.clear();
    const AppError e = raised([&] { CrossOutletPriceCheck(engine(), QStringLiteral("no such text")); });
    EXPECT_NE(e.number(), 0);
    EXPECT_EQ(e.description(), "No price quotation has been found in the database. ");
    EXPECT_EQ(e.source(), "CrossOutletPriceCheck, ZOREngine");
    EXPECT_EQ(host.statuses.last(), "Ready...");
}

// A variety priced under a product without a price is listed alone.
TEST_P(ActiveProductsTest, AVarietyPricedAloneIsListedAlone) {
    // P_01 has no price, and its variety must not bring it into the list, either in the full list
    // or in a search that finds the variety.
    addOutlet(1, "O-1", 5);
    addProd(1, "P_01", true);
    addProd(1, "P_01a", false);
    addPrice(1, "P_01a", QDate(2002, 6, 1), 3.0);
    for (const QString& search : {QString(), QStringLiteral("01a")}) {
        const ActiveProductList list = CrossOutletPriceCheck(engine(), search);
        EXPECT_EQ(list.searchText, search);
        ASSERT_EQ(list.rows.size(), 1u);
        EXPECT_EQ(list.rows[0].code.toString(), "P_01a");
        EXPECT_EQ(list.rows[0].desc.toString(), "Desc P_01a");
        EXPECT_FALSE(list.rows[0].isProd);
    }
}

VAD_BOTH_KINDS(ActiveProductsTest);

TEST(ComparisonYears, ThirtyOneYearsFromTheBaseDate) {
    const YearChoice choice = comparisonYears(QStringLiteral("6/2002"));
    // Both ends count: 2002 to 2032 is 31 years, and the base date's own year is the one chosen.
    ASSERT_EQ(choice.years.size(), 31);
    EXPECT_EQ(choice.years.first(), "2002");
    EXPECT_EQ(choice.years.last(), "2032");
    EXPECT_EQ(choice.year, "2002");
    EXPECT_EQ(comparisonYears(QStringLiteral("06/2004")).year, "2004");
    // Without a base date the year comes from the date passed as second argument.
    EXPECT_EQ(comparisonYears(QString(), QDate(2011, 5, 3)).year, "2011");
    EXPECT_EQ(readYear(QStringLiteral(" 2003 ")), 2003);
    // Blanks around a year are accepted, but not an empty text, words or a fraction; 0 and 10000
    // are out of range.
    for (const char* bad : {"", "two", "20.5", "0", "10000"})
        EXPECT_FALSE(readYear(QString::fromLatin1(bad))) << bad;
}

}  // namespace
