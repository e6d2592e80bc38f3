/*
 * Drives the Edit and Insert commands of the worksheet window by menu action, key, toolbar button
 * and right-button menu, then reads the result back from the book, the clipboard and the window.
 * Several commands are followed by "the pass", which turns the header marks black and plain. Tests
 * put those marks on with markSheet and read them with marks, so a header cell outside the
 * selection shows whether the pass ran. Menu items are chosen without opening their menu, so a
 * test that depends on a refreshed enabled state has to call openEditMenu first.
 */
#include "platform/sheet_view/sheet_table_view.h"
#include "platform/sheet_view/sheet_widget.h"
#include "tests/ui/worksheet/worksheet_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

namespace {

const QColor Red(0xFF, 0, 0);

// A cell's marks: "red", "bold", "italic" as it shows them.
QString marks(const SheetBook& book, int sheet, int row, int col) {
    // Any valid colour other than black is reported as "red", so an automatic colour and an
    // explicit black both count as unmarked, and an empty result means black and plain.
    const CellFormat f = book.format(sheet, row, col);
    QStringList out;
    if (f.color.isValid() && f.color != QColor(Qt::black))
        out << "red";
    if (f.bold)
        out << "bold";
    if (f.italic)
        out << "italic";
    return out.join(' ');
}

class WorksheetEditTest : public WorksheetTest {
protected:
    // A header row in red and bold, and a value in italic, on sheet `sheet`.
    void markSheet(int sheet, int rows, int cols) {
        // Each text names the cell it was written to, so a cell that has moved can still be
        // recognised. With 3 rows and 3 columns, A1:C1 become red and bold and C3 alone becomes
        // italic.
        FormatChange loud;
        loud.color = Red;
        loud.bold = true;
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= cols; ++c)
                book().setValue(sheet, r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
        book().formatRange(sheet, CellRange{1, 1, 1, cols}, loud);
        FormatChange slanted;
        slanted.italic = true;
        book().formatRange(sheet, CellRange{rows, cols, rows, cols}, slanted);
    }
};

// A1 lies outside the deleted block, so its lost marks can come only from the pass, not from the
// deletion.
TEST_F(WorksheetEditTest, DelClearsTheContentsAndRunsThePass) {
    markSheet(1, 3, 3);
    ASSERT_TRUE(book().setSelection("B1:C2"));
    // setSelection leaves the active cell at the block's first cell. Moving it to C2 shows that
    // the selection shrinks to the active cell and not to the corner B1.
    book().setActiveCell(2, 3);
    window->ss()->view()->setFocus();
    QTest::keyClick(window->ss()->view(), Qt::Key_Delete);
    EXPECT_TRUE(book().value(1, 2).isNull());
    EXPECT_TRUE(book().value(2, 3).isNull());
    EXPECT_EQ(book().text(3, 3), "r3c3");
    EXPECT_EQ(marks(book(), 1, 1, 1), "");  // the pass: black and plain
    EXPECT_EQ(book().selectionText(), "C2");
    EXPECT_EQ(window->statusPanel(1)->text(), "");
}

TEST_F(WorksheetEditTest, FillDownLeavesTheActiveCellAloneSelected) {
    book().setEntry(2, 2, "a");
    book().setEntry(2, 3, "7");
    ASSERT_TRUE(book().setSelection("B2:D5"));
    choose("mnuEditFillDown");
    // Row 2 is the source and rows 3 to 5 are filled. The entry "7" was taken as a number, so its
    // copies compare equal to 7.0 and not to a text.
    for (int r = 3; r <= 5; ++r) {
        EXPECT_EQ(book().text(r, 2), "a") << r;
        EXPECT_EQ(book().value(r, 3), QVariant(7.0)) << r;
    }
    EXPECT_EQ(book().selectionText(), "B2");
    book().setSelection("B2:D2");
    // With the active cell at the right end, D2 as the final selection can't be confused with the
    // block's first cell.
    book().setActiveCell(2, 4);
    book().setEntry(9, 9, "far");
    choose("mnuEditFillRight");
    EXPECT_EQ(book().selectionText(), "D2");
}

// The block is measured on the active sheet, here 3 by 3, and applied to both sheets. On the
// second sheet D1 and E1 lie beyond it and keep their marks.
TEST_F(WorksheetEditTest, CopyTurnsTheUsedBlockOfEverySheetBlackAndPlain) {
    markSheet(1, 3, 3);
    book().insertSheets(2, 1);
    // The second sheet reaches beyond the active sheet's block.
    markSheet(2, 5, 5);
    book().setSelection("A1");
    choose("mnuEditCopy");
    for (int sheet : {1, 2})
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(marks(book(), sheet, 1, c), "") << sheet << "," << c;
    // The pass takes away colour and bold in the header, yet the italic in the block's last cell
    // outlasts it.
    EXPECT_EQ(marks(book(), 1, 3, 3), "italic");
    EXPECT_EQ(marks(book(), 2, 1, 4), "red bold");
    EXPECT_EQ(marks(book(), 2, 1, 5), "red bold");
    EXPECT_EQ(marks(book(), 2, 5, 5), "italic");
    EXPECT_EQ(QApplication::clipboard()->text(), "r1c1\r\n");
    // No sheet stays grouped with the active one.
    EXPECT_FALSE(book().isSheetSelected(2));
}

TEST_F(WorksheetEditTest, DeleteSheetIsEnabledOnlyWhenAnUnselectedSheetWouldRemain) {
    struct Case {
        const char* name;
        int sheets;
        bool othersSelected;
        bool enabled;
    };
    const Case cases[] = {{"one sheet", 1, false, false},
                          {"all selected", 3, true, false},
                          {"one of two selected", 2, false, true}};
    for (const Case& c : cases) {
        book().clear();
        // A cleared book has one sheet, so adding one less than the wanted count gives 1, 3 and 2
        // sheets in turn; the first case adds none.
        book().insertSheets(2, c.sheets - 1);
        for (int i = 2; i <= c.sheets; ++i)
            book().setSheetSelected(i, c.othersSelected);
        // The item's state is worked out as the menu opens, so this must come after the sheets and
        // their selection are set.
        openEditMenu();
        EXPECT_EQ(window->menuItem("mnuEditDeleteSheet")->isEnabled(), c.enabled) << c.name;
    }
    // The last case: deleting leaves one sheet and the item off until the menu opens again.
    choose("mnuEditDeleteSheet");
    EXPECT_EQ(book().sheetCount(), 1);
    EXPECT_FALSE(window->menuItem("mnuEditDeleteSheet")->isEnabled());
}

TEST_F(WorksheetEditTest, InsertWorksheetPutsANewActiveSheetFirst) {
    book().insertSheets(2, 1);
    book().setSheetName(1, "Weights");
    book().setSheetName(2, "Outlets");
    // The second sheet and C4 are made current so that the jump to sheet 1 and A1 afterwards is
    // visible.
    book().setActiveSheet(2);
    book().setSelection("C4");
    choose("mnuInsertWorksheet");
    ASSERT_EQ(book().sheetCount(), 3);
    EXPECT_EQ(book().sheetName(1), "Sheet3");  // named by the count of sheets
    EXPECT_EQ(book().sheetName(2), "Weights");
    EXPECT_EQ(book().sheetName(3), "Outlets");
    EXPECT_EQ(book().activeSheet(), 1);
    EXPECT_EQ(book().selectionText(), "A1");
    // A name in use stays the one the book gave.
    book().setSheetName(2, "Sheet4");
    // This insertion makes four sheets, so the name by count would be "Sheet4". That was just
    // given to another sheet, and the new one keeps "Sheet1".
    choose("mnuInsertWorksheet");
    EXPECT_EQ(book().sheetName(1), "Sheet1");
}

TEST_F(WorksheetEditTest, PasteDisabledAtTheLastOpeningIgnoresCtrlV) {
    openEditMenu();
    EXPECT_FALSE(window->menuItem("mnuEditPaste")->isEnabled());
    // SetUp emptied the clipboard, so the opening above turned Paste off. New clipboard text
    // doesn't turn it on by itself, and the shortcut follows the item's state.
    QApplication::clipboard()->setText("pasted");
    window->ss()->view()->setFocus();
    QTest::keyClick(window->ss()->view(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(book().value(1, 1).isNull());
    // Opened again with something to paste, Ctrl+V pastes and the pass follows.
    openEditMenu();
    EXPECT_TRUE(window->menuItem("mnuEditPaste")->isEnabled());
    QTest::keyClick(window->ss()->view(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(book().text(1, 1), "pasted");
}

// The Edit menu is deliberately not opened here: with an empty clipboard that would disable Paste,
// and choose would fail on the disabled item.
TEST_F(WorksheetEditTest, PasteWithNothingToPasteStillRunsThePass) {
    markSheet(1, 2, 2);
    choose("mnuEditPaste");
    EXPECT_EQ(marks(book(), 1, 1, 1), "");
    EXPECT_EQ(book().text(1, 1), "r1c1");
    EXPECT_TRUE(program.boxes.isEmpty());
}

TEST_F(WorksheetEditTest, ClearAllEmptiesTheBookAndDropsItsNameWithoutAsking) {
    markSheet(1, 2, 2);
    book().insertSheets(2, 1);
    program.fileAnswers = {FileDialogs::Choice{dir.filePath("a.vws"), 2}};
    choose("mnuFileSaveas");
    // Typed after the save, this entry leaves the book changed, which is what makes the absence of
    // a question meaningful.
    book().setEntry(5, 5, "unsaved");
    choose("mnuEditClearAll");
    EXPECT_TRUE(program.boxes.isEmpty());
    EXPECT_EQ(book().sheetCount(), 1);
    // An empty book still reports row 1 as its last row.
    EXPECT_EQ(book().lastRow(), 1);
    EXPECT_TRUE(book().value(1, 1).isNull());
    EXPECT_TRUE(window->fileName().isEmpty());
}

// The text of A1 goes down to A2 with the new row, then right to B2 with the new column; r2c2 ends
// in C3 the same way.
TEST_F(WorksheetEditTest, InsertRowsAndColumnsMoveCellsAndFormats) {
    markSheet(1, 2, 2);
    book().setSelection("A1");
    choose("mnuInsertRows");
    EXPECT_EQ(book().text(2, 1), "r1c1");
    book().setSelection("A1");
    choose("mnuInsertColumns");
    EXPECT_EQ(book().text(2, 2), "r1c1");
    EXPECT_EQ(book().text(3, 3), "r2c2");
}

TEST_F(WorksheetEditTest, TheRightButtonMenuRunsTheEditCommandsWithThePass) {
    markSheet(1, 2, 2);
    book().setSelection("A2");
    window->rightClickMenu();
    choose("mnuCut");
    // The cell stays, marked as cut, until a paste moves it.
    EXPECT_EQ(book().text(2, 1), "r2c1");
    // The mark pairs the sheet's number with the range cut: sheet 1, A2 alone.
    EXPECT_EQ(book().cutMark(), std::make_pair(1, CellRange{2, 1, 2, 1}));
    EXPECT_EQ(marks(book(), 1, 1, 1), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "r2c1\r\n");
}

// The cut is the same as from the menu, but the header keeps its marks, so the pass belongs to the
// menu command and not to cutting itself.
TEST_F(WorksheetEditTest, TheToolbarCutRunsNoPass) {
    markSheet(1, 2, 2);
    book().setSelection("B2");
    clickToolButton(window->standardButton("Cut"));
    EXPECT_EQ(book().cutMark(), std::make_pair(1, CellRange{2, 2, 2, 2}));
    EXPECT_EQ(marks(book(), 1, 1, 1), "red bold");
}

TEST_F(WorksheetEditTest, SelectAllSelectsTheWholeSheet) {
    choose("mnuSelectAll");
    // The whole sheet is a range that spans whole rows and whole columns at once.
    EXPECT_TRUE(book().firstRange().wholeRows());
    EXPECT_TRUE(book().firstRange().wholeCols());
}

}  // namespace
