/*
 * Drives the window that imports and exports classification tables through its real controls, on a
 * database of each kind, and then the worksheet chooser by itself. An export writes a workbook
 * into the host's temporary folder, remembers its path in gExcelFile and hands it to the desktop,
 * where the tests pick up the address and read the file back. An import takes a path from the file
 * box, lets the user choose a worksheet and stores the rows in tblUserDef. The chooser is modal,
 * so its scripted user must be set up before the click that opens it.
 */
#include "engine/queries/classification_workbooks.h"
#include "tests/support/db_fixture.h"
#include "tests/support/python_runner.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/program_state_guard.h"
#include "tests/support/screen/recording_frame.h"
#include "tests/support/workbook_reader.h"
#include "ui/classification/classification_workbook_window.h"
#include "ui/classification/import_sheet_picker.h"
#include "ui/shared/excel_export.h"

#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// What the user sees of the window: which options are enabled and chosen, and whether
// the file row shows.
struct Shown {
    // True only when the box, its button and its label are all visible; false therefore means that
    // at least one is hidden.
    bool fileRow;
    bool varietyChosen;
    bool userDefChosen;
    // True only when ISIC, CPA and CPC are all disabled; one enabled option makes it false.
    bool fixedDisabled;
};

// Takes a snapshot, not a live view: after each click the tests have to call it again.
Shown shown(ClassificationWorkbookWindow* w) {
    return {child<QLineEdit>(w, "txtFileName")->isVisible() && child<QPushButton>(w, "cmdBrowse")->isVisible() &&
                child<QLabel>(w, "lblFileName")->isVisible(),
            child<QRadioButton>(w, "optVariety")->isChecked(), child<QRadioButton>(w, "optUserDef")->isChecked(),
            !child<QRadioButton>(w, "optISIC")->isEnabled() && !child<QRadioButton>(w, "optCPA")->isEnabled() &&
                !child<QRadioButton>(w, "optCPC")->isEnabled()};
}

// Opens the window on a prepared database before each test and keeps the program's boxes, file
// dialogs and opened addresses in recorders instead of on the screen.
class ClassificationWorkbookWindowTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // The base set-up may skip or fail, for which a return from it alone would not stop this
        // function. The window then stays null.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Exports are written here, inside the test's own folder.
        host.temporaryFolder = dir.path();
        window = ClassificationWorkbookWindow::open(ctx, frame);
    }

    ProgramStateGuard program;
    RecordingFrame frame;
    ClassificationWorkbookWindow* window = nullptr;
};

TEST_P(ClassificationWorkbookWindowTest, OpensInExportModeAndSwitchesModes) {
    if (IsSkipped() || HasFatalFailure())
        return;
    EXPECT_EQ(window->objectName(), "frmInOut");
    EXPECT_EQ(window->windowTitle(), "Import_Export Database Table");
    Shown s = shown(window);
    // Export is the starting mode, so no file name is asked for and the variety list is
    // preselected.
    EXPECT_FALSE(s.fileRow);
    EXPECT_TRUE(s.varietyChosen);
    EXPECT_TRUE(s.fixedDisabled);
    EXPECT_TRUE(child<QRadioButton>(window, "optExport")->isChecked());

    // Switching the mode also moves the choice of table: import selects the user-defined
    // classification, and going back to export selects the variety list again.
    QTest::mouseClick(child<QRadioButton>(window, "optImport"), Qt::LeftButton);
    s = shown(window);
    EXPECT_TRUE(s.fileRow);
    EXPECT_TRUE(s.userDefChosen);
    EXPECT_TRUE(s.fixedDisabled);
    // The variety option stays clickable during import although it does not decide where the rows
    // go; a later test relies on that.
    EXPECT_TRUE(child<QRadioButton>(window, "optVariety")->isEnabled());

    QTest::mouseClick(child<QRadioButton>(window, "optExport"), Qt::LeftButton);
    s = shown(window);
    EXPECT_FALSE(s.fileRow);
    EXPECT_TRUE(s.varietyChosen);
    EXPECT_TRUE(s.fixedDisabled);
    // A second opening brings the same window forward.
    EXPECT_EQ(ClassificationWorkbookWindow::open(ctx, frame), window);
    // One activation for the second opening: the existing window was raised and the first opening
    // counted for nothing.
    EXPECT_EQ(frame.activated.size(), 1);
}

TEST_P(ClassificationWorkbookWindowTest, ImportWithoutAFileNameAsksForOne) {
    if (IsSkipped() || HasFatalFailure())
        return;
    QTest::mouseClick(child<QRadioButton>(window, "optImport"), Qt::LeftButton);
    // Blanks alone count as no name, so the text must be trimmed before it is tested.
    child<QLineEdit>(window, "txtFileName")->setText("   ");
    // Has to exist before the click in order to notice a chooser that opens during it.
    const ModalWatch<ImportSheetPicker> chooser;
    QTest::mouseClick(child<QPushButton>(window, "cmdOK"), Qt::LeftButton);
    EXPECT_EQ(program.texts(), QStringList{"Please input Excel file name"});
    EXPECT_EQ(chooser.seen, 0);
}

TEST_P(ClassificationWorkbookWindowTest, BrowseFillsTheBoxAndACancelledBrowseLeavesIt) {
    if (IsSkipped() || HasFatalFailure())
        return;
    QTest::mouseClick(child<QRadioButton>(window, "optImport"), Qt::LeftButton);
    auto* box = child<QLineEdit>(window, "txtFileName");
    box->setText("/typed/path.xlsx");
    // Answers are used up in order, one per click: cancelled, a chosen file, cancelled. An empty
    // Choice stands for the cancelled dialog.
    program.fileAnswers = {FileDialogs::Choice{}, FileDialogs::Choice{"/chosen/codes.xlsx", 0}, FileDialogs::Choice{}};
    QTest::mouseClick(child<QPushButton>(window, "cmdBrowse"), Qt::LeftButton);
    EXPECT_EQ(box->text(), "/typed/path.xlsx");
    QTest::mouseClick(child<QPushButton>(window, "cmdBrowse"), Qt::LeftButton);
    EXPECT_EQ(box->text(), "/chosen/codes.xlsx");
    // The second cancel meets a path that came from browsing, the first one a path that was typed;
    // both must survive.
    QTest::mouseClick(child<QPushButton>(window, "cmdBrowse"), Qt::LeftButton);
    EXPECT_EQ(box->text(), "/chosen/codes.xlsx");
    ASSERT_EQ(program.fileDialogs.size(), 3);
    EXPECT_EQ(program.fileDialogs.first().filters, QStringList({"Excel workbooks (*.xlsx)", "All Files (*)"}));
}

TEST_P(ClassificationWorkbookWindowTest, ImportGoesToTheUserDefinedClassificationWhateverIsChosen) {
    if (IsSkipped() || HasFatalFailure())
        return;
    const QString path = dir.filePath("mine.xlsx");
    // The default worksheet is renamed and left empty, and the data goes into a second one.
    // Importing the first by mistake would therefore bring no row.
    ASSERT_TRUE(WriteWorkbookWithOpenpyxl(path, "ws.title = 'Other'\nmine = wb.create_sheet('Mine')\n"
                                                "mine.append(['Code', 'Digit', 'Description'])\n"
                                                "mine.append(['01', 1, 'Food'])"));
    QTest::mouseClick(child<QRadioButton>(window, "optImport"), Qt::LeftButton);
    // Chosen on purpose against the import's target: the row must still arrive in tblUserDef.
    QTest::mouseClick(child<QRadioButton>(window, "optVariety"), Qt::LeftButton);
    child<QLineEdit>(window, "txtFileName")->setText(path);
    // The user picks the second worksheet in the chooser and imports it.
    QStringList offered;
    // Registered before OK is clicked, since that click does not return until the modal chooser
    // has closed. The list is captured by reference and outlives the call.
    whenModal<ImportSheetPicker>([&offered](ImportSheetPicker* picker) {
        auto* list = child<QListWidget>(picker, "List1");
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        // List items are not widgets of their own, so the click goes to the viewport at the centre
        // of the second item's rectangle.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QTest::mouseClick(child<QPushButton>(picker, "cmdImport"), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(window, "cmdOK"), Qt::LeftButton);
    EXPECT_EQ(offered, QStringList({"Other", "Mine"}));
    EXPECT_EQ(host.messages, QStringList{ImportClassText::Created});
    // One row, not two: the heading row of the worksheet is not stored as data.
    EXPECT_EQ(count("tblUserDef"), 1);
    EXPECT_TRUE(window->isVisible());  // it stays open for the next import or export
}

TEST_P(ClassificationWorkbookWindowTest, OkExportsTheChosenTable) {
    if (IsSkipped() || HasFatalFailure())
        return;
    exec("INSERT INTO tblCountryVCode (vCode, vParent, vDesc, IsActive) VALUES ('01_01', '01', 'Rice', TRUE)");
    exec("INSERT INTO tblUserDef (ID, [Code], Digit, [Description]) VALUES (1, '01', 1, 'Food')");
    // Nothing is selected first, so this exports the preselected variety list; the next two clicks
    // export the user-defined table.
    QTest::mouseClick(child<QPushButton>(window, "cmdOK"), Qt::LeftButton);
    QTest::mouseClick(child<QRadioButton>(window, "optUserDef"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(window, "cmdOK"), Qt::LeftButton);
    // Each workbook goes to the desktop's program and is kept as the last one written.
    ASSERT_EQ(program.urls.size(), 2);
    const QJsonObject variety = ReadWorkbook(program.urls.at(0).toLocalFile());
    EXPECT_EQ(variety.value("sheets").toArray().at(0).toString(), "Variety List");
    const QJsonObject userDef = ReadWorkbook(program.urls.at(1).toLocalFile());
    EXPECT_EQ(userDef.value("sheets").toArray().at(0).toString(), "UserDef Classification");
    // The second export replaced the first as the remembered file.
    EXPECT_EQ(gExcelFile(), program.urls.at(1).toLocalFile());
    EXPECT_TRUE(program.boxes.isEmpty());
}

// The user-defined classification exported from the window is imported again through
// it, row for row; the workbook, read by openpyxl, names the three columns written.
TEST_P(ClassificationWorkbookWindowTest, TheUserDefinedClassificationExportedImportsAgain) {
    if (IsSkipped() || HasFatalFailure())
        return;
    // The codes begin with zeros and one has a point, so a trip through numbers would change them:
    // '01' would come back as 1. The IDs run from 1 without gaps because the workbook has no ID
    // column and the import must number the rows the same way.
    exec("INSERT INTO tblUserDef (ID, [Code], Digit, [Description]) VALUES (1, '01', 1, 'Food'), "
         "(2, '01.1', 2, 'Bread'), (3, '0110', 4, 'Rice')");
    const QString before = rowTexts("SELECT ID, [Code], Digit, [Description] FROM tblUserDef ORDER BY ID").join('|');
    QTest::mouseClick(child<QRadioButton>(window, "optUserDef"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(window, "cmdOK"), Qt::LeftButton);
    ASSERT_EQ(program.urls.size(), 1);
    const QString path = program.urls.at(0).toLocalFile();
    const QJsonObject book = ReadWorkbook(path);
    EXPECT_EQ(book["rows"].toArray().at(0).toArray(), QJsonArray({"Code", "Digit", "Description"}));
    // Row 1 holds the headings, so three records fill rows 2 to 4, and three columns reach from A
    // to C.
    EXPECT_EQ(book["names"].toObject()["Data"].toString(), QStringLiteral("'UserDef Classification'!$A$2:$C$4"));

    // With the table emptied, the rows compared at the end can only come from the workbook.
    exec("DELETE FROM tblUserDef");
    QTest::mouseClick(child<QRadioButton>(window, "optImport"), Qt::LeftButton);
    auto* file = child<QLineEdit>(window, "txtFileName");
    QTest::mouseClick(file, Qt::LeftButton);
    QTest::keyClicks(file, path);
    // Imports without touching the list: the first worksheet is already selected, and the export
    // wrote its data there.
    whenModal<ImportSheetPicker>(
        [](ImportSheetPicker* picker) { QTest::mouseClick(child<QPushButton>(picker, "cmdImport"), Qt::LeftButton); });
    QTest::mouseClick(child<QPushButton>(window, "cmdOK"), Qt::LeftButton);
    EXPECT_EQ(host.messages, QStringList{ImportClassText::Created});
    EXPECT_EQ(rowTexts("SELECT ID, [Code], Digit, [Description] FROM tblUserDef ORDER BY ID").join('|'), before);
    EXPECT_EQ(count("tblUserDef"), 3);
}

// A workbook the desktop cannot open is told as written, with its path; it stays the last
// one written.
TEST_P(ClassificationWorkbookWindowTest, AWorkbookTheDesktopCannotOpenIsToldAsWritten) {
    if (IsSkipped() || HasFatalFailure())
        return;
    exec("INSERT INTO tblCountryVCode (vCode, vParent, vDesc, IsActive) VALUES ('01_01', '01', 'Rice', TRUE)");
    QStringList handed;
    // Returning false tells the program that the desktop did not open the file. The handler notes
    // the path first, so that the message can be compared with it.
    UserPrompts::setUrlHandler([&handed](const QUrl& url) {
        handed << url.toLocalFile();
        return false;
    });
    QTest::mouseClick(child<QPushButton>(window, "cmdOK"), Qt::LeftButton);
    ASSERT_EQ(handed.size(), 1);
    EXPECT_EQ(gExcelFile(), handed.first());
    ASSERT_EQ(program.boxes.size(), 1);
    // An information icon, because the export itself succeeded and only the opening failed.
    EXPECT_EQ(program.boxes[0].icon, QMessageBox::Information);
    EXPECT_TRUE(program.saw("The file was written to \"" + QDir::toNativeSeparators(handed.first()) + "\"."));
    // That source name marks a failed export, as the next test shows, and must not appear here.
    EXPECT_FALSE(program.saw("ExportClass, ZOREngine"));
}

TEST_P(ClassificationWorkbookWindowTest, AFailedExportIsReportedWithItsSource) {
    if (IsSkipped() || HasFatalFailure())
        return;
    exec("INSERT INTO tblCountryVCode (vCode, vParent, vDesc, IsActive) VALUES ('01_01', '01', 'Rice', TRUE)");
    // The folder is never created, so the workbook cannot be written. Setting it after the window
    // has opened works because the export asks the host for the folder when it runs.
    host.temporaryFolder = dir.filePath("missing");
    QTest::mouseClick(child<QPushButton>(window, "cmdOK"), Qt::LeftButton);
    // Nothing may be handed to the desktop when no file was written.
    EXPECT_TRUE(program.urls.isEmpty());
    EXPECT_TRUE(program.saw("ExportClass, ZOREngine"));
}

TEST_P(ClassificationWorkbookWindowTest, CancelClosesTheWindow) {
    if (IsSkipped() || HasFatalFailure())
        return;
    QTest::mouseClick(child<QPushButton>(window, "cmdCancel"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
}

// TEST_P bodies run only once their suite is instantiated. The two plain tests below stand outside
// it and need no database.
VAD_BOTH_KINDS(ClassificationWorkbookWindowTest);

TEST(ImportSheetPicker, OffersTheSheetsInOrderWithTheFirstChosen) {
    ProgramStateGuard program;
    std::optional<QString> answer;
    // The checks run inside the chooser's modal loop, while choose() below is still waiting for
    // its answer.
    whenModal<ImportSheetPicker>([](ImportSheetPicker* picker) {
        EXPECT_EQ(picker->windowTitle(), "Choose the Worksheet to Import");
        auto* list = child<QListWidget>(picker, "List1");
        EXPECT_EQ(list->count(), 3);
        EXPECT_EQ(list->currentItem()->text(), "Sheet1");
        // Rows count from 0, so row 1 is "Codes", the name that choose() must return.
        list->setCurrentRow(1);
        clickButton(picker, "cmdImport");
    });
    answer = ImportSheetPicker::choose({"Sheet1", "Codes", "Sheet3"}, nullptr);
    EXPECT_EQ(answer, std::optional<QString>("Codes"));
}

// Both ways out give an empty optional rather than an empty name, so a caller can tell "nothing
// chosen" from any sheet title.
TEST(ImportSheetPicker, CancelAndTheCloseBoxChooseNothing) {
    ProgramStateGuard program;
    whenModal<ImportSheetPicker>([](ImportSheetPicker* picker) { clickButton(picker, "cmdCancel"); });
    EXPECT_FALSE(ImportSheetPicker::choose({"Sheet1"}, nullptr).has_value());
    whenModal<ImportSheetPicker>([](ImportSheetPicker* picker) { picker->close(); });
    EXPECT_FALSE(ImportSheetPicker::choose({"Sheet1"}, nullptr).has_value());
}

}  // namespace
