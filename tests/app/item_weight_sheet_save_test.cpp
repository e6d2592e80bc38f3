// The item-weight table written into the worksheet and saved back, as a user does it
// from the menus while another user changes the stored weights.
#include "platform/sheet/sheet_book.h"
#include "platform/sheet_view/sheet_table_view.h"
#include "platform/sheet_view/sheet_widget.h"
#include "tests/app/app_fixture.h"
#include "tests/ui/worksheet/worksheet_fixture.h"
#include "ui/worksheet/default_printer.h"
#include "ui/worksheet/worksheet_window.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

namespace {

const QString Changed = QStringLiteral("Since this window read them, these records were changed in the database");
const QString AskToDistribute = QStringLiteral("Do you want to distribute the item weights?");

class ItemWeightSheetInTheProgram : public AppDbTest {
protected:
    void SetUp() override {
        AppDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        DefaultPrinter::setSource([] { return false; });
        // Rice and bread in the areas North and South.
        int seq = 0;
        for (const auto& [code, desc, area, weight] :
             {std::tuple{"01.1.1", "Rice", "North", 10}, std::tuple{"01.1.2", "Bread", "North", 5},
              std::tuple{"01.1.1", "Rice", "South", 20}, std::tuple{"01.1.2", "Bread", "South", 6}})
            exec(QStringLiteral("INSERT INTO tblItemWeight (ItemCode, ItemDesc, ItemLevel, Area, Weight, ItemSeq) "
                                "VALUES (?, ?, 6, ?, ?, ?)"),
                 {code, desc, area, weight, ++seq});
        main = &shell->startWithAllWindows();
    }
    void TearDown() override {
        if (sheet)
            sheet->book().setChanged(false);
        DefaultPrinter::setSource({});
        AppDbTest::TearDown();
    }

    void chooseFromMenuBar(QAction* item) { ChooseFromMenuBar(*main, item); }
    // Edit, Item Weights: the worksheet in front with the stored table.
    void openItemWeights() {
        chooseFromMenuBar(main->menuItem(QStringLiteral("mnuItemWeight")));
        sheet = qobject_cast<WorksheetWindow*>(main->activeChild());
        ASSERT_NE(sheet, nullptr);
    }
    void saveToDatabase() { chooseFromMenuBar(sheet->menuItem(QStringLiteral("mnuFileSaveDB"))); }
    // The cell of an item and area, as the sheet's headings place them.
    QString cellOf(const QString& code, const QString& area) const {
        int row = 0, col = 0;
        for (int r = 2; r <= sheet->book().lastRow(); ++r)
            if (sheet->book().text(r, 1) == code)
                row = r;
        for (int c = 4; c <= sheet->book().lastCol(); ++c)
            if (sheet->book().text(1, c) == area)
                col = c;
        return row && col ? CellAddress::CellRef(row, col) : QString();
    }
    // A click on the cell, the new weight typed and Return.
    void typeWeight(const QString& code, const QString& area, const QString& weight) {
        const QString cell = cellOf(code, area);
        ASSERT_FALSE(cell.isEmpty()) << code.toStdString() << " " << area.toStdString();
        typeInto(cell, weight);
    }
    // A click on a cell, a text typed and Return.
    void typeInto(const QString& cell, const QString& weight) {
        ClickSheetCell(sheet, cell);
        SheetTableView* view = sheet->ss()->view();
        QTest::keyClick(view, weight.at(0).toLatin1());
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, weight.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    QString shown(const QString& code, const QString& area) const { return ShownInSheet(sheet, cellOf(code, area)); }
    // Item, area and weight of each stored row, in the order of the items and areas.
    QStringList stored() {
        return rowTexts(QStringLiteral("SELECT ItemCode, Area, Weight FROM tblItemWeight ORDER BY ItemCode, Area"));
    }

    MainWindow* main = nullptr;
    WorksheetWindow* sheet = nullptr;
};

// Another user changes a weight after Edit, Item Weights wrote the table; the user edits
// another weight and saves: Cancel writes nothing, No shows the stored table, Yes writes
// the sheet over it.
TEST_P(ItemWeightSheetInTheProgram, SaveAsksBeforeItWritesOverAWeightChangedSinceTheTableWasWritten) {
    openItemWeights();
    ASSERT_EQ(shown("01.1.1", "North"), "10");
    execAsAnotherUser(
        QStringLiteral("UPDATE tblItemWeight SET Weight = 12 WHERE ItemCode = '01.1.1' AND Area = 'North'"));
    typeWeight("01.1.2", "South", "7");
    ASSERT_EQ(shown("01.1.2", "South"), "7");
    const QStringList theirs = {"01.1.1|North|12", "01.1.1|South|20", "01.1.2|North|5", "01.1.2|South|6"};

    {
        SCOPED_TRACE("Cancel");
        shell->program.clear();
        shell->program.answers = {QMessageBox::Cancel};
        saveToDatabase();
        ASSERT_EQ(shell->program.boxes.size(), 1);
        EXPECT_TRUE(shell->program.saw(Changed));
        EXPECT_TRUE(shell->program.saw(QStringLiteral("Item 01.1.1 in area North: weight: 10 when read, 12 now")));
        EXPECT_EQ(stored(), theirs);
        EXPECT_EQ(shown("01.1.2", "South"), "7");
    }
    {
        SCOPED_TRACE("No");
        shell->program.clear();
        shell->program.answers = {QMessageBox::No};
        saveToDatabase();
        EXPECT_EQ(shell->program.boxes.size(), 1);
        EXPECT_EQ(stored(), theirs);
        // The stored table, the user's edit dropped.
        EXPECT_EQ(main->activeChild(), sheet);
        EXPECT_EQ(shown("01.1.1", "North"), "12");
        EXPECT_EQ(shown("01.1.2", "South"), "6");
    }
    {
        SCOPED_TRACE("Yes");
        execAsAnotherUser(
            QStringLiteral("UPDATE tblItemWeight SET Weight = 25 WHERE ItemCode = '01.1.1' AND Area = 'South'"));
        typeWeight("01.1.2", "South", "8");
        shell->program.clear();
        shell->program.answers = {QMessageBox::Yes, QMessageBox::No};
        saveToDatabase();
        EXPECT_TRUE(shell->program.saw(QStringLiteral("Item 01.1.1 in area South: weight: 20 when read, 25 now")));
        EXPECT_TRUE(shell->program.saw(AskToDistribute));
        EXPECT_EQ(stored(), (QStringList{"01.1.1|North|12", "01.1.1|South|20", "01.1.2|North|5", "01.1.2|South|8"}));
    }
    {
        SCOPED_TRACE("saved again, nothing changed since");
        typeWeight("01.1.2", "North", "9");
        shell->program.clear();
        shell->program.answers = {QMessageBox::No};
        saveToDatabase();
        EXPECT_FALSE(shell->program.saw(Changed));
        EXPECT_TRUE(shell->program.saw(AskToDistribute));
        EXPECT_EQ(stored(), (QStringList{"01.1.1|North|12", "01.1.1|South|20", "01.1.2|North|9", "01.1.2|South|8"}));
    }
}

// A workbook the user opened from a file is theirs whole: saved as it stands, whatever
// another user stored since the program wrote a table; the same table as the program
// wrote it is asked about.
TEST_P(ItemWeightSheetInTheProgram, ASheetOpenedFromAFileIsSavedAsItStands) {
    openItemWeights();
    execAsAnotherUser(
        QStringLiteral("UPDATE tblItemWeight SET Weight = 12 WHERE ItemCode = '01.1.1' AND Area = 'North'"));
    typeWeight("01.1.2", "South", "7");
    shell->program.answers = {QMessageBox::Cancel};
    saveToDatabase();
    EXPECT_TRUE(shell->program.saw(Changed));
    EXPECT_EQ(stored(), (QStringList{"01.1.1|North|12", "01.1.1|South|20", "01.1.2|North|5", "01.1.2|South|6"}));

    const QString file = QDir(shell->programDir.path()).filePath(QStringLiteral("weights.vws"));
    shell->program.fileAnswers = {FileDialogs::Choice{file, 2}, FileDialogs::Choice{file, 0}};
    chooseFromMenuBar(sheet->menuItem(QStringLiteral("mnuFileSaveas")));
    chooseFromMenuBar(sheet->menuItem(QStringLiteral("mnufileopen")));
    ASSERT_EQ(sheet->fileName(), file);
    ASSERT_EQ(shown("01.1.2", "South"), "7");
    shell->program.clear();
    shell->program.answers = {QMessageBox::No};
    saveToDatabase();
    EXPECT_FALSE(shell->program.saw(Changed));
    EXPECT_TRUE(shell->program.saw(AskToDistribute));
    EXPECT_EQ(stored(), (QStringList{"01.1.1|North|10", "01.1.1|South|20", "01.1.2|North|5", "01.1.2|South|7"}));
}

// A weight stored as Null shows as an empty cell, and an empty cell, left so or cleared
// with Del, is stored as Null: no weight becomes 0 unasked.
TEST_P(ItemWeightSheetInTheProgram, NoWeightStaysNoWeightThroughTheSheet) {
    exec(QStringLiteral("UPDATE tblItemWeight SET Weight = NULL WHERE ItemCode = '01.1.2' AND Area = 'North'"));
    openItemWeights();
    EXPECT_EQ(shown("01.1.2", "North"), "");
    EXPECT_EQ(shown("01.1.1", "North"), "10");
    typeWeight("01.1.1", "South", "21");
    ClickSheetCell(sheet, cellOf("01.1.2", "South"));
    QTest::keyClick(sheet->ss()->view(), Qt::Key_Delete);
    ASSERT_EQ(shown("01.1.2", "South"), "");
    shell->program.answers = {QMessageBox::No};
    saveToDatabase();
    EXPECT_TRUE(shell->program.saw(AskToDistribute));
    EXPECT_EQ(rowTexts(QStringLiteral("SELECT ItemCode, Area FROM tblItemWeight WHERE Weight IS NULL ORDER BY "
                                      "ItemCode, Area")),
              (QStringList{"01.1.2|North", "01.1.2|South"}));
    EXPECT_EQ(rowTexts(QStringLiteral("SELECT ItemCode, Area, Weight FROM tblItemWeight WHERE Weight IS NOT NULL "
                                      "ORDER BY ItemCode, Area")),
              (QStringList{"01.1.1|North|10", "01.1.1|South|21"}));
}

// Figures of the user's own in a column with no area in its first row (a formula beside
// the weights): the Save names the column and stores nothing; the column cleared, the
// sheet is stored.
TEST_P(ItemWeightSheetInTheProgram, AColumnWithoutAnAreaIsRefusedNamingIt) {
    openItemWeights();
    ASSERT_EQ(sheet->book().text(1, 6), "");
    typeWeight("01.1.1", "North", "11");
    typeInto(QStringLiteral("F2"), QStringLiteral("=D2+E2"));
    ASSERT_EQ(ShownInSheet(sheet, QStringLiteral("F2")), "31");
    const QStringList before = stored();
    shell->program.clear();
    saveToDatabase();
    EXPECT_EQ(shell->program.texts(),
              QStringList{QStringLiteral("Column F holds values but no area in its first row, and every weight is "
                                         "stored for an area. Nothing has been saved to the database: head the column "
                                         "with an area, or clear it.")});
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(count(QStringLiteral("tblItemWeight"), QStringLiteral("Area IS NULL OR Area = ''")), 0);

    ClickSheetCell(sheet, QStringLiteral("F2"));
    QTest::keyClick(sheet->ss()->view(), Qt::Key_Delete);
    shell->program.clear();
    shell->program.answers = {QMessageBox::No};
    saveToDatabase();
    EXPECT_TRUE(shell->program.saw(AskToDistribute));
    EXPECT_EQ(stored(), (QStringList{"01.1.1|North|11", "01.1.1|South|20", "01.1.2|North|5", "01.1.2|South|6"}));
}

// Edit, Item Weights; D3 changed; File, Save to VAD Database, No to the distribution: the
// database has the weight, the book's file has not, so the main window's close box still
// asks about the worksheet, and Cancel keeps the program and the edit.
TEST_P(ItemWeightSheetInTheProgram, AfterASaveToTheDatabaseTheCloseBoxStillAsksAboutTheWorksheet) {
    openItemWeights();
    ASSERT_EQ(cellOf(QStringLiteral("01.1.2"), QStringLiteral("North")), QStringLiteral("D3"));
    typeInto(QStringLiteral("D3"), QStringLiteral("8"));
    shell->program.answers = {QMessageBox::No};
    saveToDatabase();
    ASSERT_TRUE(shell->program.saw(AskToDistribute));
    ASSERT_EQ(stored(), (QStringList{"01.1.1|North|10", "01.1.1|South|20", "01.1.2|North|8", "01.1.2|South|6"}));

    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    shell->program.clear();
    shell->program.answers = {QMessageBox::Cancel};
    main->windowHandle()->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(shell->program.texts(),
              QStringList{QStringLiteral("The worksheet has changes that are not saved. Save them before closing?")});
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(main->activeChild(), sheet);
    EXPECT_EQ(ShownInSheet(sheet, QStringLiteral("D3")), "8");
}

// A workbook of merged cells, a frozen row and two sheets opened, then Edit, Item Weights:
// the table stands in a book of its own, and Save As writes nothing of the book before, as
// openpyxl reads the file. With unsaved changes the book is asked about first: Cancel keeps
// it as it was, No lets it go.
TEST_P(ItemWeightSheetInTheProgram, ItemWeightsStartFromACleanBook) {
    const QDir dir(shell->programDir.path());
    const QString before = dir.filePath(QStringLiteral("before.xlsx"));
    ASSERT_TRUE(WriteBookOfMergePaneAndTwoSheets(before));
    ChooseFromMenuBar(*main, main->menuItem(QStringLiteral("mnuBlankWorksheet")));
    sheet = qobject_cast<WorksheetWindow*>(main->activeChild());
    ASSERT_NE(sheet, nullptr);
    shell->program.fileAnswers = {FileDialogs::Choice{before, 0}};
    chooseFromMenuBar(sheet->menuItem(QStringLiteral("mnufileopen")));
    ASSERT_EQ(sheet->book().sheetCount(), 2);
    ASSERT_EQ(sheet->book().sheet(1).merges.size(), 1);

    typeInto(QStringLiteral("B5"), QStringLiteral("mine"));
    const QString question = QStringLiteral("The worksheet has changes that are not saved. Save them first?");
    // The main window's own menus show while the start menu is in front.
    main->activateChild(main->startMenu());
    shell->program.clear();
    shell->program.answers = {QMessageBox::Cancel};
    chooseFromMenuBar(main->menuItem(QStringLiteral("mnuItemWeight")));
    EXPECT_EQ(shell->program.texts(), QStringList{question});
    EXPECT_EQ(sheet->fileName(), before);
    EXPECT_EQ(sheet->book().sheetCount(), 2);
    EXPECT_EQ(ShownInSheet(sheet, QStringLiteral("B5")), "mine");
    EXPECT_EQ(ShownInSheet(sheet, QStringLiteral("A1")), "");

    main->activateChild(main->startMenu());
    shell->program.clear();
    shell->program.answers = {QMessageBox::No};
    openItemWeights();
    EXPECT_EQ(shell->program.texts(), QStringList{question});
    EXPECT_EQ(sheet->book().sheetCount(), 1);
    EXPECT_EQ(ShownInSheet(sheet, QStringLiteral("B5")), "");
    EXPECT_FALSE(sheet->book().isChanged());  // the program's table, no change of the user's

    const QString after = dir.filePath(QStringLiteral("after.xlsx"));
    shell->program.fileAnswers = {FileDialogs::Choice{after, 1}};
    chooseFromMenuBar(sheet->menuItem(QStringLiteral("mnuFileSaveas")));
    const SavedLayout saved = ReadSavedLayout(after, 1, 5);
    EXPECT_EQ(saved.sheets, QStringList{"Sheet1"});
    EXPECT_EQ(saved.merges, QStringList());
    EXPECT_EQ(saved.pane, "");
    EXPECT_EQ(saved.rows.value(0), QStringList({"COICOP-ICP", "Level", "Description", "North", "South"}));
}

// A weight below 0 in the sheet: the Save names its cell and stores nothing, nor asks to
// distribute; a text that is no number is stored as 0, as always.
TEST_P(ItemWeightSheetInTheProgram, AWeightBelowZeroIsRefusedNamingItsCell) {
    openItemWeights();
    ASSERT_EQ(cellOf("01.1.2", "South"), "E3");
    typeWeight("01.1.1", "North", "abc");
    typeWeight("01.1.2", "South", "-5");
    const QStringList before = stored();
    shell->program.clear();
    saveToDatabase();
    EXPECT_EQ(shell->program.texts(),
              QStringList{QStringLiteral("Cell E3, the weight of item 01.1.2 in area South, is -5, and a weight or a "
                                         "share is never below 0. Nothing has been saved.")});
    EXPECT_EQ(stored(), before);
    typeWeight("01.1.2", "South", "7");
    shell->program.clear();
    shell->program.answers = {QMessageBox::No};
    saveToDatabase();
    EXPECT_TRUE(shell->program.saw(AskToDistribute));
    EXPECT_EQ(stored(), (QStringList{"01.1.1|North|0", "01.1.1|South|20", "01.1.2|North|5", "01.1.2|South|7"}));
}

VAD_BOTH_KINDS(ItemWeightSheetInTheProgram);

}  // namespace
