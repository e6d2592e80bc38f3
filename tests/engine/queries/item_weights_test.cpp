/*
 * Checks how the engine stores and reads the item weights of a sheet and the variety codes of a
 * parent code, on a test database of either kind. The tests fill the tables directly or through a
 * save, call the engine, and read the rows back, often with plain SQL, so that a save is judged by
 * what it stored and not by its return alone. Refused and failed saves are caught with raised()
 * and followed by a look at the rows that stood there before. Saving a whole sheet or list keeps
 * one rule throughout: it replaces the old rows or changes nothing.
 */
#include "platform/db/connections.h"
#include "platform/db/save_bound.h"
#include "tests/engine/queries/query_fixture.h"
#include "tests/support/another_programs_hold.h"
#include "tests/support/named_fields.h"

#include <QScopeGuard>

namespace {

class ItemWeightsTest : public QueryTest {
protected:
    // The sheet of the areas A1 and A2 with two items, a row without code and the spare row.
    QList<QVariantList> sheet() const {
        // In A2 Flour's empty text and Bread's null are stored as NULL, in A1 Bread's "n/a" is
        // stored as 0, and the text "20" becomes the number 20. The last row is dropped even
        // though it is filled in, so a sheet built for a save has to end with a row that may be
        // lost. Three items in two areas give six rows.
        return {{"COICOP Code", "Level", "Description", "A1", "A2"},
                {"01.1.1", 6, "Rice", 10, "20"},
                {"", 6, "no code", 99, 99},
                {"01.1.2", "6", "Flour", 5, ""},
                {"01.1.3", 6, "Bread", "n/a", QVariant()},
                {"ignored", 6, "spare row", 1, 1}};
    }
    QueryResult stored() {
        return query("SELECT ItemCode, ItemDesc, ItemLevel, Area, Weight FROM tblItemWeight ORDER BY Area, ItemCode");
    }
};

TEST_P(ItemWeightsTest, SheetBecomesOneRowPerItemAndArea) {
    // A row from before the save: were the sheet added to the table instead of replacing it, seven
    // rows would be found below, not six.
    exec("INSERT INTO tblItemWeight (ItemCode, Area, Weight) VALUES ('old', 'A9', 1)");
    const int turnsBefore = host.workTurns();
    EXPECT_TRUE(engine().SaveItemWeight(sheet()));
    EXPECT_EQ(host.workTurns(), turnsBefore);  // a sheet of items is written at once
    const QueryResult rows = stored();
    ASSERT_EQ(rows.rowCount(), 6);
    struct Expected {
        const char* code;
        const char* desc;
        const char* area;
        QVariant weight;
    };
    const QList<Expected> expected{{"01.1.1", "Rice", "A1", 10.0},        {"01.1.2", "Flour", "A1", 5.0},
                                   {"01.1.3", "Bread", "A1", 0.0},        {"01.1.1", "Rice", "A2", 20.0},
                                   {"01.1.2", "Flour", "A2", QVariant()}, {"01.1.3", "Bread", "A2", QVariant()}};
    for (int r = 0; r < expected.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rows.cell(r, 0).toString(), expected[r].code);
        EXPECT_EQ(rows.cell(r, 1).toString(), expected[r].desc);
        EXPECT_EQ(rows.cell(r, 2).toInt(), 6);
        EXPECT_EQ(rows.cell(r, 3).toString(), expected[r].area);
        if (expected[r].weight.isValid())
            EXPECT_DOUBLE_EQ(rows.cell(r, 4).toDouble(), expected[r].weight.toDouble());
        else
            EXPECT_TRUE(rows.cell(r, 4).isNull());
    }
}

// The save replaces the whole table: a sheet that gives no row is refused in words and
// the stored weights stay.
TEST_P(ItemWeightsTest, ASheetWithNothingToStoreNeverEmptiesTheTable) {
    exec("INSERT INTO tblItemWeight (ItemCode, Area, Weight) VALUES ('old', 'A9', 1)");
    const struct {
        const char* what;
        QList<QVariantList> sheet;
    } cases[] = {
        {"no area column", {{"COICOP-ICP", "Level", "Description"}, {"01.1.1", 6, "Rice"}, {}}},
        {"areas but no item with a code", {{"COICOP-ICP", "Level", "Description", "A1"}, {"", 6, "Rice", 4}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const AppError e = raised([&] { engine().SaveItemWeight(c.sheet); });
        EXPECT_EQ(e.number(), ErrorNumber::Refused);
        EXPECT_TRUE(e.description().startsWith("The sheet holds no item weight")) << e.description().toStdString();
        // rowTexts gives one text per row with the fields joined by |, so one comparison covers
        // both the number of rows and their content.
        EXPECT_EQ(rowTexts("SELECT ItemCode, Area FROM tblItemWeight"), QStringList{"old|A9"});
    }
}

TEST_P(ItemWeightsTest, ALevelThatIsNoNumberKeepsTheOldTable) {
    exec("INSERT INTO tblItemWeight (ItemCode, Area, Weight) VALUES ('old', 'A9', 1)");
    QList<QVariantList> bad = sheet();
    // Row 3 is Flour, with the valid Rice before it: a save that had begun to write by then would
    // have to take back both its delete and the rows already added.
    bad[3][1] = "six";
    {
        const AppError e = raised([&] { engine().SaveItemWeight(bad); });
        EXPECT_EQ(e.number(), 13);
        EXPECT_EQ(e.source(), "SaveItemWeight, ZOREngine");
    }
    EXPECT_EQ(count("tblItemWeight"), 1);
    EXPECT_EQ(count("tblItemWeight", "ItemCode = 'old'"), 1);
}

// A column with no area in its first row that holds a value (a user's own figures) is
// refused naming its letter, the table keeping its rows; one with nothing in it is no
// area's and stores no row.
TEST_P(ItemWeightsTest, AColumnWithoutAnAreaIsRefusedNamingItAndAnEmptyOneIsPassedOver) {
    exec("INSERT INTO tblItemWeight (ItemCode, Area, Weight) VALUES ('old', 'A9', 1)");
    const QString refusal = QStringLiteral("Column %1 holds values but no area in its first row, and every weight is "
                                           "stored for an area. Nothing has been saved to the database: head the "
                                           "column with an area, or clear it.");
    const struct {
        const char* what;
        QVariant heading;
        QVariant value;  // in the column, on the row of an item without code
        // An index into sheet(): 1 is Rice, 2 the row without code, 4 Bread. Row 2 stores nothing
        // by itself, yet a value there, even 0, still has the column refused.
        int rowOfValue;
    } refused[] = {
        {"empty heading, a number", QVariant(), 30, 1},
        {"blank heading, a text", QStringLiteral("  "), QStringLiteral("note"), 4},
        {"empty text heading, on a row without code", QStringLiteral(""), 0, 2},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        QList<QVariantList> scratch = sheet();
        // Two more cells make seven a row: index 5 is column F and stays empty, index 6 is column
        // G and takes the heading and the value. The refusal thus has to pass over F and name G.
        for (QVariantList& row : scratch)
            row << QVariant() << QVariant();
        scratch[0][6] = c.heading;
        scratch[c.rowOfValue][6] = c.value;
        const AppError e = raised([&] { engine().SaveItemWeight(scratch); });
        EXPECT_EQ(e.number(), ErrorNumber::Refused);
        EXPECT_EQ(e.description(), refusal.arg("G"));
        EXPECT_EQ(rowTexts("SELECT ItemCode, Area FROM tblItemWeight"), QStringList{"old|A9"});
    }
    // Columns F and G empty, heading and all: the areas A1 and A2 alone are stored.
    QList<QVariantList> wide = sheet();
    for (QVariantList& row : wide)
        row << QVariant() << QString();
    ASSERT_TRUE(engine().SaveItemWeight(wide));
    EXPECT_EQ(rowTexts("SELECT DISTINCT Area FROM tblItemWeight ORDER BY Area"), (QStringList{"A1", "A2"}));
    EXPECT_EQ(count("tblItemWeight"), 6);
}

// The level is read into a 16-bit column: an empty cell is 0, a fraction is rounded to
// the nearest whole number with halves to even, a text of a number is that number.
TEST_P(ItemWeightsTest, AnEmptyLevelIsNoughtAndAFractionIsRoundedHalvesToEven) {
    // Each level as typed, with the number stored. Halves go to the even neighbour: 6.5 to 6, 7.5
    // to 8, -0.5 to 0. The range applies to the rounded number: 32767.4 becomes 32767 and -32768.5
    // becomes -32768, both still within 16 bits.
    const std::pair<QVariant, int> levels[] = {{QVariant(), 0}, {"", 0},          {"  ", 0},         {6.5, 6},
                                               {7.5, 8},        {5.49, 5},        {"6.5", 6},        {" 3 ", 3},
                                               {-0.5, 0},       {32767.4, 32767}, {-32768.5, -32768}};
    QList<QVariantList> sheet = {{"COICOP Code", "Level", "Description", "A1"}};
    for (const auto& [level, stored] : levels)
        sheet << QVariantList{QStringLiteral("01.%1").arg(sheet.size()), level, "Item", 1};
    // The spare row; without it the last item, with the level -32768.5, would not be stored.
    sheet << QVariantList{};
    ASSERT_TRUE(engine().SaveItemWeight(sheet));
    // The codes run from 01.1 to 01.11, and sorted as text 01.10 would come before 01.2. ItemSeq
    // keeps the order of the sheet, so row r matches levels[r].
    const QueryResult rows = query("SELECT ItemLevel FROM tblItemWeight ORDER BY ItemSeq");
    ASSERT_EQ(rows.rowCount(), int(std::size(levels)));
    for (int r = 0; r < rows.rowCount(); ++r)
        EXPECT_EQ(rows.cell(r, 0).toInt(), levels[r].second) << levels[r].first.toString().toStdString();

    // What does not fit 16 bits is refused as a level that is no number.
    for (const QVariant& level : {QVariant(32767.5), QVariant(-32769), QVariant("1e6")}) {
        // Only the first item's level changes. 32767.5 lies halfway and goes to the even 32768,
        // one above the largest 16-bit number; -32769 is one below the smallest; 1e6 is a million.
        QList<QVariantList> wide = sheet;
        wide[1][1] = level;
        const AppError e = raised([&] { engine().SaveItemWeight(wide); });
        EXPECT_EQ(e.number(), 13) << level.toString().toStdString();
    }
    EXPECT_EQ(count("tblItemWeight"), int(std::size(levels)));
}

TEST_P(ItemWeightsTest, ReadsAllAreasOrOne) {
    EXPECT_TRUE(engine().GetItemWeight().isEmpty());
    ASSERT_TRUE(engine().SaveItemWeight(sheet()));
    const QueryResult all = engine().GetItemWeight();
    ASSERT_EQ(all.fieldCount(), 5);
    // Six rows and no more: this result has no spare row at its end, unlike that of GetEstWeight.
    EXPECT_EQ(all.rowCount(), 6);
    const QueryResult a2 = engine().GetItemWeight("A2");
    ASSERT_EQ(a2.rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(a2.cell(r, 3).toString(), "A2");
    // As a part of the SQL this text would match every row; the empty result shows that the whole
    // of it is compared as the name of an area.
    EXPECT_TRUE(engine().GetItemWeight("A3' OR '1'='1").isEmpty());
}

TEST_P(ItemWeightsTest, SaveWeightByItemChangesOnlyThatItemInThatArea) {
    ASSERT_TRUE(engine().SaveItemWeight(sheet()));
    EXPECT_TRUE(engine().SaveWeightByItem("01.1.1", "A2", 33.5));
    EXPECT_DOUBLE_EQ(scalar("SELECT Weight FROM tblItemWeight WHERE ItemCode = '01.1.1' AND Area = 'A2'").toDouble(),
                     33.5);
    EXPECT_DOUBLE_EQ(scalar("SELECT Weight FROM tblItemWeight WHERE ItemCode = '01.1.1' AND Area = 'A1'").toDouble(),
                     10.0);
    // An item that is not in the table is no error: the call returns true, and the count shows
    // that no row was added for it.
    EXPECT_TRUE(engine().SaveWeightByItem("09.9.9", "A2", 1.0));
    EXPECT_EQ(count("tblItemWeight"), 6);
}

// Rows come back area after area in sheet order, the order of saving, also after an
// update (which moves the row to the end of the table on the server).
TEST_P(ItemWeightsTest, ReadInTheOrderOfSaving) {
    // Neither the areas (Z9 before A1) nor the codes (3, 1, 2) stand in sorted order, so a read
    // sorted by either would not give the rows expected below.
    const QList<QVariantList> unsorted = {{"COICOP Code", "Level", "Description", "Z9", "A1"},
                                          {"01.1.3", 6, "Bread", 1, 4},
                                          {"01.1.1", 6, "Rice", 2, 5},
                                          {"01.1.2", 6, "Flour", 3, 6},
                                          {}};
    ASSERT_TRUE(engine().SaveItemWeight(unsorted));
    ASSERT_TRUE(engine().SaveWeightByItem("01.1.3", "Z9", 7));
    const QueryResult all = engine().GetItemWeight();
    ASSERT_EQ(all.rowCount(), 6);
    const QStringList expected = {"01.1.3 Z9", "01.1.1 Z9", "01.1.2 Z9", "01.1.3 A1", "01.1.1 A1", "01.1.2 A1"};
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(all.cell(r, 0).toString() + " " + all.cell(r, 3).toString(), expected[r]) << r;
    // The numbers run on across the areas: Z9 takes 1 to 3 and A1 takes 4 to 6, so the third row
    // of A1 holds 6, also after the update.
    EXPECT_EQ(query("SELECT ItemSeq FROM tblItemWeight WHERE Area = 'A1' ORDER BY ItemSeq").cell(2, 0).toInt(), 6);
    const QueryResult a1 = engine().GetItemWeight("A1");
    ASSERT_EQ(a1.rowCount(), 3);
    EXPECT_EQ(a1.cell(0, 0).toString(), "01.1.3");
    EXPECT_EQ(a1.cell(2, 0).toString(), "01.1.2");
}

// A database made by the earlier template or script gains the column when it is opened,
// its rows numbered in the order the table holds them; the version stays 2.
TEST_P(ItemWeightsTest, AnOlderDatabaseGainsTheSequenceColumn) {
    // Without the column the table has the shape of an older database. The rows then go in
    // unnumbered, in an order that differs from that of their codes, and the release makes the
    // next engine call open the database anew.
    exec("ALTER TABLE tblItemWeight DROP COLUMN ItemSeq");
    for (const char* code : {"01.1.3", "01.1.1", "01.1.2"})
        exec("INSERT INTO tblItemWeight (ItemCode, Area, Weight) VALUES (?, 'A1', 1)", {QString::fromLatin1(code)});
    Connections::release(ctx.connString);

    const QueryResult rows = engine().GetItemWeight();
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.cell(0, 0).toString(), "01.1.3");
    EXPECT_EQ(rows.cell(2, 0).toString(), "01.1.2");
    const QueryResult seq = query("SELECT ItemCode, ItemSeq FROM tblItemWeight ORDER BY ItemSeq");
    ASSERT_EQ(seq.rowCount(), 3);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(seq.cell(r, 1).toInt(), r + 1);
    EXPECT_EQ(seq.cell(0, 0).toString(), "01.1.3");
    int version = 0;
    ASSERT_TRUE(engine().GetDBVersion("test", version));
    EXPECT_EQ(version, 2);

    // Opened again: nothing more is added or renumbered.
    exec("UPDATE tblItemWeight SET ItemSeq = 10 + ItemSeq");
    // The numbers were moved to 11, 12 and 13 first: had this second opening numbered the rows
    // from 1 again, the smallest would no longer be 11.
    Connections::release(ctx.connString);
    EXPECT_EQ(engine().GetItemWeight().rowCount(), 3);
    EXPECT_EQ(scalar("SELECT MIN(ItemSeq) FROM tblItemWeight").toInt(), 11);
}

// Another program holding the file (or the table) at that first open: the command is told
// so, never run on without the column; the next open adds it.
TEST_P(ItemWeightsTest, AnOlderDatabaseHeldAtItsFirstOpenIsToldSoAndGainsTheColumnLater) {
    exec("ALTER TABLE tblItemWeight DROP COLUMN ItemSeq");
    Connections::release(ctx.connString);
    // A short wait, so that the busy error comes soon. The setting outlasts the test unless it is
    // put back, which the guard does when it goes out of scope, also when a failed assertion or an
    // exception ends the test early.
    setLockWaitMs(300);
    const auto bound = qScopeGuard([] { setLockWaitMs(kLockWaitSeconds * 1000); });
    AnotherProgramsHold theirs;
    // Both locks let others read and stop them from changing the table: SHARE conflicts with the
    // lock that adding a column takes in PostgreSQL, and BEGIN IMMEDIATE takes SQLite's single
    // write lock. The read alone could go ahead, so it is the adding of the column that has to
    // report the wait.
    if (isPg()) {
        beginAnotherUsersSave();
        execAsAnotherUser("LOCK TABLE tblItemWeight IN SHARE MODE");
    } else {
        theirs.hold(ctx.workingFile(), "BEGIN IMMEDIATE;");
    }
    const AppError held = raised([&] { engine().GetItemWeight(); });
    EXPECT_EQ(held.number(), ErrorNumber::RecordsBusy) << held.description().toStdString();
    if (isPg())
        endAnotherUsersSave();
    else
        theirs.letGo();

    EXPECT_EQ(engine().GetItemWeight().rowCount(), 0);
    // In an empty table the count is 0 in any case; what matters is that the statement names
    // ItemSeq and would fail if the column were still missing.
    EXPECT_EQ(scalar("SELECT COUNT(ItemSeq) FROM tblItemWeight").toInt(), 0);
}

TEST_P(ItemWeightsTest, ItemWeightRowsReadEachFieldByItsName) {
    ASSERT_TRUE(engine().SaveItemWeight(sheet()));
    const QueryResult rows = engine().GetItemWeight("A2");
    const QList<ItemWeightRow> read = ItemWeightRow::rowsOf(rows);
    ASSERT_EQ(read.size(), rows.rowCount());
    const ItemWeightRow& r = read.first();  // Rice in A2
    // Rice in A2 has a different value in each field (01.1.1, Rice, 6, A2, 20), so two fields read
    // from each other's columns would be noticed.
    ExpectFieldsByName(rows, 0,
                       {{"ItemCode", r.ItemCode},
                        {"ItemDesc", r.ItemDesc},
                        {"ItemLevel", r.ItemLevel},
                        {"Area", r.Area},
                        {"Weight", r.Weight}});
}

VAD_BOTH_KINDS(ItemWeightsTest);

class VarietyCodesTest : public QueryTest {};

TEST_P(VarietyCodesTest, ListOfOneProduct) {
    EXPECT_TRUE(engine().GetVCodeFromDB("11.01.11.1_01").isEmpty());
    // The three lists run in parallel: the code, description and flag at one index make a row. The
    // codes go in with b before a and come back sorted, so each description and flag has to follow
    // its code.
    ASSERT_TRUE(engine().SaveVCodeToDB({"11.01.11.1_01b", "11.01.11.1_01a"}, {"Brown", "Mama's white"}, "11.01.11.1_01",
                                       {true, false}));
    ASSERT_TRUE(engine().SaveVCodeToDB({"11.01.11.2_01a"}, {"Other"}, "11.01.11.2_01", {true}));
    ASSERT_EQ(engine().GetVCodeFromDB("11.01.11.1_01").fieldCount(), 3);
    const QList<VarietyCode> rows = VarietyCode::rowsOf(engine().GetVCodeFromDB("11.01.11.1_01"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].vCode.toString(), "11.01.11.1_01a");
    EXPECT_EQ(rows[0].vDesc.toString(), "Mama's white");
    EXPECT_FALSE(rows[0].IsActive.toBool());
    EXPECT_EQ(rows[1].vCode.toString(), "11.01.11.1_01b");
    EXPECT_TRUE(rows[1].IsActive.toBool());
}

// Codes typed with blanks around them (a parent code box, a code cell) are read and stored
// without them: no second parent that looks like the first, no code with a blank in it.
// A parent of blanks alone is none, and its codes are refused.
TEST_P(VarietyCodesTest, TypedCodesAreTakenWithoutTheBlanksAroundThem) {
    ASSERT_TRUE(engine().SaveVCodeToDB({" P_01a", "P_01b "}, {"a", "b"}, "P_01 ", {true, true}));
    EXPECT_EQ(rowTexts("SELECT vParent, vCode FROM tblCountryVCode ORDER BY vCode"),
              QStringList({"P_01|P_01a", "P_01|P_01b"}));
    EXPECT_EQ(engine().GetVCodeFromDB(" P_01 ").rowCount(), 2);
    // The parent had a blank behind it in the first save and has one in front here. Both mean
    // P_01, so this save replaces the first list: three rows in all, not two and three.
    ASSERT_TRUE(engine().SaveVCodeToDB({"P_01a", "P_01b", "P_01c"}, {"a", "b", "c"}, " P_01", {true, true, true}));
    EXPECT_EQ(count("tblCountryVCode", "vParent = 'P_01'"), 3);
    EXPECT_EQ(count("tblCountryVCode"), 3);
    const AppError e = raised([&] { engine().SaveVCodeToDB({"a"}, {"a"}, "   ", {true}); });
    EXPECT_EQ(e.number(), ErrorNumber::Refused);
    EXPECT_EQ(e.description(), "The variety code a has no parent code: enter or choose the product code it stands "
                               "under first. Nothing has been saved.");
    EXPECT_EQ(count("tblCountryVCode"), 3);
}

TEST_P(VarietyCodesTest, SavingReplacesTheWholeList) {
    ASSERT_TRUE(engine().SaveVCodeToDB({"P_01a", "P_01b", "P_01c"}, {"a", "b", "c"}, "P_01", {true, true, true}));
    ASSERT_TRUE(engine().SaveVCodeToDB({"P_01a", "P_01c"}, {"a", "c"}, "P_01", {true, true}));
    const QueryResult rows = engine().GetVCodeFromDB("P_01");
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.cell(1, 0).toString(), "P_01c");
    // Empty lists are a valid save and clear the parent's codes, whereas a sheet of item weights
    // with nothing to store is refused.
    EXPECT_TRUE(engine().SaveVCodeToDB({}, {}, "P_01", {}));
    EXPECT_TRUE(engine().GetVCodeFromDB("P_01").isEmpty());
}

TEST_P(VarietyCodesTest, OnlyATrueFlagIsStoredAsActive) {
    // Stored as active are true, -1 and the text True. The text yes is not, though QVariant's
    // toBool() gives true for it, so that conversion alone would not do for the flags.
    const QVariantList flags{true, false, QVariant(), "yes", 0, -1, "True"};
    QVariantList codes, descs;
    for (int i = 0; i < flags.size(); ++i) {
        codes << QStringLiteral("P_01%1").arg(QChar('a' + i));
        descs << QString();
    }
    ASSERT_TRUE(engine().SaveVCodeToDB(codes, descs, "P_01", flags));
    const QueryResult rows = engine().GetVCodeFromDB("P_01");
    ASSERT_EQ(rows.rowCount(), flags.size());
    const QList<bool> expected{true, false, false, false, false, true, true};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rows.cell(i, 2).toBool(), expected[i]) << i;
}

TEST_P(VarietyCodesTest, AFailedSaveKeepsTheOldList) {
    ASSERT_TRUE(engine().SaveVCodeToDB({"P_01a", "P_01b"}, {"a", "b"}, "P_01", {true, true}));
    // Makes inserts into the table fail from here on. The old list has to be there in full
    // afterwards, so whatever a save removes before it inserts must be undone with it.
    failOn("tblCountryVCode", "INSERT");
    {
        const AppError e = raised([&] { engine().SaveVCodeToDB({"P_01c"}, {"c"}, "P_01", {true}); });
        EXPECT_EQ(e.source(), "SaveVCodeToDb, ZOREngine");
    }
    EXPECT_EQ(engine().GetVCodeFromDB("P_01").rowCount(), 2);
}

// A stored code that outlets' products carry is neither deleted nor renamed away by a
// save, whichever path the list came from; one that no outlet carries is.
TEST_P(VarietyCodesTest, ACodeThatOutletsUseStaysInTheList) {
    // A save is given just the new list, so a rename and a deletion look alike to it: the old code
    // is missing. Leaving out a used code is refused whether another stands in its place or none
    // does.
    loadExample();
    const QString used = QStringLiteral("11.01.11.1_02");  // both varieties in outlets' baskets
    const QString free = QStringLiteral("11.01.99.9_01");
    ASSERT_TRUE(engine().ChkVCodeInUse(used + 'b'));
    ASSERT_TRUE(engine().SaveVCodeToDB({free + 'a', free + 'b'}, {"a", "b"}, free, {true, true}));
    const QString inUse = QStringLiteral("This variety code is used by the other outlets. It can't be deleted.");
    // The cases run in turn on one database: a refused one leaves the list as it was, the fourth
    // adds c to the used parent, and the last turns b into z under the free one, which the check
    // after the loop reads.
    const struct {
        const char* what;
        QString parent;
        QVariantList codes;
        QString refusal;  // empty: saved
    } cases[] = {
        {"a used code renamed", used, {used + 'a', used + 'z'}, inUse},
        {"a used code renamed, with blanks", used, {used + 'a', QStringLiteral(" %1z ").arg(used)}, inUse},
        {"a used code deleted", used, {used + 'a'}, inUse},
        {"the used codes kept, one added", used, {used + 'a', used + 'b', used + 'c'}, {}},
        {"a free code renamed", free, {free + 'a', free + 'z'}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before =
            rowTexts(QStringLiteral("SELECT vCode, vDesc FROM tblCountryVCode WHERE vParent = ? ORDER BY vCode"),
                     {c.parent});
        QVariantList descs;
        QVariantList actives;
        for (int i = 0; i < c.codes.size(); ++i) {
            descs << QStringLiteral("Variety");
            actives << true;
        }
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(engine().SaveVCodeToDB(c.codes, descs, c.parent, actives));
            EXPECT_EQ(engine().GetVCodeFromDB(c.parent).rowCount(), c.codes.size());
            continue;
        }
        const AppError e = raised([&] { engine().SaveVCodeToDB(c.codes, descs, c.parent, actives); });
        EXPECT_EQ(e.number(), ErrorNumber::Refused);
        EXPECT_EQ(e.description(), c.refusal);
        EXPECT_EQ(rowTexts(QStringLiteral("SELECT vCode, vDesc FROM tblCountryVCode WHERE vParent = ? ORDER BY vCode"),
                           {c.parent}),
                  before);
    }
    EXPECT_EQ(VarietyCode::rowsOf(engine().GetVCodeFromDB(free)).last().vCode.toString(), free + 'z');
}

// A code of another parent's list, or one that does not begin with the parent code, is
// refused naming it; the parent's list and the other parent's stay as they were.
TEST_P(VarietyCodesTest, ACodeOfAnotherParentOrNotBeginningWithTheParentIsRefused) {
    const QString mine = QStringLiteral("11.01.12.4_02");
    const QString theirs = QStringLiteral("11.01.11.1_02");
    ASSERT_TRUE(engine().SaveVCodeToDB({theirs + 'a'}, {"Theirs"}, theirs, {true}));
    ASSERT_TRUE(engine().SaveVCodeToDB({mine + 'a'}, {"Mine"}, mine, {true}));
    // Which refusal comes depends on whether the code is stored already. theirs + 'a' does not
    // begin with mine either, but it stands in the other list and is refused for that; theirs +
    // 'b' is stored nowhere and is refused for its beginning.
    const QString refusedUnder = QStringLiteral("The variety code %1 is stored under the parent code %2 already, and a "
                                                "code stands under one parent. Nothing has been saved.");
    const QString refusedBeginning =
        QStringLiteral("The variety code %1 does not begin with its parent code %2. Nothing has been saved.");
    const struct {
        const char* what;
        QVariantList codes;
        QString refusal;
    } cases[] = {
        {"another parent's code", {mine + 'a', theirs + 'a'}, refusedUnder.arg(theirs + 'a', theirs)},
        {"another parent's code with blanks",
         {QStringLiteral(" %1a ").arg(theirs)},
         refusedUnder.arg(theirs + 'a', theirs)},
        {"a code beginning with another parent", {mine + 'a', theirs + 'b'}, refusedBeginning.arg(theirs + 'b', mine)},
        {"a code beginning with a part of the parent",
         {QStringLiteral("11.01.12.4_0b")},
         refusedBeginning.arg(QStringLiteral("11.01.12.4_0b"), mine)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QVariantList descs, flags;
        for (int i = 0; i < c.codes.size(); ++i) {
            descs << QStringLiteral("typed");
            flags << true;
        }
        const AppError e = raised([&] { engine().SaveVCodeToDB(c.codes, descs, mine, flags); });
        EXPECT_EQ(e.number(), ErrorNumber::Refused);
        EXPECT_EQ(e.description(), c.refusal);
        EXPECT_EQ(rowTexts("SELECT vCode, vParent, vDesc FROM tblCountryVCode ORDER BY vCode"),
                  (QStringList{theirs + "a|" + theirs + "|Theirs", mine + "a|" + mine + "|Mine"}));
    }
    // Its own codes, and new ones of its own, are stored.
    ASSERT_TRUE(engine().SaveVCodeToDB({mine + 'a', mine + 'b'}, {"Mine", "New"}, mine, {true, true}));
    EXPECT_EQ(rowTexts("SELECT vCode, vParent FROM tblCountryVCode ORDER BY vCode"),
              (QStringList{theirs + "a|" + theirs, mine + "a|" + mine, mine + "b|" + mine}));
}

TEST_P(VarietyCodesTest, CodeInUseByAnyOutlet) {
    addOutlet(1, "O-1", 5);
    addOutlet(2, "O-2", 2);
    // Outlets 1 and 2 get P_01 with true, and outlet 2 alone gets P_01a with false: a product
    // counts as in use with either flag, and one outlet is enough.
    addProd(1, "P_01", true);
    addProd(2, "P_01", true);
    addProd(2, "P_01a", false);
    EXPECT_TRUE(engine().ChkVCodeInUse("P_01a"));
    EXPECT_TRUE(engine().ChkVCodeInUse("P_01"));
    EXPECT_FALSE(engine().ChkVCodeInUse("P_01b"));
    EXPECT_FALSE(engine().ChkVCodeInUse("P_01a' OR '1'='1"));
    // Without the table the question has no answer. It must come back as an error, since a plain
    // false would read as a code that no outlet carries.
    exec("DROP TABLE tblProd");
    {
        const AppError e = raised([&] { engine().ChkVCodeInUse("P_01"); });
        EXPECT_EQ(e.source(), "ChkVCodeInUser,ZOREngine");
    }
}

VAD_BOTH_KINDS(VarietyCodesTest);

}  // namespace
