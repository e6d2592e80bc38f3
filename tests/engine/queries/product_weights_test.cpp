/*
 * Checks how the engine seeds, reads, saves and deletes the rows of tblProdWeight, which hold a
 * weight and a share per outlet, code and date. Each test fills the tables through the fixture,
 * calls one or two engine methods and then looks at their result or at the table itself. The
 * readers differ in their filters, sort order and in whether a spare row follows the data, so the
 * row counts are part of what is tested. For the writers the tests also cover what stays in the
 * table when a call is refused or fails.
 */
#include "tests/engine/queries/query_fixture.h"
#include "tests/support/named_fields.h"

namespace {

const QDate Jan2000(2000, 1, 1);
const QDate Jun2002(2002, 6, 1);

// The base data leaves tblProdWeight empty, so a test can count the rows it inserted itself.
// Outlet 2 shares the area but not the status of outlet 1, which shows whether a method looks at
// the status.
class ProductWeightsTest : public QueryTest {
protected:
    // Outlet 1 (status 5, area A) with a product, its variety and an excluded product;
    // outlet 2 (status 9, area A) with one product.
    void arrange() {
        addOutlet(1, "O-1", 5, "A");
        addOutlet(2, "O-2", 9, "A");
        addProd(1, "01.1_01", true, false, 1);
        addProd(1, "01.1_01a", false, false, 1);
        addProd(1, "02.1_01", true, true, 2);
        addProd(2, "01.1_01", true, false, 1);
    }
};

// The reseed makes one row for each row of tblProd, whatever the outlet status and the exclusion:
// the four rows include the excluded 02.1_01 and the product of outlet 2.
TEST_P(ProductWeightsTest, ProdToWeightReseedsTheWholeTableAtOneDate) {
    arrange();
    // These codes do not occur in tblProd, so they can only vanish if the old content is deleted
    // and not merely updated.
    addProdWeight(1, "old", Jun2002, 4.0, 1.0);
    addProdWeight(1, "old2", Jun2002, 4.0, 1.0);
    EXPECT_TRUE(engine().ProdToWeight("1/1/2000"));
    const QueryResult rows =
        query("SELECT EstSN, [Code], [Date], Weight, Share FROM tblProdWeight ORDER BY EstSN, [Code]");
    ASSERT_EQ(rows.rowCount(), 4);
    // Sorted by outlet first, so the last code is the product of outlet 2.
    const QStringList codes{"01.1_01", "01.1_01a", "02.1_01", "01.1_01"};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(rows.cell(r, 1).toString(), codes[r]);
        EXPECT_EQ(toDate(rows.cell(r, 2)), Jan2000);
        // A reseeded row starts with Null, which means no value yet, and not with zero.
        EXPECT_TRUE(rows.cell(r, 3).isNull());
        EXPECT_TRUE(rows.cell(r, 4).isNull());
    }
}

TEST_P(ProductWeightsTest, ProdToWeightRefusesATextThatIsNoDateAndWritesNothing) {
    arrange();
    addProdWeight(1, "old", Jun2002, 4.0, 1.0);
    {
        const AppError e = raised([&] { engine().ProdToWeight("soon"); });
        EXPECT_EQ(e.number(), 13);
    }
    // The old row survives, so the text has to be converted before anything is deleted.
    EXPECT_EQ(count("tblProdWeight"), 1);
}

TEST_P(ProductWeightsTest, ProdToWeightKeepsTheOldRowsWhenTheReseedFails) {
    arrange();
    addProdWeight(1, "old", Jun2002, 4.0, 1.0);
    // Has to follow addProdWeight, whose own insert would fail otherwise. From here on the reseed
    // cannot write its first new row.
    failOn("tblProdWeight", "INSERT");
    {
        const AppError e = raised([&] { engine().ProdToWeight("6/1/2002"); });
        EXPECT_EQ(e.source(), "ProdToWeight, ZOREngine");
    }
    // The old row must be there again although the reseed replaces the whole table; deleting and
    // inserting have to succeed or fail as one.
    EXPECT_EQ(count("tblProdWeight", "[Code] = 'old'"), 1);
    EXPECT_EQ(count("tblProdWeight"), 1);
}

TEST_P(ProductWeightsTest, AllProdWeightRoundsToFourDecimalsAndEndsWithASpareRow) {
    arrange();
    // Five decimals, so the rounding shows: 0.46876 comes back as 0.4688. The share has fewer than
    // four and is unchanged.
    addProdWeight(1, "01.1_01", Jan2000, 0.46876, 0.5);
    addProdWeight(1, "01.1_01a", Jan2000, QVariant(), QVariant());
    addProdWeight(1, "01.1_01", Jun2002, 9.0, 1.0);
    addProdWeight(2, "01.1_01", Jan2000, 9.0, 1.0);
    // Without a match the result is empty; the spare row comes only after real rows.
    EXPECT_TRUE(engine().GetAllProdWeight(1, QDate(2001, 1, 1)).isEmpty());
    const QueryResult rows = engine().GetAllProdWeight(1, Jan2000);
    ASSERT_EQ(rows.fieldCount(), 3);
    // Of the four weights two belong to outlet 1 at this date, and the spare row makes three.
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_DOUBLE_EQ(rows.cell(0, 0).toDouble(), 0.4688);
    EXPECT_DOUBLE_EQ(rows.cell(0, 1).toDouble(), 0.5);
    EXPECT_EQ(rows.cell(0, 2).toString(), "01.1_01");
    EXPECT_TRUE(rows.cell(1, 0).isNull());
    EXPECT_TRUE(rows.cell(1, 1).isNull());
    EXPECT_EQ(rows.cell(1, 2).toString(), "01.1_01a");
    EXPECT_TRUE(rows.cell(2, 2).isNull());
}

TEST_P(ProductWeightsTest, DistributionListHoldsCompiledOutletsAndIncludedProducts) {
    arrange();
    addOutlet(3, "O-3", 5, "B");
    // The higher code gets the lower group number. The expected order lists 03.1_01 before
    // 01.1_01, so within an outlet the rows follow that number and not the code.
    addProd(3, "03.1_01", true, false, 1);
    addProd(3, "01.1_01", true, false, 2);
    const QueryResult all = engine().GetProdListForWeightDist();
    ASSERT_EQ(all.fieldCount(), 14);
    ASSERT_EQ(all.rowCount(), 5);  // 4 rows and the spare one
    // Outlet 2 is missing because of its status and 02.1_01 because it is excluded; a product
    // stands before its variety.
    const QList<QPair<int, QString>> expected{{1, "01.1_01"}, {1, "01.1_01a"}, {3, "03.1_01"}, {3, "01.1_01"}};
    for (int r = 0; r < expected.size(); ++r) {
        EXPECT_EQ(all.cell(r, 0).toInt(), expected[r].first);
        EXPECT_EQ(all.cell(r, 1).toString(), expected[r].second);
        EXPECT_EQ(all.cell(r, 7).toInt(), 0);
        EXPECT_EQ(all.cell(r, 8).toInt(), 0);
        EXPECT_FALSE(all.cell(r, 9).toBool());
    }
    EXPECT_EQ(all.cell(0, 4).toBool(), true);
    EXPECT_EQ(all.cell(1, 4).toBool(), false);
    EXPECT_EQ(all.cell(0, 6).toString(), "kg");
    EXPECT_EQ(all.cell(0, 11).toString(), "Outlet O-1");
    EXPECT_EQ(all.cell(2, 12).toString(), "O-3");
    EXPECT_EQ(all.cell(2, 13).toString(), "B");
    // The optional outlet number narrows the list to two rows and the spare one. It does not
    // override the status: asking for outlet 2 gives nothing.
    const QueryResult one = engine().GetProdListForWeightDist(3);
    EXPECT_EQ(one.rowCount(), 3);
    EXPECT_TRUE(engine().GetProdListForWeightDist(2).isEmpty());
}

TEST_P(ProductWeightsTest, ProdWtByOutletKeepsEveryDateAndRowsWithoutWeight) {
    arrange();
    addProdWeight(1, "01.1_01", Jan2000, 8.0, 1.0);
    addProdWeight(1, "01.1_01a", Jan2000, QVariant(), QVariant());
    addProdWeight(1, "01.1_01", Jun2002, 6.0, 1.0);
    addProdWeight(2, "01.1_01", Jan2000, 5.0, 1.0);
    EXPECT_TRUE(engine().GetProdWtByOutlet(3).isEmpty());
    const QueryResult rows = engine().GetProdWtByOutlet(1);
    ASSERT_EQ(rows.fieldCount(), 6);
    // Three weights give three rows, so no spare row follows here. They are sorted by code and
    // then by date, which puts both dates of the product before its variety.
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.cell(0, 1).toString(), "01.1_01");
    EXPECT_TRUE(rows.cell(0, 2).toBool());
    EXPECT_EQ(toDate(rows.cell(0, 5)), Jan2000);
    EXPECT_EQ(toDate(rows.cell(1, 5)), Jun2002);
    EXPECT_EQ(rows.cell(2, 1).toString(), "01.1_01a");
    EXPECT_FALSE(rows.cell(2, 2).toBool());
    EXPECT_TRUE(rows.cell(2, 3).isNull());
}

TEST_P(ProductWeightsTest, ProdWtByAreaTakesTheItemCodeAsAPrefix) {
    arrange();
    addOutlet(3, "O-3", 5, "B");
    addProd(1, "01.2_01", true, false, 3);
    addProd(2, "02.1_01", true, false, 2);
    // Would match the prefix 01.1 if the point stood for any character.
    addProd(2, "01x1_01", true, false, 3);
    addProd(3, "01.1_01", true, false, 1);
    // Gives every outlet all five codes, even those it has no product for. Outlet 2 has a weight
    // for 01.1_01a but no such product, and the expected rows show that such a weight is not
    // returned.
    for (int estSN : {1, 2, 3})
        for (const char* code : {"01.1_01", "01.1_01a", "02.1_01", "01.2_01", "01x1_01"})
            addProdWeight(estSN, code, Jan2000, 2.0, 0.5);
    // A row at another date; if the date filter were lost, the row count and the weight of 2.0
    // below would no longer hold.
    addProdWeight(1, "01.1_01", Jun2002, 7.0, 1.0);
    const QueryResult rows = engine().GetProdWtByArea("A", "01.1", Jan2000);
    ASSERT_EQ(rows.fieldCount(), 8);
    ASSERT_EQ(rows.rowCount(), 3);
    // Outlet 2 is included despite its status 9: this query selects by area and not by status.
    // Outlet 3 has the right code but lies in area B.
    const QList<QPair<int, QString>> expected{{1, "01.1_01"}, {1, "01.1_01a"}, {2, "01.1_01"}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(rows.cell(r, 0).toInt(), expected[r].first);
        EXPECT_EQ(rows.cell(r, 3).toString(), expected[r].second);
        EXPECT_EQ(rows.cell(r, 2).toString(), "A");
        EXPECT_DOUBLE_EQ(rows.cell(r, 6).toDouble(), 2.0);
        EXPECT_DOUBLE_EQ(rows.cell(r, 7).toDouble(), 0.5);
    }
    EXPECT_EQ(rows.cell(1, 4).toString(), "Desc 01.1_01a");
    EXPECT_FALSE(rows.cell(1, 5).toBool());
    EXPECT_EQ(engine().GetProdWtByArea("A", "01.1_", Jan2000).rowCount(), 3);
    EXPECT_TRUE(engine().GetProdWtByArea("A", "01.1", QDate(2001, 1, 1)).isEmpty());
}

TEST_P(ProductWeightsTest, SaveProdWeightAddsOrRewritesOneRowPerOutletCodeAndDate) {
    arrange();
    EXPECT_TRUE(engine().SaveProdWeight(1, "01.1_01", Jan2000, 4.0, 0.25));
    // Same outlet, code and date as the call before, so the row is rewritten and the count stays
    // at 1. The June date further down makes a second row.
    EXPECT_TRUE(engine().SaveProdWeight(1, "01.1_01", Jan2000, 5.0, 0.75));
    EXPECT_EQ(count("tblProdWeight"), 1);
    EXPECT_DOUBLE_EQ(scalar("SELECT Weight FROM tblProdWeight").toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(scalar("SELECT Share FROM tblProdWeight").toDouble(), 0.75);
    EXPECT_TRUE(engine().SaveProdWeight(1, "01.1_01", Jun2002, 6.0));
    EXPECT_EQ(count("tblProdWeight"), 2);
    EXPECT_DOUBLE_EQ(scalar("SELECT Share FROM tblProdWeight WHERE [Date] = ?", {Jun2002}).toDouble(), 0.0);
    failOn("tblProdWeight", "INSERT");
    // Outlet 2 has no row yet, so saving needs an insert and meets the trigger. The failure comes
    // back as false, whereas ProdToWeight raises an error.
    EXPECT_FALSE(engine().SaveProdWeight(2, "01.1_01", Jan2000, 1.0));
}

// A value left out keeps what the row holds; a new row gets Null for it.
TEST_P(ProductWeightsTest, SaveProdWeightKeepsAValueLeftOut) {
    arrange();
    addProdWeight(1, "01.1_01", Jan2000, 4.0, 0.25);
    EXPECT_TRUE(engine().SaveProdWeight(1, "01.1_01", Jan2000, std::nullopt, std::optional<double>(0.5)));
    EXPECT_DOUBLE_EQ(scalar("SELECT Weight FROM tblProdWeight").toDouble(), 4.0);
    EXPECT_DOUBLE_EQ(scalar("SELECT Share FROM tblProdWeight").toDouble(), 0.5);
    EXPECT_TRUE(engine().SaveProdWeight(1, "01.1_01", Jan2000, std::optional<double>(7.0), std::nullopt));
    EXPECT_DOUBLE_EQ(scalar("SELECT Weight FROM tblProdWeight").toDouble(), 7.0);
    EXPECT_DOUBLE_EQ(scalar("SELECT Share FROM tblProdWeight").toDouble(), 0.5);
    // With both values left out the existing row stays as it is, and the call still reports
    // success.
    EXPECT_TRUE(engine().SaveProdWeight(1, "01.1_01", Jan2000, std::nullopt, std::nullopt));
    EXPECT_DOUBLE_EQ(scalar("SELECT Weight FROM tblProdWeight").toDouble(), 7.0);
    EXPECT_TRUE(engine().SaveProdWeight(1, "01.1_01", Jun2002, std::optional<double>(2.0), std::nullopt));
    // The row for June is new and has no earlier share to keep, so the missing value is stored as
    // Null.
    EXPECT_TRUE(scalar("SELECT Share FROM tblProdWeight WHERE [Date] = ?", {Jun2002}).isNull());
    EXPECT_EQ(count("tblProdWeight"), 2);
}

TEST_P(ProductWeightsTest, DelWeightByDateDeletesOneDateOnly) {
    arrange();
    addProdWeight(1, "01.1_01", Jan2000, 1.0);
    addProdWeight(1, "01.1_01", Jun2002, 1.0);
    // Deleting a date that has no rows counts as success and leaves the table alone.
    EXPECT_TRUE(engine().DelWeightByDate(QDate(2001, 1, 1)));
    EXPECT_EQ(count("tblProdWeight"), 2);
    EXPECT_TRUE(engine().DelWeightByDate(Jan2000));
    EXPECT_EQ(count("tblProdWeight"), 1);
    EXPECT_EQ(count("tblProdWeight", "[Date] = ?", {Jun2002}), 1);
}

TEST_P(ProductWeightsTest, TheDatesOfTheTableAscending) {
    EXPECT_TRUE(engine().prodWeightDates().isEmpty());
    arrange();
    addProdWeight(1, "01.1_01", Jun2002, 1.0);
    addProdWeight(2, "02.1_01", Jan2000, 1.0);
    addProdWeight(1, "01.1_01a", Jun2002, 1.0);
    // Written by hand because addProdWeight always fills the date column. The undated row must not
    // add an entry to the list.
    exec("INSERT INTO tblProdWeight (EstSN, [Code]) VALUES (1, 'undated')");
    // June was inserted first and twice, yet it appears once and after January.
    EXPECT_EQ(engine().prodWeightDates(), QList<QDate>({Jan2000, Jun2002}));
}

TEST_P(ProductWeightsTest, ProdWeightPairOrZeros) {
    arrange();
    addProdWeight(1, "01.1_01", Jan2000, 3.5, 0.25);
    const QVariantList none = engine().GetProdWeight(1, "01.1_01", Jun2002);
    // A missing row still gives two entries, so a caller can index the pair without asking for its
    // size.
    ASSERT_EQ(none.size(), 2);
    EXPECT_EQ(none[0].toDouble(), 0.0);
    EXPECT_EQ(none[1].toDouble(), 0.0);
    const QVariantList pair = engine().GetProdWeight(1, "01.1_01", Jan2000);
    EXPECT_DOUBLE_EQ(pair[0].toDouble(), 3.5);
    EXPECT_DOUBLE_EQ(pair[1].toDouble(), 0.25);
}

TEST_P(ProductWeightsTest, SaveProdWeightArrMatchesOutletAndCodeWhateverTheDate) {
    arrange();
    addProdWeight(1, "01.1_01", Jan2000, 1.0, 1.0);
    addProdWeight(1, "01.1_01", Jun2002, 1.0, 1.0);
    addProdWeight(1, "01.1_01a", Jan2000, 1.0, 1.0);
    addProdWeight(2, "01.1_01", Jan2000, 1.0, 1.0);
    const QDate newDate(2003, 1, 1);
    // Five fields: EstSN, Code, Date, Weight, Share; the second row for the same key loses.
    QueryResult five({"EstSN", "Code", "Date", "Weight", "Share"}, 3);
    // r0 and r1 name the same outlet and code with different dates, and r0 comes first and wins.
    // r2 has a Null outlet number and must change nothing.
    const QVariantList r0{1, "01.1_01", newDate, 8.0, 0.5}, r1{1, "01.1_01", Jan2000, 9.0, 0.9},
        r2{QVariant(), "01.1_01a", newDate, 9.0, 0.9};
    for (int f = 0; f < 5; ++f) {
        five.cell(0, f) = r0[f];
        five.cell(1, f) = r1[f];
        five.cell(2, f) = r2[f];
    }
    EXPECT_TRUE(engine().SaveProdWeightArr(five));
    // Both old rows of the key, January 2000 and June 2002, take over date, weight and share of
    // r0, so two identical rows remain. The date is written but takes no part in the match.
    EXPECT_EQ(count("tblProdWeight", "EstSN = 1 AND [Code] = '01.1_01' AND [Date] = ? AND Weight = 8 AND Share = 0.5",
                    {newDate}),
              2);
    // Still the old weight, as the only row aimed at this variety was the one without an outlet
    // number.
    EXPECT_DOUBLE_EQ(scalar("SELECT Weight FROM tblProdWeight WHERE [Code] = '01.1_01a'").toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(scalar("SELECT Weight FROM tblProdWeight WHERE EstSN = 2").toDouble(), 1.0);
    // Six fields, the layout of GetProdWtByOutlet: the date stands in field 5.
    QueryResult six = engine().GetProdWtByOutlet(2);
    // Field 3 is the weight in both layouts. In the six-field one, field 2 holds the product flag,
    // so reading the date from there would go wrong.
    six.cell(0, 3) = 4.0;
    six.cell(0, 5) = Jun2002;
    EXPECT_TRUE(engine().SaveProdWeightArr(six));
    EXPECT_EQ(count("tblProdWeight", "EstSN = 2 AND [Date] = ? AND Weight = 4", {Jun2002}), 1);
}

TEST_P(ProductWeightsTest, ProdWtByAreaRowsReadEachFieldByItsName) {
    arrange();
    addProdWeight(1, "01.1_01a", Jan2000, 2.0, 0.5);
    // The full variety code as prefix leaves exactly one row, since the product code is shorter
    // and does not match.
    const QueryResult rows = engine().GetProdWtByArea("A", "01.1_01a", Jan2000);
    const QList<AreaProductWeightRow> read = AreaProductWeightRow::rowsOf(rows);
    ASSERT_EQ(read.size(), 1);
    const AreaProductWeightRow& r = read.first();
    // Each member is paired with the column it must come from, so two members filled from each
    // other's column show up when their values differ.
    ExpectFieldsByName(rows, 0,
                       {{"EstSN", r.EstSN},
                        {"EstName", r.EstName},
                        {"EstSICcode", r.EstSICcode},
                        {"Code", r.Code},
                        {"Desc", r.Desc},
                        {"IsProd", r.IsProd},
                        {"Weight", r.Weight},
                        {"Share", r.Share}});
}

VAD_BOTH_KINDS(ProductWeightsTest);

}  // namespace
