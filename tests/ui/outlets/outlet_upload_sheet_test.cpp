// "Batch Edit/Upload": every outlet into the worksheet window, edited there and stored.
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_files.h"
#include "platform/sheet_view/sheet_table_view.h"
#include "platform/sheet_view/sheet_widget.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/file_dialogs.h"
#include "tests/engine/store/outlet_fixture.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/grid_mouse.h"
#include "tests/support/screen/program_state_guard.h"
#include "tests/support/screen/worksheet_frame.h"
#include "tests/ui/worksheet/worksheet_fixture.h"
#include "ui/outlets/outlet_upload_sheet.h"
#include "ui/outlets/outlet_window.h"
#include "ui/worksheet/worksheet_window.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Compared with cell B1 character for character, and written into a hand-made sheet further down,
// so it has to follow the wording the program writes.
const QString kWarning = QStringLiteral(
    "***Please do not change the table format! You can add rows at the end of the worksheet! Click 'Save to VAD "
    "Database' once you finished.");

// Writes outlets into the worksheet window, changes cells there, saves, and compares tblEst with
// what the sheet held. The tests rely on one layout: the warning in B1, seven headings in row 2,
// outlets from row 3 on, the serial number in column 1 and the status in column 7. Rows and
// columns of a SheetBook count from 1.
class OutletUploadSheetTest : public OutletFixture {
protected:
    void TearDown() override {
        // A test may end with an edited book. The flag is cleared before the base teardown, so
        // that the book no longer counts as having unsaved changes, which the program asks about.
        if (auto* worksheet = ChildWindow::openInstance<WorksheetWindow>())
            worksheet->book().setChanged(false);
        OutletFixture::TearDown();
    }
    // Returns the new serial number. The sample group is 2, unlike the 1 expected for an outlet
    // added through the sheet, so the two ways of adding can be told apart.
    int outlet(const char* id, const char* name, int status) {
        return addOutlet({{"EstID", id},
                          {"EstName", name},
                          {"EstSICcode", "AR01"},
                          {"EstSICdesc", "Capital District"},
                          {"GeographicCode", "North"},
                          {"EstStatus", status},
                          {"SampleGroup", 2}});
    }
    // The result is null when no worksheet window is open after the write.
    WorksheetWindow* write() {
        OutletUploadSheet::WriteOutletSheet(ctx, frame);
        return ChildWindow::openInstance<WorksheetWindow>();
    }
    // The list counts from 0 and the columns from 1, so value(0) is the serial number in column A
    // and mid(1, 5) gives columns B to F.
    QStringList row(SheetBook& book, int r) {
        QStringList cells;
        for (int c = 1; c <= 7; ++c)
            cells << book.text(r, c);
        return cells;
    }

    // A person's entry: a click on the cell, the keys into the editor the first one opens,
    // Return.
    static void typeOver(WorksheetWindow* worksheet, int row, int col, const QString& text) {
        SheetTableView* view = worksheet->ss()->view();
        // The model counts from 0 and the callers from 1: row 4, column 2 becomes index (3, 1).
        const QModelIndex cell = view->model()->index(row - 1, col - 1);
        // The cell has to be in view first, or its rectangle would lie outside the viewport and
        // the click would miss it.
        view->scrollTo(cell);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        // This key opens the editor and is its first character, so the text must not be empty.
        QTest::keyClick(view, text.at(0).toLatin1());
        const QList<QLineEdit*> editors = view->viewport()->findChildren<QLineEdit*>();
        // Editors of cells typed in before may still be children of the viewport, so the visible
        // one is taken.
        const auto shown = std::find_if(editors.begin(), editors.end(), [](QLineEdit* e) { return e->isVisible(); });
        // A failed ASSERT leaves this helper but not the test that called it; callers that depend
        // on the entry check the cell themselves.
        ASSERT_NE(shown, editors.end());
        // The first character is in the editor already. For "N-1" the N opened it and "-1" is
        // keyed in here.
        QTest::keyClicks(*shown, text.mid(1));
        QTest::keyClick(*shown, Qt::Key_Return);
        QApplication::processEvents();
    }
    // File, Save to VAD Database, chosen with the mouse.
    static void saveToDatabase(WorksheetWindow* worksheet) {
        for (QMenu* menu : worksheet->menus())
            if (menu->objectName() == QLatin1String("mnuFile")) {
                // popup returns at once, where exec would block until the menu closed, so the
                // helper can go on to wait for the menu and click its item.
                menu->popup(worksheet->mapToGlobal(QPoint(20, 20)));
                ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
                ChooseMenuItem(menu, "mnuFileSaveDB");
                return;
            }
        FAIL() << "no File menu";
    }

    // Declared before the frame and therefore destroyed after it.
    ProgramStateGuard program;
    WorksheetFrame frame{ctx};
};

// Three stages on one book: the sheet as written, a save without edits that must leave the outlets
// as they were, and a save with two rows changed and one added. Each stage starts from the state
// the one before it left.
TEST_P(OutletUploadSheetTest, EveryOutletInTheSheetAndBackUnchanged) {
    if (IsSkipped() || HasFatalFailure())
        return;
    const int a = outlet("O-1", "Corner Shop", 5);
    const int b = outlet("O-2", "Market", 3);
    const int c = outlet("O-3", "Kiosk", 5);
    WorksheetWindow* worksheet = write();
    ASSERT_NE(worksheet, nullptr);
    SheetBook& book = worksheet->book();
    EXPECT_EQ(book.text(1, 2), kWarning);
    EXPECT_EQ(row(book, 2), QStringList({"Outlet SN*", "Outlet ID*", "Outlet Name*", "Area *", "Description",
                                         "Area Compilable", "Outlet Status"}));
    EXPECT_EQ(row(book, 3),
              QStringList({QString::number(a), "O-1", "Corner Shop", "AR01", "Capital District", "North", "5"}));
    EXPECT_EQ(row(book, 4).value(0), QString::number(b));
    EXPECT_EQ(row(book, 5).value(0), QString::number(c));
    // Two rows above the table and three outlets make 5.
    EXPECT_EQ(book.lastRow(), 5);
    EXPECT_EQ(book.lastCol(), 7);
    EXPECT_FALSE(book.isChanged());  // the program's sheet, no change of the user's
    // The status is a number, the SN column hidden.
    EXPECT_EQ(book.value(3, 7).toDouble(), 5.0);
    EXPECT_NE(book.value(3, 7).typeId(), QMetaType::QString);
    EXPECT_TRUE(book.isColHidden(1));
    EXPECT_EQ(book.colWidth(2), 3500);
    EXPECT_EQ(book.colWidth(3), 8000);
    EXPECT_EQ(book.colWidth(5), 10000);
    EXPECT_TRUE(book.format(2, 3).bold);
    EXPECT_EQ(book.format(2, 3).color, QColor(0, 0, 255));
    EXPECT_EQ(book.format(1, 2).color, QColor(255, 0, 0));
    EXPECT_EQ(book.format(4, 2).align, HAlign::Center);
    EXPECT_EQ(book.format(4, 3).align, HAlign::Left);
    EXPECT_EQ(book.selectionText(), "A1");
    EXPECT_EQ(worksheet->statusPanel(1)->text(),
              "* indicates required fields. Do not change the table format. You can add records at the bottom of "
              "the worksheet.");

    // Saved unchanged, it is recognised and stores the same outlets.
    worksheet->mnuFileSaveDB_Click();
    EXPECT_EQ(program.texts(), QStringList{"Outlet information has been save to the database."});
    // Still three, because each row carries its serial number in the hidden column and is written
    // over its own outlet.
    EXPECT_EQ(count("tblEst"), 3);
    EXPECT_EQ(scalar("SELECT EstName FROM tblEst WHERE EstSN = ?", {b}).toString(), "Market");
    EXPECT_EQ(scalar("SELECT EstStatus FROM tblEst WHERE EstSN = ?", {b}).toInt(), 3);

    // Two outlets edited and one added at the bottom.
    book.setEntry(3, 3, "Corner Shop North");
    book.setEntry(5, 7, "9");
    // Row 6 is the first free one below the outlets. Its column 1 stays empty, which makes it an
    // outlet to add, and so does its status, which is expected to be stored as 5.
    book.setEntry(6, 2, "O-4");
    book.setEntry(6, 3, "Supermarket");
    book.setEntry(6, 4, "AR02");
    // Forgets the message of the first save, which has the same wording and would otherwise be
    // counted with the second.
    program.clear();
    worksheet->mnuFileSaveDB_Click();
    EXPECT_EQ(program.texts(), QStringList{"Outlet information has been save to the database."});
    EXPECT_EQ(scalar("SELECT EstName FROM tblEst WHERE EstSN = ?", {a}).toString(), "Corner Shop North");
    EXPECT_EQ(scalar("SELECT EstStatus FROM tblEst WHERE EstSN = ?", {c}).toInt(), 9);
    const QueryResult added = query("SELECT EstStatus, SampleGroup FROM tblEst WHERE EstID = 'O-4'");
    ASSERT_EQ(added.rowCount(), 1);
    EXPECT_EQ(added.cell(0, 0).toInt(), 5);
    EXPECT_EQ(added.cell(0, 1).toInt(), 1);
}

// A new outlet typed at the bottom and saved gets its serial number in column A: a second
// save, after another cell was changed, writes over it instead of adding it again.
TEST_P(OutletUploadSheetTest, ANewOutletSavedTwiceIsStoredOnceUnderTheNumberColumnAShows) {
    if (IsSkipped() || HasFatalFailure())
        return;
    const int shop = outlet("O-1", "Corner Shop", 5);
    WorksheetWindow* worksheet = write();
    ASSERT_NE(worksheet, nullptr);
    worksheet->activateWindow();
    // Typing into cells needs the keyboard focus, which goes to widgets of the active window.
    // Stopping here is clearer than a failure in the middle of the typing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(worksheet));
    SheetBook& book = worksheet->book();
    // Entry c goes to column c + 2, so "AR02" at index 2 lands in column D. The empty entry is the
    // description, which is skipped because typeOver needs at least one character.
    const QStringList typed{"N-1", "New Shop", "AR02", "", "North"};
    for (int c = 0; c < typed.size(); ++c)
        if (!typed.at(c).isEmpty())
            typeOver(worksheet, 4, c + 2, typed.at(c));
    // Also stops the test when one of the entries above did not reach its cell.
    ASSERT_EQ(row(book, 4).mid(1, 5), typed);
    saveToDatabase(worksheet);
    EXPECT_EQ(program.texts(), QStringList{"Outlet information has been save to the database."});
    // A lambda, so that the query runs afresh after each save.
    const auto newOutlets = [this] { return query("SELECT EstSN FROM tblEst WHERE EstID = 'N-1'"); };
    ASSERT_EQ(newOutlets().rowCount(), 1);
    const int added = newOutlets().cell(0, 0).toInt();
    EXPECT_NE(added, shop);
    // The save has written the new serial number back into A4, where the next save finds it and so
    // knows the row as a stored outlet.
    EXPECT_EQ(book.text(4, 1), QString::number(added));
    EXPECT_TRUE(book.isChanged());  // the book's file has not got the outlets

    // The edit is made in row 3, so the new row 4 goes through the second save untouched, which is
    // the case where it could be added again.
    typeOver(worksheet, 3, 3, "Corner Shop North");
    program.clear();
    saveToDatabase(worksheet);
    EXPECT_EQ(program.texts(), QStringList{"Outlet information has been save to the database."});
    EXPECT_EQ(count("tblEst"), 2);
    ASSERT_EQ(newOutlets().rowCount(), 1);
    // The same number as after the first save. The count alone would not show an outlet replaced
    // under a new number.
    EXPECT_EQ(newOutlets().cell(0, 0).toInt(), added);
    EXPECT_EQ(scalar("SELECT EstName FROM tblEst WHERE EstSN = ?", {shop}).toString(), "Corner Shop North");
    EXPECT_EQ(scalar("SELECT EstName FROM tblEst WHERE EstSN = ?", {added}).toString(), "New Shop");

    // The new row typed over once more is written over its outlet.
    typeOver(worksheet, 4, 3, "New Shop South");
    program.clear();
    saveToDatabase(worksheet);
    EXPECT_EQ(count("tblEst"), 2);
    EXPECT_EQ(scalar("SELECT EstName FROM tblEst WHERE EstSN = ?", {added}).toString(), "New Shop South");
}

// A column typed beside the outlets' table makes it a sheet of another width, which the
// save refuses.
TEST_P(OutletUploadSheetTest, AColumnTypedBesideTheTableIsRefusedByTheSave) {
    if (IsSkipped() || HasFatalFailure())
        return;
    outlet("O-1", "Corner Shop", 5);
    WorksheetWindow* worksheet = write();
    ASSERT_NE(worksheet, nullptr);
    worksheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(worksheet));
    // Column 9 is I, with H left empty between it and the seven columns of the table, so an entry
    // need not touch the table to widen the sheet.
    typeOver(worksheet, 1, 9, QStringLiteral("extra"));
    ASSERT_EQ(worksheet->book().text(1, 9), "extra");
    saveToDatabase(worksheet);
    EXPECT_EQ(program.texts(),
              QStringList{"Worksheet Error, you may have extra columns or worksheet format has been changed."});
    EXPECT_EQ(scalar("SELECT EstName FROM tblEst WHERE EstID = 'O-1'").toString(), "Corner Shop");
}

// A workbook of merged cells, a frozen row and two sheets opened, a cell typed, then the
// outlet window's Batch Edit/Upload: the book is asked about first (Cancel keeps it as it
// was, No lets it go), the outlets then stand in a book of their own, Save As writes
// nothing of the book before, as openpyxl reads the file, and Save to VAD Database reads
// the outlets back as they are stored.
TEST_P(OutletUploadSheetTest, BatchEditUploadStartsFromACleanBook) {
    if (IsSkipped() || HasFatalFailure())
        return;
    const int shop = outlet("O-1", "Corner Shop", 5);
    QTemporaryDir dir;
    const QString before = dir.filePath(QStringLiteral("before.xlsx"));
    ASSERT_TRUE(WriteBookOfMergePaneAndTwoSheets(before));
    WorksheetWindow* worksheet = WorksheetWindow::open(ctx, frame);
    worksheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(worksheet));
    // The answer for the file dialog has to be in place before the menu item asks for a file.
    program.fileAnswers = {FileDialogs::Choice{before, 0}};
    ClickMenuItem(worksheet, "mnuFile", "mnufileopen");
    // These checks make sure the book really has what the upload must clear away. Without them the
    // later checks for one sheet and no merges could pass on a book that never had more.
    ASSERT_EQ(worksheet->book().sheetCount(), 2);
    ASSERT_EQ(worksheet->book().sheet(1).merges.size(), 1);
    // The entry marks the book as changed, which brings up the question. With one outlet the new
    // sheet fills rows 1 to 3, so B5 would keep this text if the book were written over without
    // being cleared.
    TypeIntoSheet(worksheet, QStringLiteral("B5"), QStringLiteral("mine"));
    ASSERT_TRUE(worksheet->book().isChanged());

    Commands::provide(CommandId::OutletUpload, [this] { OutletUploadSheet::WriteOutletSheet(ctx, frame); });
    OutletWindow* outlets = OutletWindow::openNew(ctx, frame);
    ASSERT_NE(outlets, nullptr);
    const QString question = QStringLiteral("The worksheet has changes that are not saved. Save them first?");
    program.clear();
    program.answers = {QMessageBox::Cancel};
    clickWithMouse(child<QPushButton>(outlets, "cmdOutletUpload"));
    EXPECT_EQ(program.texts(), QStringList{question});
    EXPECT_EQ(worksheet->fileName(), before);
    EXPECT_EQ(worksheet->book().sheetCount(), 2);
    EXPECT_EQ(ShownInSheet(worksheet, QStringLiteral("B5")), "mine");
    // B2 would show "Outlet ID*" if the headings had been written in spite of the Cancel.
    EXPECT_EQ(ShownInSheet(worksheet, QStringLiteral("B2")), "");

    program.clear();
    program.answers = {QMessageBox::No};
    clickWithMouse(child<QPushButton>(outlets, "cmdOutletUpload"));
    EXPECT_EQ(program.texts(), QStringList{question});
    // The window stays the same one and its book gets new content, so the pointer held from before
    // is still good for the checks below.
    ASSERT_EQ(ChildWindow::openInstance<WorksheetWindow>(), worksheet);
    EXPECT_EQ(worksheet->book().sheetCount(), 1);
    EXPECT_EQ(ShownInSheet(worksheet, QStringLiteral("B5")), "");
    EXPECT_EQ(ShownInSheet(worksheet, QStringLiteral("B3")), "O-1");
    EXPECT_FALSE(worksheet->book().isChanged());  // the program's table, no change of the user's

    const QString after = dir.filePath(QStringLiteral("after.xlsx"));
    program.fileAnswers = {FileDialogs::Choice{after, SheetFileFormat::Xlsx - 1}};
    ClickMenuItem(worksheet, "mnuFile", "mnuFileSaveas");
    // Reads 3 rows of 8 columns, one column more than the table has. The empty last entry expected
    // in the heading row shows that column H holds nothing.
    const SavedLayout saved = ReadSavedLayout(after, 3, 8);
    EXPECT_EQ(saved.sheets, QStringList{"Sheet1"});
    EXPECT_EQ(saved.merges, QStringList());
    EXPECT_EQ(saved.pane, "");
    ASSERT_EQ(saved.rows.size(), 3);
    EXPECT_EQ(saved.rows[1], QStringList({"Outlet SN*", "Outlet ID*", "Outlet Name*", "Area *", "Description",
                                          "Area Compilable", "Outlet Status", ""}));
    // The serial number in front is left out of the comparison.
    EXPECT_EQ(saved.rows[2].mid(1, 3), QStringList({"O-1", "Corner Shop", "AR01"}));

    program.clear();
    saveToDatabase(worksheet);
    EXPECT_EQ(program.texts(), QStringList{"Outlet information has been save to the database."});
    EXPECT_EQ(count("tblEst"), 1);
    EXPECT_EQ(scalar("SELECT EstName FROM tblEst WHERE EstSN = ?", {shop}).toString(), "Corner Shop");
}

// A book that holds an outlet sheet over the first row of an item-weight sheet of either
// form (as one the program wrote before its sheets started from a clean book, then saved
// to a file): the save names the two kinds of sheet and stores nothing of either.
TEST_P(OutletUploadSheetTest, ABookOfBothKindsOfSheetIsNamedAndNothingIsStored) {
    if (IsSkipped() || HasFatalFailure())
        return;
    const int shop = outlet("O-1", "Corner Shop", 5);
    // One stored weight, so that a save taking the book for an item-weight sheet would show as a
    // changed count or a changed code.
    exec("INSERT INTO tblItemWeight (ItemCode, ItemDesc, ItemLevel, Area, Weight, ItemSeq) "
         "VALUES ('old', 'Old', 1, 'A9', 1, 1)");
    // The first form has 8 headings and the second 4, so the outlet table of 7 columns is tried
    // over a wider and a narrower first row.
    const QStringList forms[] = {{"COICOP-ICP", "Level", "Description", "AR01", "AR02", "AR03", "AR04", "AR05"},
                                 {"COICOP Code", "Level", "Description", "AR01"}};
    const QStringList outletHeadings = {"Outlet SN*",  "Outlet ID*",      "Outlet Name*", "Area *",
                                        "Description", "Area Compilable", "Outlet Status"};
    for (const QStringList& headings : forms) {
        SCOPED_TRACE(headings.first().toStdString());
        WorksheetWindow* worksheet = WorksheetWindow::open(ctx, frame);
        SheetBook& book = worksheet->book();
        // Emptied for each form, so that headings of the longer first one, such as AR05 in H1,
        // cannot remain beside those of the second.
        book.clear();
        for (int c = 0; c < headings.size(); ++c)
            book.setEntry(1, c + 1, headings.at(c));
        // Takes the place of "Level" in B1, while A1 and the cells from C1 on keep their
        // item-weight headings. Row 1 then belongs to both kinds of sheet.
        book.setEntry(1, 2, kWarning);
        for (int c = 0; c < outletHeadings.size(); ++c)
            book.setEntry(2, c + 1, outletHeadings.at(c));
        // The name differs from the stored "Corner Shop", so a save that went ahead would show in
        // the check of EstName below.
        const QStringList row = {QString::number(shop), "O-1", "Corner Shop North", "AR01", "", "North", "5"};
        for (int c = 0; c < row.size(); ++c)
            book.setEntry(3, c + 1, row.at(c));
        program.clear();
        worksheet->menuItem(QStringLiteral("mnuFileSaveDB"))->trigger();
        ASSERT_EQ(program.texts().size(), 1) << program.texts().join('|').toStdString();
        // The opening of the message is compared and the rest may change freely.
        EXPECT_TRUE(program.texts().first().startsWith(
            "This worksheet holds two kinds of sheet in one book: an outlet sheet written over an item-weight sheet"))
            << program.texts().first().toStdString();
        EXPECT_EQ(count("tblEst"), 1);
        EXPECT_EQ(scalar("SELECT EstName FROM tblEst WHERE EstSN = ?", {shop}).toString(), "Corner Shop");
        EXPECT_EQ(count("tblItemWeight"), 1);
        EXPECT_EQ(scalar("SELECT ItemCode FROM tblItemWeight").toString(), "old");
    }
}

TEST_P(OutletUploadSheetTest, WithoutOutletsTheSheetHasItsHeadingsOnly) {
    if (IsSkipped() || HasFatalFailure())
        return;
    SheetBook& book = write()->book();
    // The warning row and the heading row are written even when there is no outlet to list.
    EXPECT_EQ(book.lastRow(), 2);
    EXPECT_EQ(book.text(2, 1), "Outlet SN*");
    EXPECT_EQ(book.text(1, 2), kWarning);
}

// The outlet window's button runs the command; a failing read reaches the error reporter.
TEST_P(OutletUploadSheetTest, TheOutletWindowsButtonWritesTheSheetOrReportsTheFailure) {
    if (IsSkipped() || HasFatalFailure())
        return;
    outlet("O-1", "Corner Shop", 5);
    Commands::provide(CommandId::OutletUpload, [this] { OutletUploadSheet::WriteOutletSheet(ctx, frame); });
    OutletWindow* w = OutletWindow::openNew(ctx, frame);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(child<QPushButton>(w, "cmdOutletUpload"), Qt::LeftButton);
    auto* worksheet = ChildWindow::openInstance<WorksheetWindow>();
    ASSERT_NE(worksheet, nullptr);
    EXPECT_EQ(worksheet->book().text(3, 2), "O-1");
    // Keeps a question about unsaved changes from coming between the second click and the read
    // that is to fail.
    worksheet->book().setChanged(false);
    // Renamed after the window has opened and the first write has passed, so the failure belongs
    // to the second click.
    exec("ALTER TABLE tblEst RENAME TO tblEstGone");
    QTest::mouseClick(child<QPushButton>(w, "cmdOutletUpload"), Qt::LeftButton);
    // The report has to name the button's handler and its form, which tells this failure from one
    // reported elsewhere.
    EXPECT_TRUE(program.saw("cmdOutletUpload_Click, frmEstNew"));
}

// TEST_P defines the tests without running them; they run for the parameters the suite is
// instantiated with.
VAD_BOTH_KINDS(OutletUploadSheetTest);

}  // namespace
