/*
 * Checks how the engine saves a whole outlet sheet, lists and tests outlet IDs, deletes an outlet
 * and clones one. Sheets are built as lists of rows with a banner and a title row on top, passed
 * to SaveOutlet and compared with tblEst read directly. Failing cases always look at the tables
 * afterwards, because a save or a clone has to be written completely or not at all. The clone
 * tests add a source outlet with its weights, products and prices, and compare copy and source
 * table by table.
 */
#include "engine/store/outlet_search.h"
#include "engine/store/outlet_sheet.h"
#include "tests/engine/store/outlet_fixture.h"
#include "tests/support/named_fields.h"

namespace {

class OutletStoreTest : public OutletFixture {
protected:
    // Puts the two heading rows on top, so the first outlet stands in row 3 when rows are counted
    // from 1. Row numbers in errors and in the serials map count this way.
    static QList<QVariantList> sheet(const QList<QVariantList>& outlets) {
        QList<QVariantList> rows = {{"Outlets"},
                                    {"Outlet SN*", "Outlet ID*", "Outlet Name*", "Area *", "Description",
                                     "Area Compilable", "Outlet Status"}};
        return rows + outlets;
    }
    // Reads the columns SaveOutlet may touch together with some it must leave alone.
    QueryResult outletRow(int estSN) {
        return query(QStringLiteral("SELECT EstID, EstName, EstSICcode, EstSICdesc, GeographicCode, Dist, EstStatus, "
                                    "SampleGroup, [User], [User_Machine], Updated FROM tblEst WHERE EstSN = ?"),
                     {estSN});
    }
};

TEST_P(OutletStoreTest, SaveOutletAddsNewOutletsAndUpdatesListedOnes) {
    // The sample group, user, machine and phone have no column in the sheet, so they show whether
    // the update keeps what it does not know.
    const int existing = addOutlet({{"EstID", "E-1"},
                                    {"EstName", "Old name"},
                                    {"SampleGroup", 4},
                                    {"EstStatus", 5},
                                    {"User", "editor"},
                                    {"User_Machine", "pc7"},
                                    {"Phone", "555"},
                                    {"Dist", "Old district"}});
    // Two seconds of slack cover a stored time that is rounded or slightly behind this clock.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    // A serial number in the first cell updates that outlet; an empty or invalid one adds a new
    // outlet. A row with a blank ID or a blank name is skipped before its status is read, so the
    // bad status of N-4 raises nothing. The last row ends after the name, and its missing cells
    // count as empty.
    const QList<QVariantList> rows = sheet({
        {QString::number(existing), "E-1 ", " New name ", " AR02", "Urban ", " South ", "3"},
        {"", "N-1", "Plain", "AR01", "Capital", "North", ""},
        {QVariant(), "N-2", "Zero status", "AR01", "Capital", "North", "0"},
        {"", "N-3", "O'Hara's; DROP TABLE tblEst --", "AR%", "x_y", "North", 6.0},
        {"", "   ", "no ID: skipped", "AR01", "", "", ""},
        {"", "N-4", "   ", "AR01", "", "", "bad status on a skipped row"},
        {"", "N-5", "Short row"},
    });
    QHash<int, int> serials;
    // The null second argument saves without any record to check against; serials receives the
    // numbers of the added outlets.
    EXPECT_TRUE(engine().SaveOutlet(rows, nullptr, &serials));

    const QueryResult updated = outletRow(existing);
    EXPECT_EQ(updated.value(0, "EstID").toString(), QStringLiteral("E-1 "));  // the ID as the sheet holds it
    EXPECT_EQ(updated.value(0, "EstName").toString(), QStringLiteral("New name"));
    EXPECT_EQ(updated.value(0, "EstSICcode").toString(), QStringLiteral("AR02"));
    EXPECT_EQ(updated.value(0, "EstSICdesc").toString(), QStringLiteral("Urban"));
    EXPECT_EQ(updated.value(0, "GeographicCode").toString(), QStringLiteral("South"));
    // The sheet has one region column, which fills both GeographicCode and Dist, so the old
    // district is replaced.
    EXPECT_EQ(updated.value(0, "Dist").toString(), QStringLiteral("South"));
    EXPECT_EQ(updated.value(0, "EstStatus").toInt(), 3);
    EXPECT_EQ(updated.value(0, "SampleGroup").toInt(), 4);  // an existing outlet keeps its sample group
    EXPECT_EQ(updated.value(0, "User").toString(), QStringLiteral("editor"));
    EXPECT_EQ(updated.value(0, "User_Machine").toString(), QStringLiteral("pc7"));
    EXPECT_GE(toDateTime(updated.value(0, "Updated")), before);
    EXPECT_EQ(scalar("SELECT Phone FROM tblEst WHERE EstSN = ?", {existing}).toString(), QStringLiteral("555"));

    struct Expected {
        const char* id;
        const char* name;
        const char* area;
        int status;
        // Counted from 1 with the two heading rows included.
        int sheetRow;  // below the banner and the titles
    };
    // An empty status, a 0 and a missing cell all become 5, while 6.0 is stored as 6. Skipped rows
    // still count: N-3 stands in row 6, rows 7 and 8 are skipped, and N-5 stands in row 9.
    const Expected added[] = {{"N-1", "Plain", "AR01", 5, 4},
                              {"N-2", "Zero status", "AR01", 5, 5},
                              {"N-3", "O'Hara's; DROP TABLE tblEst --", "AR%", 6, 6},
                              {"N-5", "Short row", "", 5, 9}};
    // The existing outlet and the four added ones.
    EXPECT_EQ(count("tblEst"), 5);
    // The new outlets' serial numbers, by the sheet row each stands in.
    EXPECT_EQ(serials.size(), 4);
    // The map must link each row to the number the outlet really got, so the number is looked up
    // by ID first.
    for (const Expected& x : added) {
        const int sn = scalar("SELECT EstSN FROM tblEst WHERE EstID = ?", {QString::fromUtf8(x.id)}).toInt();
        ASSERT_GT(sn, 0) << x.id;
        EXPECT_EQ(serials.value(x.sheetRow), sn) << x.id;
        const QueryResult r = outletRow(sn);
        EXPECT_EQ(r.value(0, "EstName").toString(), QString::fromUtf8(x.name));
        EXPECT_EQ(r.value(0, "EstSICcode").toString(), QString::fromUtf8(x.area));
        EXPECT_EQ(r.value(0, "EstStatus").toInt(), x.status) << x.id;
        // New outlets start in sample group 1.
        EXPECT_EQ(r.value(0, "SampleGroup").toInt(), 1) << x.id;
        EXPECT_EQ(r.value(0, "Dist").toString(), r.value(0, "GeographicCode").toString());
        EXPECT_TRUE(r.value(0, "User").isNull());
    }
}

// The status is read as the level of an item-weight sheet: a fraction rounded to the
// nearest whole number, halves to even; what rounds to 0 is 5 as 0 is.
TEST_P(OutletStoreTest, SaveOutletRoundsAFractionalStatus) {
    // Rounding halves up would turn 2.5 into 3 and 6.5 into 7, so those two values prove halves to
    // even. Both 0.4 and -0.5 round to 0 and are therefore stored as 5.
    const std::pair<QVariant, int> statuses[] = {{2.5, 2}, {3.5, 4}, {" 6.5 ", 6}, {"2.51", 3}, {0.4, 5}, {-0.5, 5}};
    QList<QVariantList> outlets;
    // The ID takes the list's size before the row is added, so N-0 belongs to the first status and
    // the loop below can find each by its index.
    for (const auto& [status, stored] : statuses)
        outlets << QVariantList{"", QStringLiteral("N-%1").arg(outlets.size()), "New", "AR01", "", "North", status};
    EXPECT_TRUE(engine().SaveOutlet(sheet(outlets)));
    for (int i = 0; i < outlets.size(); ++i)
        EXPECT_EQ(scalar("SELECT EstStatus FROM tblEst WHERE EstID = ?", {QStringLiteral("N-%1").arg(i)}).toInt(),
                  statuses[i].second)
            << statuses[i].first.toString().toStdString();
}

TEST_P(OutletStoreTest, SaveOutletOfBannerAndTitlesOnlyWritesNothing) {
    EXPECT_TRUE(engine().SaveOutlet(sheet({})));
    // A sheet without even its heading rows is accepted too.
    EXPECT_TRUE(engine().SaveOutlet({}));
    EXPECT_EQ(count("tblEst"), 0);
}

// The outlet sheet the program wrote saved over the outlets its user changed once the user
// answered: an outlet another user changed after that is refused, naming it and the
// field, and nothing is written; the sheet goes in otherwise. An outlet the sheet leaves
// out, or keeps as read, is no record of it: another user's change to it stays.
TEST_P(OutletStoreTest, SaveOutletRefusesAnOutletChangedAfterItsRecordsWereChecked) {
    struct Case {
        const char* what;
        QString change;
        QString refusal;  // empty: saved
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"an outlet the sheet leaves out renamed",
         QStringLiteral("UPDATE tblEst SET EstName = 'Theirs' WHERE EstID = "
                        "'E-3'"),
         {}},
        {"the edited outlet's status changed", QStringLiteral("UPDATE tblEst SET EstStatus = 2 WHERE EstID = 'E-1'"),
         QStringLiteral("Outlet E-1: Outlet Status: 5 when read, 2 now")},
        {"an outlet the sheet keeps as read renamed",
         QStringLiteral("UPDATE tblEst SET EstName = 'Theirs' WHERE EstID = 'E-2'"),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same three outlets, whatever the one before saved.
        exec(QStringLiteral("DELETE FROM tblEst"));
        const int first = addOutlet({{"EstID", "E-1"},
                                     {"EstName", "First"},
                                     {"EstSICcode", "AR01"},
                                     {"GeographicCode", "North"},
                                     {"Dist", "North"},
                                     {"EstStatus", 5}});
        const int second = addOutlet({{"EstID", "E-2"},
                                      {"EstName", "Second"},
                                      {"EstSICcode", "AR01"},
                                      {"GeographicCode", "North"},
                                      {"Dist", "North"},
                                      {"EstStatus", 5}});
        addOutlet({{"EstID", "E-3"}, {"EstName", "Third"}, {"EstStatus", 5}});
        // Taken before any change, this holds the values the user's sheet was written from.
        const OutletSheetRead read(engine().GetEst(OutletSearch::All, QStringLiteral("none")));
        // The user's sheet: the first outlet renamed, the second as read, the third left out.
        const QList<QVariantList> edited = sheet({{first, "E-1", "First, renamed", "AR01", "", "North", 5},
                                                  {second, "E-2", "Second", "AR01", "", "North", 5}});
        const QList<RecordWrite> writes = read.writes(SheetOutlet::rowsOf(edited));
        // Only the renamed outlet needs a write; the second equals what was read and the third is
        // absent.
        ASSERT_EQ(writes.size(), 1);
        // The records still agree at this point. The other user's change comes next, so SaveOutlet
        // itself has to compare again.
        ASSERT_TRUE(engine().changedSinceRead(writes).isEmpty());
        if (!c.change.isEmpty())
            execAsAnotherUser(c.change);
        // Taken after the other user's change, so a refused save must leave that change standing
        // and add nothing of the sheet.
        const QStringList before =
            rowTexts(QStringLiteral("SELECT EstID, EstName, EstStatus FROM tblEst ORDER BY EstID"));
        const auto save = [&] { return engine().SaveOutlet(edited, &writes); };
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(save());
            EXPECT_EQ(scalar("SELECT EstName FROM tblEst WHERE EstSN = ?", {first}).toString(), "First, renamed");
            // The sheet still says "Second", but the outlet is not among the writes, so a rename
            // by another user survives the save.
            EXPECT_EQ(scalar("SELECT EstName FROM tblEst WHERE EstSN = ?", {second}).toString(),
                      c.change.contains("E-2") ? "Theirs" : "Second");
        } else {
            const AppError error = raised(save);
            EXPECT_EQ(error.number(), ErrorNumber::ChangedSinceRead);
            EXPECT_TRUE(error.description().endsWith(c.refusal)) << error.description().toStdString();
            EXPECT_EQ(rowTexts(QStringLiteral("SELECT EstID, EstName, EstStatus FROM tblEst ORDER BY EstID")), before);
        }
    }
}

TEST_P(OutletStoreTest, SaveOutletWithOneBadRowWritesNothing) {
    const int existing = addOutlet({{"EstID", "E-1"}, {"EstName", "Old name"}, {"EstStatus", 5}});
    struct Case {
        QVariant serial;
        QVariant status;
        int number;
    };
    // The first two serial numbers are not whole numbers and the next three statuses are not
    // accepted. The last serial number is well formed, but no outlet has it.
    const Case cases[] = {{"abc", "", ErrorNumber::TypeMismatch},      {"1.5", "", ErrorNumber::TypeMismatch},
                          {"", "x", ErrorNumber::TypeMismatch},        {"", "40000", ErrorNumber::TypeMismatch},
                          {"", "5 OR 1=1", ErrorNumber::TypeMismatch}, {"32767", "", ErrorNumber::NoCurrentRecord}};
    for (const Case& c : cases) {
        // Good rows stand before and after the bad one, so the update and the insert that come
        // earlier would be visible if they were kept. Two heading rows and two good rows put the
        // bad one in row 5.
        const QList<QVariantList> rows = sheet({
            {QString::number(existing), "E-1", "Changed", "AR01", "", "North", ""},
            {"", "N-1", "New", "AR01", "", "North", ""},
            {c.serial, "BAD", "Bad row", "AR01", "", "North", c.status},
            {"", "N-2", "After", "AR01", "", "North", ""},
        });
        const AppError error = raised([&] { engine().SaveOutlet(rows); });
        EXPECT_EQ(error.number(), c.number)
            << c.serial.toString().toStdString() << "/" << c.status.toString().toStdString();
        EXPECT_EQ(error.source(), QStringLiteral("SaveOutlet, ZOREngine"));
        EXPECT_TRUE(error.description().startsWith(QStringLiteral("Row 5 of the outlet sheet")))
            << error.description().toStdString();
        // The first row's change and N-1 are both gone, and N-2 was never added.
        EXPECT_EQ(count("tblEst"), 1);
        EXPECT_EQ(scalar("SELECT EstName FROM tblEst").toString(), QStringLiteral("Old name"));
    }
}

TEST_P(OutletStoreTest, GetEstIDCodeListsIDsInOrder) {
    // A list with content of its own shows that an empty register gives false and leaves the
    // caller's list alone.
    QueryResult list(QStringList{"untouched"}, 1);
    EXPECT_FALSE(engine().GetEstIDCode(list));
    EXPECT_EQ(list.fieldNames(), QStringList{"untouched"});

    // Added out of order, so the order of the result must come from sorting by ID.
    addOutlet({{"EstID", "O-0003"}, {"EstName", "third"}});
    addOutlet({{"EstID", "O-0001"}, {"EstName", "first"}});
    addOutlet({{"EstID", "O-0002"}, {"EstName", "second"}});
    ASSERT_TRUE(engine().GetEstIDCode(list));
    ASSERT_EQ(list.fieldCount(), 2);
    ASSERT_EQ(list.rowCount(), 3);  // no spare row
    const QStringList names = {"first", "second", "third"};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(list.cell(r, 0).toString(), QStringLiteral("O-000%1").arg(r + 1));
        EXPECT_EQ(list.cell(r, 1).toString(), names[r]);
    }
}

TEST_P(OutletStoreTest, CheckOutletIDTakesTheIDAsText) {
    addOutlet({{"EstID", "O-0001"}, {"EstName", "one"}});
    addOutlet({{"EstID", "Rosa's"}, {"EstName", "two"}});
    // Case is ignored, but everything else has to match: % and _ are ordinary characters, a
    // trailing blank makes a different ID, and quotes stay part of the text.
    const std::pair<const char*, bool> cases[] = {{"O-0001", true},  {"o-0001", true},  {"O-000%", false},
                                                  {"O-000_", false}, {"Rosa's", true},  {"x' OR '1'='1", false},
                                                  {"", false},       {"O-0001 ", false}};
    for (const auto& [id, found] : cases)
        EXPECT_EQ(engine().CheckOutletID(QString::fromUtf8(id)), found) << id;
}

TEST_P(OutletStoreTest, DelEstRemovesTheOutletRowOnly) {
    loadExample();
    const QStringList tables = {"tblEstWeight", "tblProd", "tblProdWeight", "tblPrice"};
    QList<int> before;
    // Counted first, because rows that were never there would also seem to be kept.
    for (const QString& t : tables)
        before << count(t, "EstSN = 12");
    EXPECT_TRUE(engine().DelEst(QStringLiteral("12")));
    EXPECT_EQ(count("tblEst", "EstSN = 12"), 0);
    EXPECT_EQ(count("tblEst"), 31);
    for (int i = 0; i < tables.size(); ++i) {
        EXPECT_GT(before[i], 0) << tables[i].toStdString();
        // Weights, products and prices of the outlet stay behind after its own row is gone.
        EXPECT_EQ(count(tables[i], "EstSN = 12"), before[i]) << tables[i].toStdString();
    }
    // The number is given as text and has to be a number as a whole; nothing is deleted otherwise.
    const AppError error = raised([&] { engine().DelEst(QStringLiteral("1 OR 1=1")); });
    EXPECT_EQ(error.number(), ErrorNumber::TypeMismatch);
    EXPECT_EQ(error.source(), QStringLiteral("DelEst, ZOREngine"));
    EXPECT_EQ(count("tblEst"), 31);
}

class CloneEstTest : public OutletStoreTest {
protected:
    // An outlet with two products of two varieties each, one weight row and prices.
    int arrangeSource() {
        // The phone is left out and stays Null, so the comparison with the copy covers a Null
        // column as well.
        const int sn = addOutlet({{"EstID", "S-1"},
                                  {"EstName", "Source"},
                                  {"EstStatus", 5},
                                  {"SampleGroup", 3},
                                  {"EstNote", "outlet note"},
                                  {"User", "u1"},
                                  {"Updated", QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9))}});
        exec("INSERT INTO tblEstWeight (EstSN, [Date], EstWeight, EstAdjWeight) VALUES (?, ?, 48, 40)",
             {sn, QDate(2000, 1, 1)});
        // Each pass adds a product row and two varieties, each with a weight, which makes six
        // products and six product weights in all.
        for (int g = 1; g <= 2; ++g) {
            const QString product = QStringLiteral("11.01.11.1_0%1").arg(g);
            // One product has a note and the other a Null, and the copy has to keep both as they
            // are.
            addProduct(sn, product, g, true, g == 1 ? QVariant("product note") : QVariant());
            addProduct(sn, product + "a", g, false);
            addProduct(sn, product + "b", g, false);
            exec("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1, Value1_Flag) VALUES (?, ?, ?, 2.5, 'Actual')",
                 {sn, product + "a", QDate(2002, 1, 1)});
        }
        return sn;
    }
    // Rows of a table for one outlet without the serial number, in a fixed order.
    QList<QVariantList> rowsOf(const QString& table, const QString& columns, int sn) {
        // Sorting by all the selected columns gives both outlets the same order, whatever order
        // the database stores them in.
        const QueryResult r =
            query(QStringLiteral("SELECT %1 FROM %2 WHERE EstSN = ? ORDER BY %1").arg(columns, table), {sn});
        QList<QVariantList> rows;
        // An empty result gives an empty list and no cell is read.
        for (int i = 0; !r.isEmpty() && i < r.rowCount(); ++i) {
            QVariantList row;
            for (int f = 0; f < r.fieldCount(); ++f)
                row << r.cell(i, f);
            rows << row;
        }
        return rows;
    }
};

TEST_P(CloneEstTest, CopiesTheOutletWithWeightsAndBasketButNoPrices) {
    const int source = arrangeSource();
    // Another outlet is stored after the source, so the copy's number must be higher than all
    // existing ones and not just the next after the source.
    const int other = addOutlet({{"EstID", "S-2"}, {"EstName", "Other"}});
    EXPECT_TRUE(engine().CloneEst(source));
    // The copy was added last and has the highest number.
    const int copy = scalar("SELECT MAX(EstSN) FROM tblEst").toInt();
    ASSERT_GT(copy, other);
    EXPECT_EQ(count("tblEst"), 3);
    EXPECT_EQ(count("tblEstWeight", "EstSN = ?", {copy}), 1);
    EXPECT_EQ(count("tblProd", "EstSN = ?", {copy}), 6);
    EXPECT_EQ(count("tblProdWeight", "EstSN = ?", {copy}), 6);
    EXPECT_EQ(count("tblPrice", "EstSN = ?", {copy}), 0);
    EXPECT_EQ(count("tblProd", "EstSN = ?", {source}), 6);

    // EstID is compared too: the copy keeps the source's ID and time of update, and only the
    // serial number tells them apart. Prices are not listed because none are copied.
    const std::pair<const char*, const char*> tables[] = {
        {"tblEst", "EstID, EstName, EstStatus, SampleGroup, EstNote, [User], Updated, Phone"},
        {"tblEstWeight", "[Date], EstWeight, EstAdjWeight"},
        {"tblProd", "[Code], ProdSN, [Group], IsProd, [Desc], [Unit], Excl_imputation, ProdNote"},
        {"tblProdWeight", "[Code], [Date], Weight, Share"}};
    for (const auto& [table, columns] : tables)
        EXPECT_EQ(rowsOf(table, columns, copy), rowsOf(table, columns, source)) << table;
}

TEST_P(CloneEstTest, RefusesAnOutletThatIsNotStored) {
    arrangeSource();
    const AppError error = raised([&] { engine().CloneEst(32000); });
    EXPECT_EQ(error.number(), ErrorNumber::NoCurrentRecord);
    EXPECT_EQ(error.source(), QStringLiteral("CloneEst,ZOREngine"));
    EXPECT_EQ(count("tblEst"), 1);
    EXPECT_EQ(count("tblEstWeight"), 1);
    EXPECT_EQ(count("tblProd"), 6);
}

TEST_P(CloneEstTest, FailingHalfWayCopiesNothing) {
    const int source = arrangeSource();
    // By code this is the last of the six weight rows, so the outlet, its weight and its products
    // may already have been inserted when the database refuses it.
    rejectInserts("tblProdWeight", "Code", "11.01.11.1_02b");
    const AppError error = raised([&] { engine().CloneEst(source); });
    EXPECT_EQ(error.source(), QStringLiteral("CloneEst,ZOREngine"));
    // The counts are those of the source alone, so everything written before the refusal was taken
    // back.
    EXPECT_EQ(count("tblEst"), 1);
    EXPECT_EQ(count("tblEstWeight"), 1);
    EXPECT_EQ(count("tblProd"), 6);
    EXPECT_EQ(count("tblProdWeight"), 6);
}

TEST_P(OutletStoreTest, OutletIdRowsReadEachFieldByItsName) {
    addOutlet({{"EstID", "O-0001"}, {"EstName", "first"}});
    QueryResult list;
    ASSERT_TRUE(engine().GetEstIDCode(list));
    const QList<OutletIdRow> read = OutletIdRow::rowsOf(list);
    ASSERT_EQ(read.size(), 1);
    // Compares each member with the list's field of that name, so two members filled from each
    // other's field would be noticed.
    ExpectFieldsByName(list, 0, {{"EstID", read[0].EstID}, {"EstName", read[0].EstName}});
}

VAD_BOTH_KINDS(OutletStoreTest);
// Deriving from OutletStoreTest does not pass on its parameters: a suite of parameterised tests
// has to be instantiated under its own name.
VAD_BOTH_KINDS(CloneEstTest);

}  // namespace
