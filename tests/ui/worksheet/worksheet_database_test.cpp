/*
 * Checks what a save of the worksheet to the database does with the sheet in front: how its
 * headers tell its kind, what is then written to tblItemWeight or tblEst, and what the user is
 * told. The classification is tested on blocks written out here. The other tests fill the book,
 * set the answers to the expected boxes, save by the fixture's save() or by the File menu, and
 * compare the texts shown and the rows stored. Answers have to be set before the save, and
 * program.clear() comes before a further save so that texts() holds only that save's boxes.
 */
#include "platform/sheet_view/sheet_widget.h"
#include "tests/ui/worksheet/worksheet_fixture.h"
#include "tests/ui/worksheet/worksheet_save_fixture.h"

#include <QAction>
#include <QTabBar>
#include <QTest>

namespace {

// The tests compare this text whole, so the space before the first line break and the line break
// at the end count.
const QString kAskToDistribute = QStringLiteral(
    "Item Weight Data has been successfully saved to the database. \nDo you want to distribute the item weights?\n");
const QString kBlank = QStringLiteral("Blank worksheet, nothing need to be saved!");
// The %1 takes the name on the tab in front, such as Notes.
const QString kNotASheetToSave =
    QStringLiteral("The sheet in front, \"%1\", is neither an item-weight sheet nor an outlet sheet: nothing has "
                   "been saved to the database. Click the tab of the sheet to save, then save it to the database.");

// A click on a sheet's tab, as the user makes it.
void clickSheetTab(WorksheetWindow* window, int sheet) {
    // Sheets count from 1 and tabs from 0: sheet 2 is the tab at index 1.
    QTabBar* tabs = window->ss()->sheetTabs();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(sheet - 1).center());
    // A fatal assertion in a helper leaves only the helper: the test is marked failed but runs on
    // after the call.
    ASSERT_EQ(window->book().activeSheet(), sheet);
}
const QString kOutletsSaved = QStringLiteral("Outlet information has been save to the database.");
const QString kWrongWidth =
    QStringLiteral("Worksheet Error, you may have extra columns or worksheet format has been changed.");

// Gives the seven headings cut or filled to the width: 6 loses "Outlet Status", 8 gains one
// "extra", 5 ends with "Description".
QVariantList outletHeaders(int width) {
    QVariantList row = {"Outlet SN*",  "Outlet ID*",      "Outlet Name*", "Area *",
                        "Description", "Area Compilable", "Outlet Status"};
    while (row.size() < width)
        row << "extra";
    return row.mid(0, width);
}

// The round brackets matter: they make a list of that many empty values, where braces would make a
// list holding the number itself.
QVariantList blankRow(int width) { return QVariantList(width); }

// A row as wide as the block, as every row of a block read from a sheet is.
QVariantList padded(QVariantList row, int width) {
    // A row that is already wide enough comes back as it is; {"", "hint"} at width 7 gets five
    // empty cells.
    while (row.size() < width)
        row << QVariant();
    return row;
}

// One block and the kind expected for it; the name goes into the failure message, since all cases
// run in one test.
struct KindCase {
    const char* name;
    QList<QVariantList> block;
    int kind;  // -1: the classification fails
};

// The kind of each block, as the save tells them apart; the block as the save makes
// it, with its empty last row.
TEST(WhatIsThisSh, TellsTheSheetKindsApartByTheirHeaders) {
    // The cases fix an order of precedence. A first cell of "COICOP-ICP" or "COICOP Code", in that
    // very case, gives 1 even above a row of outlet headings, and three columns are enough for it.
    // Outlet headings count in the second row only: seven columns give 2, six or eight give 99.
    // Other wide sheets give 0, and blocks of two or five columns without an item heading raise an
    // error.
    const QList<KindCase> cases = {
        {"table form", {{"COICOP-ICP", "Level", "Description", "A1"}, {"01", 1, "Food", 3}, blankRow(4)}, 1},
        {"table form, other headings", {{"COICOP-ICP", "x", "y"}, blankRow(3)}, 1},
        {"template form", {{"COICOP Code", "Level", "Description", "A1"}, blankRow(4)}, 1},
        {"item sheet whatever its second row",
         {{"COICOP-ICP", "Level", "Description", "A1", "", "", ""}, outletHeaders(7), blankRow(7)},
         1},
        {"code in lower case",
         {{"COICOP code", "Level", "Description", "A1", "A2", "A3"}, {"01", 1, "Food", 1, 2, 3}, blankRow(6)},
         0},
        {"outlet sheet of seven columns", {padded({"", "hint"}, 7), outletHeaders(7), blankRow(7)}, 2},
        {"outlet sheet of eight columns", {padded({"", "hint"}, 8), outletHeaders(8), blankRow(8)}, 99},
        {"outlet sheet of six columns", {padded({"", "hint"}, 6), outletHeaders(6), blankRow(6)}, 99},
        {"outlet headers in row 1", {outletHeaders(7), {"", "E-1", "Shop", "A", "", "N", 5}, blankRow(7)}, 0},
        {"no asterisk",
         {padded({"", "hint"}, 7),
          {"Outlet SN", "Outlet ID*", "Outlet Name*", "Area *", "Description", "Area Compilable", "S"},
          blankRow(7)},
         0},
        {"average prices",
         {padded({"Arithmatic Average of Price"}, 7),
          {"Outlet SN", "Area Name", "Region", "Product Code", "Description", "11/2026", "12/2026"},
          blankRow(7),
          {1, "A", "N", "01.1.1.1", "Rice", 2.5, 3},
          blankRow(7)},
         0},
        {"two columns", {{"a", "b"}, {"c", "d"}, blankRow(2)}, -1},
        {"five columns", {{"a", "b", "c", "d", "e"}, outletHeaders(5), blankRow(5)}, -1},
    };
    for (const KindCase& c : cases) {
        if (c.kind < 0) {
            try {
                // The call has to throw; if it returns, the next line records a failure without
                // ending the loop, so the remaining cases are still tried.
                WorksheetWindow::WhatIsThisSh(c.block);
                ADD_FAILURE() << c.name << ": no error";
            } catch (const AppError& e) {
                // Error 9 is the "Subscript out of range" that the two-column save at the end of
                // the tests shows to the user.
                EXPECT_EQ(e.number(), 9) << c.name;
            }
        } else {
            EXPECT_EQ(WorksheetWindow::WhatIsThisSh(c.block), c.kind) << c.name;
        }
    }
}

TEST_P(WorksheetSaveTest, BlankSheetsAreNotSaved) {
    if (IsSkipped() || HasFatalFailure())
        return;
    keepOldWeights();
    // No cell, then cells in column 1 only, then cells in row 1 only. A sheet needs more than one
    // row and more than one column to be worth saving, even when its first cell is an item-weight
    // heading.
    const QList<QList<std::pair<int, int>>> sheets = {{}, {{1, 1}, {5, 1}}, {{1, 1}, {1, 7}}};
    for (const auto& cells : sheets) {
        // Cells left from the round before would give the next sheet a second row or column.
        book().clear();
        for (const auto& [row, col] : cells)
            book().setValue(row, col, "COICOP-ICP");
        program.clear();
        save();
        EXPECT_EQ(program.texts(), QStringList{kBlank});
    }
    // One count after the loop is enough: the row put in by keepOldWeights() has to survive all
    // three saves.
    EXPECT_EQ(count("tblItemWeight"), 1);
}

TEST_P(WorksheetSaveTest, ItemSheetReplacesTheTableAndNoLeavesTheDistribution) {
    if (IsSkipped() || HasFatalFailure())
        return;
    keepOldWeights();
    itemSheet();
    // A selection away from A1, so that the A1 found at the end shows that the save moved it.
    book().setSelection(2, 2, 4, 4);
    program.answers = {QMessageBox::No};
    ASSERT_TRUE(book().isChanged());
    save();
    // The database has the sheet, the book's file has not: the changed flag stays.
    EXPECT_TRUE(book().isChanged());
    EXPECT_EQ(program.texts(), QStringList{kAskToDistribute});
    EXPECT_EQ(program.boxes.value(0).buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(distributed, 0);
    // Area after area, each in sheet order; "abc" is 0, an empty cell no weight.
    EXPECT_EQ(storedWeights(),
              QStringList({"01.1.1|6|Rice|AR01|10", "01.1.2|6|Bread|AR01|null", "01.1.3|6|Meat|AR01|2",
                           "01.1.1|6|Rice|AR02|0", "01.1.2|6|Bread|AR02|4.5", "01.1.3|6|Meat|AR02|3"}));
    EXPECT_EQ(book().selectionText(), "A1");
}

// A weight typed, File > Save to VAD Database and then File > Exit clicked: the sheet is
// stored, but the book's file has not got the weight, so the close still asks; Cancel
// keeps the window, No closes it.
TEST_P(WorksheetSaveTest, ExitAfterASaveToTheDatabaseStillAsksAboutTheFile) {
    if (IsSkipped() || HasFatalFailure())
        return;
    window->activateWindow();
    // A window becomes active only some time after the request, so the test waits, and stops here
    // if that does not happen.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    put(1, {"COICOP-ICP", "Level", "Description", "AR01"});
    put(2, {"01.1.1", 6, "Rice", 10});
    // Filling the cells marks the book as changed. With the flag taken back, the assertion after
    // the typing shows that the typed weight alone sets it.
    book().setChanged(false);
    TypeIntoSheet(window, "D2", "12.5");
    ASSERT_TRUE(book().isChanged());
    program.answers = {QMessageBox::No};
    ClickMenuItem(window, "mnuFile", "mnuFileSaveDB");
    EXPECT_EQ(program.texts(), QStringList{kAskToDistribute});
    // The 12.5 typed over the 10 is what gets stored, so the save reads the sheet as it stands and
    // not the book's file.
    EXPECT_EQ(storedWeights(), QStringList{"01.1.1|6|Rice|AR01|12.5"});
    program.clear();
    program.answers = {QMessageBox::Cancel};
    ClickMenuItem(window, "mnuFile", "mnuFileExit");
    EXPECT_EQ(program.texts(), QStringList{"The worksheet has changes that are not saved. Save them before closing?"});
    EXPECT_TRUE(window->isVisible());
    program.clear();
    program.answers = {QMessageBox::No};
    ClickMenuItem(window, "mnuFile", "mnuFileExit");
    EXPECT_EQ(program.texts().size(), 1);
    EXPECT_FALSE(window->isVisible());
}

// A book of an item-weight sheet and a sheet of notes: saved from the item sheet's tab
// it replaces the table whole; from the notes' tab, whatever their shape, it is refused
// in words and the table stays.
TEST_P(WorksheetSaveTest, AnItemSheetIsSavedFromItsOwnTabAndRefusedInWordsFromAnother) {
    if (IsSkipped() || HasFatalFailure())
        return;
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const QStringList sheetWeights = {"01.1.1|6|Rice|AR01|10", "01.1.2|6|Bread|AR01|null", "01.1.3|6|Meat|AR01|2",
                                      "01.1.1|6|Rice|AR02|0",  "01.1.2|6|Bread|AR02|4.5",  "01.1.3|6|Meat|AR02|3"};
    // Saved as the only sheet of a book, cells in one column count as blank and two columns end in
    // an error, as other tests here show. Next to an item sheet each of these shapes has to give
    // the same refusal instead.
    const struct {
        const char* what;
        QList<QVariantList> notes;
    } notes[] = {
        {"notes in column A", {{"Checked by"}, {"Ana"}, {"Ben"}}},
        {"notes in two columns", {{"Who", "When"}, {"Ana", "May"}}},
        {"notes in three columns", {{"Who", "When", "What"}, {"Ana", "May", "areas"}, {"Ben", "June", "items"}}},
    };
    for (const auto& c : notes) {
        SCOPED_TRACE(c.what);
        // The round before left the six weights of the item sheet in the table; without this the
        // old row would not stand alone when the refusal is checked.
        exec("DELETE FROM tblItemWeight");
        keepOldWeights();
        window->Cdrom_Clear();
        itemSheet();
        // The new sheet goes in at position 2, so the item sheet stays sheet 1.
        ASSERT_TRUE(book().insertSheets(2, 1));
        book().setSheetName(2, QStringLiteral("Notes"));
        // The lists count from 0 and the cells from 1: "When", at 0 and 1, goes to row 1, column
        // 2.
        for (int r = 0; r < c.notes.size(); ++r)
            for (int col = 0; col < c.notes.at(r).size(); ++col)
                book().setValue(2, r + 1, col + 1, c.notes.at(r).at(col));
        clickSheetTab(window, 2);
        program.clear();
        ClickMenuItem(window, "mnuFile", "mnuFileSaveDB");
        EXPECT_EQ(program.texts(), QStringList{kNotASheetToSave.arg("Notes")});
        EXPECT_EQ(storedWeights(), QStringList{"old|1|Old|A9|1"});
        // The same book is saved again from its first tab, which shows that the refusal left the
        // item sheet whole.
        clickSheetTab(window, 1);
        program.clear();
        program.answers = {QMessageBox::No};
        ClickMenuItem(window, "mnuFile", "mnuFileSaveDB");
        EXPECT_EQ(program.texts(), QStringList{kAskToDistribute});
        EXPECT_EQ(storedWeights(), sheetWeights);
    }
}

// Insert > Worksheet puts a blank sheet in front of the item sheet: a weight typed on
// the item sheet is saved from its tab, and the blank sheet's tab saves nothing, saying so.
TEST_P(WorksheetSaveTest, AWeightTypedBehindAnInsertedSheetIsSavedOrRefusedInWords) {
    if (IsSkipped() || HasFatalFailure())
        return;
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    keepOldWeights();
    put(1, {"COICOP-ICP", "Level", "Description", "AR01"});
    put(2, {"01.1.1", 6, "Rice", 10});
    put(3, {"01.1.2", 6, "Bread", 4});
    ClickMenuItem(window, "mnuInsert", "mnuInsertWorksheet");
    ASSERT_EQ(book().sheetCount(), 2);
    // The inserted sheet is now sheet 1 and the item sheet sheet 2. Its name is read from the book
    // because the refusal quotes it.
    const QString inserted = book().sheetName(1);
    program.clear();
    ClickMenuItem(window, "mnuFile", "mnuFileSaveDB");
    // The sheet in front is empty, yet the user gets the refusal with its name and not the text
    // for a blank worksheet, because the book has another sheet.
    EXPECT_EQ(program.texts(), QStringList{kNotASheetToSave.arg(inserted)});
    EXPECT_EQ(storedWeights(), QStringList{"old|1|Old|A9|1"});

    clickSheetTab(window, 2);
    // D3 is Bread's weight under AR01, 4 until now.
    TypeIntoSheet(window, "D3", "7.25");
    program.clear();
    program.answers = {QMessageBox::No};
    ClickMenuItem(window, "mnuFile", "mnuFileSaveDB");
    EXPECT_EQ(program.texts(), QStringList{kAskToDistribute});
    // The extra brackets keep the macro from taking the comma inside the braces as the start of
    // another argument.
    EXPECT_EQ(storedWeights(), (QStringList{"01.1.1|6|Rice|AR01|10", "01.1.2|6|Bread|AR01|7.25"}));
}

// The table is replaced whole: an item sheet that gives no weight to store is refused in
// words and never empties it.
TEST_P(WorksheetSaveTest, AnItemSheetWithoutAreaColumnsKeepsTheTable) {
    if (IsSkipped() || HasFatalFailure())
        return;
    keepOldWeights();
    // Three columns under this heading still make an item sheet, so the save gets as far as
    // looking for weights and finds no area column after the description.
    put(1, {"COICOP-ICP", "Level", "Description"});
    put(2, {"01.1.1", 6, "Rice"});
    save();
    // Fatal, because first() on an empty list is not allowed.
    ASSERT_EQ(program.texts().size(), 1);
    EXPECT_TRUE(program.texts().first().startsWith("The sheet holds no item weight"))
        << program.texts().first().toStdString();
    EXPECT_EQ(storedWeights(), QStringList{"old|1|Old|A9|1"});
}

TEST_P(WorksheetSaveTest, YesDistributesTheSavedWeights) {
    if (IsSkipped() || HasFatalFailure())
        return;
    put(1, {"COICOP-ICP", "Level", "Description", "AR01"});
    put(2, {"01.1.1", 6, "Rice", 10});
    program.answers = {QMessageBox::Yes};
    save();
    // One run for a Yes; the test that answers No expects none.
    EXPECT_EQ(distributed, 1);
    EXPECT_EQ(count("tblItemWeight"), 1);
}

TEST_P(WorksheetSaveTest, AFailureWhileStoringKeepsTheOldTable) {
    if (IsSkipped() || HasFatalFailure())
        return;
    keepOldWeights();
    // The failure comes while the new rows go in. The old row can be there afterwards only if
    // emptying the table does not last when an insert fails.
    failOn("tblItemWeight", "INSERT");
    itemSheet();
    save();
    // The one box is the error's own; the question about distributing must not follow a failed
    // save.
    ASSERT_EQ(program.boxes.size(), 1);
    EXPECT_TRUE(program.saw("frmMain.mnuFileSaveDB"));
    EXPECT_EQ(distributed, 0);
    EXPECT_EQ(storedWeights(), QStringList{"old|1|Old|A9|1"});
}

// An empty level is stored as 0 and a fraction as the nearest whole number, halves to
// even: 6.5 as 6, 7.5 as 8.
TEST_P(WorksheetSaveTest, AnEmptyLevelIsNoughtAndAFractionIsRounded) {
    if (IsSkipped() || HasFatalFailure())
        return;
    put(1, {"COICOP-ICP", "Level", "Description", "AR01"});
    put(2, {"01.1.1", QVariant(), "Rice", 10});
    put(3, {"01.1.2", 6.5, "Bread", 4});
    put(4, {"01.1.3", 7.5, "Meat", 2});
    program.answers = {QMessageBox::No};
    save();
    EXPECT_EQ(program.texts(), QStringList{kAskToDistribute});
    // Both halves are needed: 6.5 would become 7 if halves went up, and 7.5 would become 7 if
    // fractions were cut off.
    EXPECT_EQ(storedWeights(), QStringList({"01.1.1|0|Rice|AR01|10", "01.1.2|6|Bread|AR01|4", "01.1.3|8|Meat|AR01|2"}));
}

TEST_P(WorksheetSaveTest, ALevelThatIsNoNumberReachesTheErrorReporter) {
    if (IsSkipped() || HasFatalFailure())
        return;
    keepOldWeights();
    itemSheet();
    // Column 2 is the level. A text there stops the save, unlike the text "abc" among the weights,
    // which is stored as 0.
    book().setValue(5, 2, "six");
    save();
    ASSERT_EQ(program.boxes.size(), 1);
    EXPECT_TRUE(program.saw("frmMain.mnuFileSaveDB"));
    EXPECT_EQ(count("tblItemWeight"), 1);
}

TEST_P(WorksheetSaveTest, FormulaWeightsAreStoredAsTheValuesTheyGive) {
    if (IsSkipped() || HasFatalFailure())
        return;
    put(1, {"COICOP Code", "Level", "Description", "AR01", "AR02"});
    put(2, {"01.1.1", 6, "Rice", 10});
    put(3, {"01.1.2", 6, "Bread", 2.5});
    // With D2 = 10 and D3 = 2.5, E2 gives 10 * 2 = 20 and E3 gives 2.5 + 10 / 4 = 5, the two
    // weights stored for AR02.
    book().setEntry(2, 5, "=D2*2");
    book().setEntry(3, 5, "=D3+D2/4");
    program.answers = {QMessageBox::No};
    save();
    EXPECT_EQ(program.texts(), QStringList{kAskToDistribute});
    EXPECT_EQ(storedWeights(), QStringList({"01.1.1|6|Rice|AR01|10", "01.1.2|6|Bread|AR01|2.5", "01.1.1|6|Rice|AR02|20",
                                            "01.1.2|6|Bread|AR02|5"}));
}

TEST_P(WorksheetSaveTest, AFormulaErrorRefusesTheSaveAndNamesTheCell) {
    if (IsSkipped() || HasFatalFailure())
        return;
    keepOldWeights();
    itemSheet();
    // Row 3, column 5 is the E3 that the message has to name.
    book().setEntry(3, 5, "=D3/0");
    save();
    EXPECT_EQ(program.texts(), QStringList{"The formula of cell E3 gives the error #DIV/0!; nothing has been saved "
                                           "to the database."});
    EXPECT_EQ(distributed, 0);
    // One bad cell holds back the whole sheet: not even the weights without a formula replace the
    // old row.
    EXPECT_EQ(storedWeights(), QStringList{"old|1|Old|A9|1"});
}

TEST_P(WorksheetSaveTest, OutletSheetAddsAndUpdatesOutlets) {
    if (IsSkipped() || HasFatalFailure())
        return;
    // Serial numbers as the register gives them.
    exec("INSERT INTO tblEst (EstID, EstName, EstStatus, SampleGroup) VALUES ('E-1', 'Shop', 5, 1)");
    exec("INSERT INTO tblEst (EstID, EstName, EstStatus, SampleGroup) VALUES ('E-2', 'Market', 3, 4)");
    // The database numbers the outlets itself, and the sheet rows must carry those numbers to be
    // taken as updates.
    const int first = scalar("SELECT EstSN FROM tblEst WHERE EstID = 'E-1'").toInt();
    const int second = scalar("SELECT EstSN FROM tblEst WHERE EstID = 'E-2'").toInt();
    put(1, {QVariant(), "hint"});
    put(2, outletHeaders(7));
    // The spaces around the name are there to be trimmed, and the status 2 replaces the 5 in the
    // register.
    put(3, {first, "E-1", " Corner shop ", "AR02", "Urban", "South", 2});
    put(4, {second, "E-2", "Market", "A", "Area A", "North", 3});
    // No serial number means a new outlet. The status cell is left empty, and the outlet is stored
    // with status 5 and sample group 1.
    put(5, {QVariant(), "N-1", "New shop", "AR01", "Capital", "North"});
    // A new outlet without a name is passed over silently: the success text still appears, and the
    // count is 3, the two registered outlets and N-1.
    put(6, {QVariant(), "N-2", QVariant(), "AR01", "Capital", "North", 5});
    ASSERT_TRUE(book().isChanged());
    save();
    EXPECT_TRUE(book().isChanged());  // the book's file has not got the outlets
    EXPECT_EQ(program.texts(), QStringList{kOutletsSaved});
    EXPECT_EQ(count("tblEst"), 3);
    EXPECT_EQ(scalar("SELECT EstName FROM tblEst WHERE EstSN = ?", {first}).toString(), "Corner shop");
    EXPECT_EQ(scalar("SELECT EstStatus FROM tblEst WHERE EstSN = ?", {first}).toInt(), 2);
    EXPECT_EQ(scalar("SELECT GeographicCode FROM tblEst WHERE EstSN = ?", {first}).toString(), "South");
    // The sheet has no column for the sample group, so an update must leave the 4 alone.
    EXPECT_EQ(scalar("SELECT SampleGroup FROM tblEst WHERE EstSN = ?", {second}).toInt(), 4);
    const QueryResult added = query("SELECT EstStatus, SampleGroup, EstSICcode FROM tblEst WHERE EstID = 'N-1'");
    ASSERT_EQ(added.rowCount(), 1);
    EXPECT_EQ(added.cell(0, 0).toInt(), 5);
    EXPECT_EQ(added.cell(0, 1).toInt(), 1);
    EXPECT_EQ(added.cell(0, 2).toString(), "AR01");
    EXPECT_EQ(count("tblEst", "EstID = 'N-2'"), 0);
}

TEST_P(WorksheetSaveTest, OutletSheetOfAnotherWidthOrUnknownSheetWritesNothing) {
    if (IsSkipped() || HasFatalFailure())
        return;
    put(1, {QVariant(), "hint"});
    // The eighth heading makes this kind 99, which brings the message about the width and keeps
    // N-1 out.
    put(2, outletHeaders(8));
    put(3, {QVariant(), "N-1", "New shop", "AR01", "Capital", "North", 5, "x"});
    save();
    EXPECT_EQ(program.texts(), QStringList{kWrongWidth});
    // Headers in row 1: not an outlet sheet, nothing said.
    book().clear();
    put(1, outletHeaders(7));
    put(2, {QVariant(), "N-1", "New shop", "AR01", "Capital", "North", 5});
    program.clear();
    save();
    EXPECT_TRUE(program.texts().isEmpty());
    // Covers both saves, as either of them could have added N-1.
    EXPECT_EQ(count("tblEst"), 0);
}

TEST_P(WorksheetSaveTest, TwoColumnsFailThroughTheErrorReporter) {
    if (IsSkipped() || HasFatalFailure())
        return;
    put(1, {"a", "b"});
    put(2, {"c", "d"});
    save();
    ASSERT_EQ(program.boxes.size(), 1);
    EXPECT_TRUE(program.saw("frmMain.mnuFileSaveDB"));
    EXPECT_TRUE(program.saw("Subscript out of range"));
}

// Tests written with TEST_P run once for each parameter their suite is instantiated with, and not
// at all without an instantiation.
VAD_BOTH_KINDS(WorksheetSaveTest);

}  // namespace
