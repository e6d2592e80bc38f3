/*
 * Checks the weights kept per outlet and date: reading them, writing them, moving a date, and
 * listing the outlets with their weight at a given date. The tests put in outlets and weights with
 * the fixture's helpers, call the engine, and compare the tables or the rows returned. The writers
 * differ in what they touch: SaveEstWeight sets both weights, SaveWeight leaves the adjusted one
 * as it is, and SaveAdjWeight sets that one alone and adds no row. Some results close with an
 * empty entry or a spare row, which the expected counts include.
 */
#include "tests/engine/queries/query_fixture.h"
#include "tests/support/named_fields.h"

#include <functional>

namespace {

// Jan2000 has to stay before Jun2002: the tests of the order of dates and of the latest weight up
// to a date rely on it.
const QDate Jan2000(2000, 1, 1);
const QDate Jun2002(2002, 6, 1);

class OutletWeightsTest : public QueryTest {};

TEST_P(OutletWeightsTest, WeightDatesEndInOneEmptyEntry) {
    EXPECT_TRUE(engine().GetWeightDate().isEmpty());
    addOutlet(1, "O-1", 5);
    addOutlet(2, "O-2", 5);
    addOutlet(3, "O-3", 9);
    addEstWeight(1, Jun2002, 4.0);
    addEstWeight(2, Jan2000, 2.0);
    addEstWeight(3, Jan2000, 1.0);
    // A weight without a date. The table now holds Jan2000 twice, Jun2002 once and one row with no
    // date; the list gives each date once and a single empty entry at the end, three in all.
    addEstWeight(3, QDate(), 1.0);
    const QList<QDate> dates = engine().GetWeightDate();
    ASSERT_EQ(dates.size(), 3);
    EXPECT_EQ(dates[0], Jan2000);
    EXPECT_EQ(dates[1], Jun2002);
    EXPECT_FALSE(dates[2].isValid());
}

TEST_P(OutletWeightsTest, WeightDatesReportADatabaseErrorAsAnError) {
    // The missing table has to surface as an error, since an empty list already means that there
    // are no weights.
    exec("DROP TABLE tblEstWeight");
    {
        const AppError e = raised([&] { engine().GetWeightDate(); });
        EXPECT_EQ(e.source(), "GetWeightDate, ZOREngine");
        EXPECT_FALSE(e.description().isEmpty());
    }
}

TEST_P(OutletWeightsTest, EstWeightRowsOfOneOutletWithASpareRow) {
    addOutlet(1, "O-1", 5);
    addOutlet(2, "O-2", 5);
    addEstWeight(1, Jan2000, 12.5, 11.0);
    // An outlet without weights gets no row at all, not even the spare one that follows the row of
    // outlet 1.
    EXPECT_TRUE(engine().GetEstWeight(2).isEmpty());
    const int turnsBefore = host.workTurns();
    const QueryResult rows = engine().GetEstWeight(1);
    ASSERT_EQ(rows.fieldCount(), 6);
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.cell(0, 0).toInt(), 1);
    EXPECT_EQ(rows.cell(0, 1).toString(), "Outlet O-1");
    EXPECT_EQ(rows.cell(0, 2).toString(), "O-1");
    EXPECT_EQ(toDate(rows.cell(0, 3)), Jan2000);
    EXPECT_DOUBLE_EQ(rows.cell(0, 4).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(rows.cell(0, 5).toDouble(), 11.0);
    // A cell of the spare row may be an invalid QVariant or a null one; either passes as empty.
    for (int f = 0; f < 6; ++f)
        EXPECT_FALSE(rows.cell(1, f).isValid() && !rows.cell(1, f).isNull());
    EXPECT_EQ(host.workTurns(), turnsBefore);  // one outlet's rows, read at once
}

TEST_P(OutletWeightsTest, GetEstWeightErrorsCarryTheOperationNameAlone) {
    exec("DROP TABLE tblEstWeight");
    {
        const AppError e = raised([&] { engine().GetEstWeight(1); });
        EXPECT_EQ(e.source(), "GetEstWeight");
    }
}

TEST_P(OutletWeightsTest, SaveWeightKeepsOneRowPerOutlet) {
    addOutlet(1, "O-1", 5);
    EXPECT_TRUE(engine().SaveWeight(1, 30.0, Jan2000));
    ASSERT_EQ(count("tblEstWeight", "EstSN = 1"), 1);
    EXPECT_TRUE(query("SELECT EstAdjWeight FROM tblEstWeight").cell(0, 0).isNull());
    // Another date, and still no second row: the one the first save inserted is rewritten from 30
    // at Jan2000 to 40 at Jun2002, its adjusted weight staying NULL.
    EXPECT_TRUE(engine().SaveWeight(1, 40.0, Jun2002));
    const QueryResult rows = query("SELECT [Date], EstWeight, EstAdjWeight FROM tblEstWeight WHERE EstSN = 1");
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(toDate(rows.cell(0, 0)), Jun2002);
    EXPECT_DOUBLE_EQ(rows.cell(0, 1).toDouble(), 40.0);
    EXPECT_TRUE(rows.cell(0, 2).isNull());
}

TEST_P(OutletWeightsTest, SaveEstWeightWritesBothWeightsAndTheDate) {
    addOutlet(5, "O-5", 5);
    addOutlet(6, "O-6", 5);
    addEstWeight(5, Jan2000, 3.0, 2.0);
    addEstWeight(6, Jan2000, 7.0, 7.0);
    EXPECT_TRUE(engine().SaveEstWeight(5, 12.5, Jun2002));
    const QueryResult rows = query("SELECT EstSN, [Date], EstWeight, EstAdjWeight FROM tblEstWeight ORDER BY EstSN");
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(toDate(rows.cell(0, 1)), Jun2002);
    EXPECT_DOUBLE_EQ(rows.cell(0, 2).toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(rows.cell(0, 3).toDouble(), 12.5);
    EXPECT_EQ(toDate(rows.cell(1, 1)), Jan2000);  // the other outlet untouched
    EXPECT_DOUBLE_EQ(rows.cell(1, 2).toDouble(), 7.0);
    // Outlet 6 has a row, which is rewritten; outlet 7 has none and gets a new one, though the
    // test never added such an outlet. That takes the table from two rows to three.
    EXPECT_TRUE(engine().SaveEstWeight(6, 1.5, Jan2000) && engine().SaveEstWeight(7, 2.5, Jan2000));
    EXPECT_EQ(count("tblEstWeight"), 3);
}

// An outlet with rows at 1/1/2000 (3) and 1/1/2001 (4): a write at 2001 rewrites that
// row and leaves the older one; a write at another date moves the first row there. Never
// two rows at one date, by either writer.
TEST_P(OutletWeightsTest, AWriteAtADateOfAnOlderRowKeepsOneRowAtTheDate) {
    const QDate jan2001(2001, 1, 1);
    const struct {
        const char* writer;
        std::function<void(const OutletWeightStore&, const QDate&)> write;
    } writers[] = {
        {"SaveEstWeight", [](const OutletWeightStore& e, const QDate& d) { e.SaveEstWeight(1, 9.0, d); }},
        {"SaveWeight", [](const OutletWeightStore& e, const QDate& d) { e.SaveWeight(1, 9.0, d); }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.writer);
        // Both writers run on one database, so each starts from cleared tables.
        exec("DELETE FROM tblEstWeight");
        exec("DELETE FROM tblEst");
        addOutlet(1, "O-1", 5);
        addEstWeight(1, Jan2000, 3.0, 3.0);
        addEstWeight(1, jan2001, 4.0, 4.0);
        // The rows at a date and the weight of one of them.
        const auto at = [this](const QDate& d) {
            return std::pair{count("tblEstWeight", "[Date] = ?", {d}),
                             scalar("SELECT EstWeight FROM tblEstWeight WHERE [Date] = ?", {d}).toDouble()};
        };
        w.write(engine(), jan2001);
        // The same write again: it has to find the row at that date and add none.
        w.write(engine(), jan2001);
        EXPECT_EQ(count("tblEstWeight"), 2);
        EXPECT_EQ(at(Jan2000), std::pair(1, 3.0));
        EXPECT_EQ(at(jan2001), std::pair(1, 9.0));
        // No row stands at Jun2002, so the first one, 3 at Jan2000, is moved there and becomes 9.
        // The count stays 2: one row at 2001, one at 2002 and none left at 2000.
        w.write(engine(), Jun2002);
        EXPECT_EQ(count("tblEstWeight"), 2);
        EXPECT_EQ(at(jan2001), std::pair(1, 9.0));
        EXPECT_EQ(at(Jun2002), std::pair(1, 9.0));
    }
}

// Outlet 1 holds two or three identical rows at 1/1/2001 (4, adjusted 5) besides one at
// 1/1/2000; outlet 2 two at 1/1/2001. A write of outlet 1 at 2001 leaves it one row
// there with the new weight (the adjusted weight as the writer leaves it); its 2000 row
// and outlet 2's rows stay as they were.
TEST_P(OutletWeightsTest, RowsAnOutletHoldsTwiceAtTheDateBecomeOne) {
    const QDate jan2001(2001, 1, 1);
    const struct {
        const char* writer;
        std::function<void(const OutletWeightStore&)> write;
        // The adjusted weight expected afterwards: 9 where the writer sets both weights, 5 where
        // it leaves the old value alone.
        double adjusted;
    } writers[] = {
        {"SaveEstWeight", [&](const OutletWeightStore& e) { e.SaveEstWeight(1, 9.0, jan2001); }, 9.0},
        {"SaveWeight", [&](const OutletWeightStore& e) { e.SaveWeight(1, 9.0, jan2001); }, 5.0},
    };
    // Three copies are tried besides two, because removing a single surplus row would do for two
    // but leave two rows out of three.
    for (const auto& w : writers)
        for (int copies : {2, 3}) {
            SCOPED_TRACE(QStringLiteral("%1, %2 rows").arg(w.writer).arg(copies).toStdString());
            exec("DELETE FROM tblEstWeight");
            exec("DELETE FROM tblEst");
            addOutlet(1, "O-1", 5);
            addOutlet(2, "O-2", 5);
            addEstWeight(1, Jan2000, 3.0, 3.0);
            for (int i = 0; i < copies; ++i)
                addEstWeight(1, jan2001, 4.0, 5.0);
            addEstWeight(2, jan2001, 6.0, 6.0);
            addEstWeight(2, jan2001, 6.0, 6.0);
            w.write(engine());
            EXPECT_EQ(rowTexts("SELECT EstWeight, EstAdjWeight FROM tblEstWeight WHERE EstSN = 1 AND [Date] = ?",
                               {jan2001}),
                      QStringList{QStringLiteral("9|%1").arg(w.adjusted)});
            EXPECT_EQ(rowTexts("SELECT EstWeight, EstAdjWeight FROM tblEstWeight WHERE EstSN = 1 AND [Date] = ?",
                               {Jan2000}),
                      QStringList{"3|3"});
            EXPECT_EQ(rowTexts("SELECT EstWeight, EstAdjWeight FROM tblEstWeight WHERE EstSN = 2"),
                      (QStringList{"6|6", "6|6"}));
        }
}

TEST_P(OutletWeightsTest, SaveAdjWeightWritesOnlyTheRowOfThatDate) {
    addOutlet(1, "O-1", 5);
    addEstWeight(1, Jan2000, 3.0);
    // No row stands at this date. The call still returns true, and it neither adds a row nor falls
    // back on the one at Jan2000.
    EXPECT_TRUE(engine().SaveAdjWeight(1, Jun2002, 9.0));
    EXPECT_TRUE(scalar("SELECT EstAdjWeight FROM tblEstWeight").isNull());
    EXPECT_EQ(count("tblEstWeight"), 1);
    EXPECT_TRUE(engine().SaveAdjWeight(1, Jan2000, 9.0));
    EXPECT_DOUBLE_EQ(scalar("SELECT EstAdjWeight FROM tblEstWeight").toDouble(), 9.0);
    EXPECT_DOUBLE_EQ(scalar("SELECT EstWeight FROM tblEstWeight").toDouble(), 3.0);
}

TEST_P(OutletWeightsTest, UpDateWeightMovesOneDateInBothTables) {
    addOutlet(1, "O-1", 5);
    addOutlet(2, "O-2", 5);
    addEstWeight(1, Jan2000, 3.0);
    addEstWeight(2, QDate(2001, 1, 1), 3.0);
    addProdWeight(1, "P1", Jan2000, 1.0);
    addProdWeight(1, "P2", Jan2000, 2.0);
    addProdWeight(2, "P1", QDate(2001, 1, 1), 1.0);
    // The old date alone selects the rows, as no outlet is passed: one outlet weight and two
    // product weights move. Outlet 2's rows stand at another date and stay.
    EXPECT_TRUE(engine().UpDateWeight(Jan2000, Jun2002));
    EXPECT_EQ(count("tblEstWeight", "[Date] = ?", {Jun2002}), 1);
    EXPECT_EQ(count("tblProdWeight", "[Date] = ?", {Jun2002}), 2);
    EXPECT_EQ(count("tblEstWeight", "[Date] = ?", {QDate(2001, 1, 1)}), 1);
    EXPECT_EQ(count("tblProdWeight", "[Date] = ?", {QDate(2001, 1, 1)}), 1);
    EXPECT_EQ(count("tblEstWeight", "[Date] = ?", {Jan2000}) + count("tblProdWeight", "[Date] = ?", {Jan2000}), 0);
}

TEST_P(OutletWeightsTest, UpDateWeightRollsBackBothTablesAndReportsTheFailure) {
    addOutlet(1, "O-1", 5);
    addEstWeight(1, Jan2000, 3.0);
    addProdWeight(1, "P1", Jan2000, 1.0);
    // Lets the product weights fail but not the outlet weights. Finding both at the old date
    // afterwards shows that the two changes stand or fall together.
    failOn("tblProdWeight");
    {
        const AppError e = raised([&] { engine().UpDateWeight(Jan2000, Jun2002); });
        EXPECT_EQ(e.source(), "UpDateWeight, ZOREngine");
        EXPECT_TRUE(e.description().contains("injected failure")) << e.description().toStdString();
    }
    EXPECT_EQ(count("tblEstWeight", "[Date] = ?", {Jan2000}), 1);
    EXPECT_EQ(count("tblProdWeight", "[Date] = ?", {Jan2000}), 1);
}

TEST_P(OutletWeightsTest, SampleRotationListsEveryWeightedOutletByArea) {
    // Not empty even without outlets: the result still holds the spare row, and with it the ten
    // fields.
    QueryResult none = engine().GetSampleRotationData(Jun2002);
    ASSERT_FALSE(none.isEmpty());
    EXPECT_EQ(none.fieldCount(), 10);
    EXPECT_EQ(none.rowCount(), 1);
    addOutlet(1, "O-1", 5, "B");
    addOutlet(2, "O-2", 2, "A", "South", 4);
    addOutlet(3, "O-3", 5, "A");
    addOutlet(4, "O-4", 5, "A");  // no weight row
    addEstWeight(1, Jan2000, 1.0, 1.5);
    addEstWeight(2, Jun2002, 2.0);
    addEstWeight(3, Jan2000, 3.0);
    const QueryResult rows = engine().GetSampleRotationData(Jun2002);
    // Three outlets with a weight and the spare row; outlet 4 has no weight and is left out. Area
    // A comes first with outlets 2 and 3, then B with outlet 1, although that one was added first.
    ASSERT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(rows.cell(0, 0).toInt(), 2);
    EXPECT_EQ(rows.cell(1, 0).toInt(), 3);
    EXPECT_EQ(rows.cell(2, 0).toInt(), 1);
    EXPECT_EQ(rows.cell(0, 1).toString(), "O-2");
    EXPECT_EQ(rows.cell(0, 2).toString(), "Outlet O-2");
    EXPECT_DOUBLE_EQ(rows.cell(0, 3).toDouble(), 2.0);
    EXPECT_TRUE(rows.cell(0, 4).isNull());
    EXPECT_EQ(rows.cell(0, 5).toInt(), 4);
    EXPECT_EQ(rows.cell(0, 6).toInt(), 2);
    EXPECT_EQ(rows.cell(0, 7).toString(), "A");
    EXPECT_EQ(rows.cell(0, 8).toString(), "Area A");
    EXPECT_EQ(rows.cell(2, 8).toString(), "Area B");
    EXPECT_DOUBLE_EQ(rows.cell(2, 4).toDouble(), 1.5);
}

// An outlet is listed once, with its weight at the date asked: its row there, else its
// latest before it; an outlet whose rows are all later is not listed. AtDate counts its
// rows at the date.
TEST_P(OutletWeightsTest, SampleRotationListsEachOutletWithItsWeightAtTheDate) {
    const QDate dec1999(1999, 12, 1), jan2001(2001, 1, 1);
    addOutlet(1, "O-1", 5, "A");
    addOutlet(2, "O-2", 5, "A");
    addOutlet(3, "O-3", 5, "A");
    // Outlet 1's later weight goes in first, so that the choice has to rest on the date and not on
    // the order of the rows.
    addEstWeight(1, Jun2002, 8.0, 8.5);
    addEstWeight(1, Jan2000, 3.0, 3.5);
    addEstWeight(2, Jan2000, 2.0);
    addEstWeight(3, jan2001, 6.0, 6.5);
    addEstWeight(3, jan2001, 6.0, 6.5);  // held twice, as earlier versions wrote
    const struct {
        QDate at;
        QList<int> outlets;
        QList<double> weights, adjusted;
        QList<int> atDate;
    } cases[] = {
        {dec1999, {}, {}, {}, {}},
        {Jan2000, {1, 2}, {3.0, 2.0}, {3.5, 0}, {1, 1}},
        {jan2001, {1, 2, 3}, {3.0, 2.0, 6.0}, {3.5, 0, 6.5}, {0, 0, 2}},
        {Jun2002, {1, 2, 3}, {8.0, 2.0, 6.0}, {8.5, 0, 6.5}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at.toString(Qt::ISODate).toStdString());
        const QList<SampleRotationRow> rows = SampleRotationRow::rowsOf(engine().GetSampleRotationData(c.at));
        ASSERT_EQ(rows.size(), c.outlets.size());
        for (int i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].EstSN.toInt(), c.outlets[i]);
            EXPECT_DOUBLE_EQ(rows[i].EstWeight.toDouble(), c.weights[i]);
            EXPECT_DOUBLE_EQ(rows[i].EstAdjWeight.toDouble(), c.adjusted[i]);
            EXPECT_EQ(rows[i].AtDate.toInt(), c.atDate[i]);
        }
    }
}

// Outlets without an area come first on both kinds, those with an empty code and those
// with none.
TEST_P(OutletWeightsTest, SampleRotationListsOutletsWithoutAnAreaFirst) {
    addOutlet(1, "O-1", 5, "A");
    addOutlet(2, "O-2", 5, "");
    addOutlet(3, "O-3", 5, "B");
    // Outlet 3 now has NULL for its area and outlet 2 an empty text. A plain sort would part them
    // on one kind: by default PostgreSQL puts NULL after all values, SQLite before them.
    exec("UPDATE tblEst SET EstSICcode = NULL WHERE EstSN = 3");
    for (int sn : {1, 2, 3})
        addEstWeight(sn, Jan2000, 1.0);
    const QueryResult rows = engine().GetSampleRotationData(Jan2000);
    ASSERT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(rows.cell(2, 0).toInt(), 1);
    // Which of outlets 2 and 3 comes first is left open; it is enough that outlet 1 stands in
    // neither of the first two places.
    EXPECT_NE(rows.cell(0, 0).toInt(), 1);
    EXPECT_NE(rows.cell(1, 0).toInt(), 1);
}

// The named rows hold each field of the query under its own name.
TEST_P(OutletWeightsTest, SampleRotationRowsReadEachFieldByItsName) {
    // The group 3 and status 5, like the weights 7 and 7.5, differ so that neighbouring fields
    // read in each other's place would be noticed.
    addOutlet(1, "O-1", 5, "B", "North", 3);
    addEstWeight(1, Jan2000, 7.0, 7.5);
    const QueryResult rows = engine().GetSampleRotationData(Jan2000);
    const QList<SampleRotationRow> read = SampleRotationRow::rowsOf(rows);
    ASSERT_EQ(read.size(), 1);  // the spare row left out
    const SampleRotationRow& r = read.first();
    ExpectFieldsByName(rows, 0,
                       {{"EstSN", r.EstSN},
                        {"EstID", r.EstID},
                        {"EstName", r.EstName},
                        {"EstWeight", r.EstWeight},
                        {"EstAdjWeight", r.EstAdjWeight},
                        {"SampleGroup", r.SampleGroup},
                        {"EstStatus", r.EstStatus},
                        {"EstSICcode", r.EstSICcode},
                        {"EstSICdesc", r.EstSICdesc},
                        {"AtDate", r.AtDate}});
}

VAD_BOTH_KINDS(OutletWeightsTest);

}  // namespace
