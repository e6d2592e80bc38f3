/*
 * Exercises the Qt side of the worksheet against a real SheetBook: the item model, the table view,
 * the widget around it and the rendering to pages. Changes are tried in both directions, made in
 * the book and looked for in the view, or made with simulated keys and clicks and looked for in
 * the book. Model rows, columns and tabs count from 0 while the book counts from 1, so index(1, 0)
 * is the book's row 2, column 1. Tests that click or type show the widget first, since the events
 * need laid-out cells, headers and tabs.
 */
#include "platform/sheet/sheet_model.h"
#include "platform/sheet/sheet_render.h"
#include "platform/sheet_view/formula_bar.h"
#include "platform/sheet_view/sheet_table_view.h"
#include "platform/sheet_view/sheet_widget.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrinter>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using CellAddress::MaxCol;
using CellAddress::MaxRow;

TEST(SheetModel, ShowsLetteredColumnsTextsUnderTheirFormatAndEntriesForEditing) {
    SheetBook book;
    SheetModel model(&book);
    struct Header {
        int section;
        const char* text;
    };
    // Covers the step from one letter to two: section 25 is the last single letter, and 26 starts
    // again at AA, as there is no letter for zero.
    for (const Header h : {Header{0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}})
        EXPECT_EQ(model.headerData(h.section, Qt::Horizontal, Qt::DisplayRole).toString(), QLatin1String(h.text));
    EXPECT_EQ(model.headerData(4, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("5"));

    // The apostrophe marks the entry as text, which keeps the leading zero. It is absent from the
    // value and the display but comes back in the edit role; without it, committing the unchanged
    // editor would turn 0110 into the number 110.
    ASSERT_TRUE(model.setData(model.index(0, 0), QStringLiteral("'0110"), Qt::EditRole));
    ASSERT_TRUE(model.setData(model.index(1, 0), QStringLiteral("1234.5"), Qt::EditRole));
    FormatChange money;
    money.numberFormat = QStringLiteral("#,##0.00");
    money.bold = true;
    // Formats only A2 on sheet 1, so A1 keeps the general format and the alignments below come
    // from the kind of value: numbers right, texts left.
    book.formatRange(1, {2, 1, 2, 1}, money);
    EXPECT_EQ(book.value(1, 1), QVariant(QStringLiteral("0110")));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("0110"));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::EditRole).toString(), QStringLiteral("'0110"));
    EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), QStringLiteral("1,234.50"));
    EXPECT_TRUE(model.data(model.index(1, 0), Qt::FontRole).value<QFont>().bold());
    // The role carries vertical flags too, so these are masked out before comparing.
    EXPECT_EQ(model.data(model.index(1, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);

    book.setProtected(true);
    // Protection has to hold twice: the flag keeps the view from opening an editor, and setData
    // refuses a caller that does not look at the flags.
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("x"), Qt::EditRole));
}

TEST(SheetModel, GrowsToTheCellsItMustShow) {
    SheetBook book;
    SheetModel model(&book);
    const int rows = model.rowCount();
    // Writes to the book directly, 500 rows past what the model offers, so the model has to grow
    // from the book's change alone, before any fetchMore.
    book.setEntry(rows + 500, 40, QStringLiteral("far"));
    EXPECT_GE(model.rowCount(), rows + 500);
    EXPECT_GE(model.columnCount(), 40);
    EXPECT_EQ(model.data(model.index(rows + 499, 39), Qt::DisplayRole).toString(), QStringLiteral("far"));
    // The limit of 5000 keeps the loop short on a sheet with many more rows, and canFetchMore ends
    // it if the model runs out earlier.
    while (model.canFetchMore({}) && model.rowCount() < 5000)
        model.fetchMore({});
    EXPECT_GE(model.rowCount(), 5000);
}

TEST(SheetView, KeepsItsSelectionInStepWithTheBook) {
    SheetWidget widget;
    widget.resize(800, 600);
    widget.show();
    SheetBook& book = widget.book();
    SheetTableView* view = widget.view();

    // Set from the book, looked for in the view. Indexes (2, 2) and (4, 4) are C3 and E5; (3, 3)
    // is D4, which lies between the two rectangles and must stay unselected. The current cell is
    // B2, the start of the first rectangle.
    ASSERT_TRUE(book.setSelection(QStringLiteral("B2:C3,E5")));
    EXPECT_TRUE(view->selectionModel()->isSelected(view->model()->index(2, 2)));
    EXPECT_TRUE(view->selectionModel()->isSelected(view->model()->index(4, 4)));
    EXPECT_FALSE(view->selectionModel()->isSelected(view->model()->index(3, 3)));
    EXPECT_EQ(view->currentIndex(), view->model()->index(1, 1));

    // A click selects one cell; a click with Ctrl adds a second rectangle.
    auto centre = [&](int row, int col) { return view->visualRect(view->model()->index(row, col)).center(); };
    // Clicks go to the viewport, because visualRect gives positions in its coordinates. The second
    // click makes C4 the active cell, so the book reports row 4 and column 3.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre(0, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(3, 2));
    EXPECT_EQ(book.selectionText(), QStringLiteral("A1,C4"));
    EXPECT_EQ(book.activeRow(), 4);
    EXPECT_EQ(book.activeCol(), 3);

    // A click on a column's header selects the whole column.
    QHeaderView* header = view->horizontalHeader();
    // Section 1 is column B. The range must run to MaxRow even though the model holds fewer rows
    // so far.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    EXPECT_EQ(book.firstRange(), (CellRange{1, 2, MaxRow, 2}));

    // Dragging down to the last shown row is a block of cells, not whole columns.
    const int last = view->model()->rowCount() - 1;
    // The last row needs to be in sight for its rectangle to be a place that can be pressed.
    view->scrollToBottom();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(last, 0)).center());
    // Stands in for the drag by selecting on the selection model while the button is down. The
    // block covers every row the model has, as a header click would, yet it must end at last + 1
    // and not at MaxRow.
    view->selectionModel()->select(QItemSelection(view->model()->index(0, 0), view->model()->index(last, 0)),
                                   QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(book.firstRange(), (CellRange{1, 1, last + 1, 1}));

    // Select All takes the whole sheet.
    view->selectAll();
    // Here the limits are those of the sheet, not the rows and columns the model currently offers.
    EXPECT_EQ(book.firstRange(), (CellRange{1, 1, MaxRow, MaxCol}));
}

TEST(SheetView, TypingInACellStoresTheEntryAndMovesDown) {
    SheetWidget widget;
    widget.resize(800, 600);
    widget.show();
    SheetTableView* view = widget.view();
    // The first key opens the cell's editor with it; the rest go to the editor, Return stores.
    auto type = [&](const QString& text) {
        QTest::keyClick(view, text.at(0).toLatin1());
        QLineEdit* editor = nullptr;
        // An earlier editor can still be a child of the viewport after it was closed, so only the
        // visible one counts.
        for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        // Leaves only this lambda, not the test; the checks after the call still run.
        ASSERT_NE(editor, nullptr);
        // The first character is already in the editor from the key that opened it, so it is left
        // out here.
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();  // the delegate commits on a queued call
    };
    // Each Return moves the selection down one cell, so the three entries land in B2, B3 and B4
    // without a further selection.
    widget.book().setSelection(QStringLiteral("B2"));
    type(QStringLiteral("'0110"));
    EXPECT_EQ(widget.book().value(2, 2), QVariant(QStringLiteral("0110")));
    EXPECT_EQ(widget.book().selectionText(), QStringLiteral("B3"));
    type(QStringLiteral("=A1+1"));
    EXPECT_EQ(widget.book().entry(3, 2), QStringLiteral("=A1+1"));
    EXPECT_EQ(widget.book().value(3, 2), QVariant(1.0));  // an empty cell counts 0
    type(QStringLiteral("42"));
    EXPECT_EQ(widget.book().value(4, 2), QVariant(42.0));
}

TEST(SheetView, ShowsTheSheetsWidthsHiddenColumnsAndScale) {
    SheetWidget widget;
    widget.resize(800, 600);
    widget.show();
    SheetBook& book = widget.book();
    SheetTableView* view = widget.view();
    // Setter and columnPixels take the same unit, so the view's width can be compared exactly. The
    // book's columns 2 and 3 and row 4 are the view's 1, 2 and 3.
    book.setColWidth(2, 2, 20 * 256);
    book.setColHidden(3, 3, true);
    book.setRowHidden(4, 4, true);
    EXPECT_EQ(view->columnWidth(1), view->columnPixels(20 * 256));
    EXPECT_GT(view->columnWidth(1), view->columnWidth(0));
    EXPECT_TRUE(view->isColumnHidden(2));
    EXPECT_TRUE(view->isRowHidden(3));
    // Read before the scale changes; doubling the scale should double the width, with 2 pixels
    // left for rounding.
    const int before = view->columnWidth(0);
    ASSERT_TRUE(book.setViewScale(200));
    EXPECT_NEAR(view->columnWidth(0), 2 * before, 2);
    // Scales just outside the accepted range are refused with false.
    EXPECT_FALSE(book.setViewScale(9));
    EXPECT_FALSE(book.setViewScale(401));
}

TEST(SheetWidget, FormulaBarTabsAndClipboard) {
    SheetWidget widget;
    widget.resize(800, 600);
    widget.show();
    SheetBook& book = widget.book();
    book.setEntry(1, 1, QStringLiteral("Code"));
    book.setEntry(2, 1, QStringLiteral("12.5"));
    book.setSelection(QStringLiteral("A2"));
    QLineEdit* reference = widget.formulaBar()->referenceBox();
    QLineEdit* entry = widget.formulaBar()->entryBox();
    EXPECT_EQ(reference->text(), QStringLiteral("A2"));
    EXPECT_EQ(entry->text(), QStringLiteral("12.5"));

    // Typing a reference goes there; typing an entry stores it.
    reference->setText(QStringLiteral("C7"));
    QTest::keyClick(reference, Qt::Key_Return);
    EXPECT_EQ(book.selectionText(), QStringLiteral("C7"));
    // Return in the reference box has just moved the selection to C7, so the entry typed here is
    // stored in row 7, column 3. TRUE becomes a logical value, not a text.
    entry->setFocus();
    entry->selectAll();
    QTest::keyClicks(entry, QStringLiteral("TRUE"));
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_EQ(book.value(7, 3), QVariant(true));

    // Copy and paste through the clipboard; Cut marks what it copied, and its paste moves it.
    book.setSelection(1, 1, 2, 1);
    ASSERT_TRUE(widget.copy());
    // Each row ends with a carriage return and line feed, the last one included.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Code\r\n12.5\r\n"));
    EXPECT_TRUE(widget.canPaste());
    book.setSelection(QStringLiteral("D1"));
    ASSERT_TRUE(widget.paste());
    EXPECT_EQ(book.value(2, 4), QVariant(12.5));
    book.setSelection(1, 4, 2, 4);
    // Cut only marks the cells: D1 still holds its value until the paste at F1, which then empties
    // it. An emptied cell gives an invalid QVariant.
    ASSERT_TRUE(widget.cut());
    EXPECT_EQ(book.value(1, 4), QVariant(QStringLiteral("Code")));
    book.setSelection(QStringLiteral("F1"));
    ASSERT_TRUE(widget.paste());
    EXPECT_EQ(book.value(1, 6), QVariant(QStringLiteral("Code")));
    EXPECT_FALSE(book.value(1, 4).isValid());
    // The moved cells left the clipboard with the mark.
    EXPECT_FALSE(widget.canPaste());

    // The tabs follow the sheets, and choosing one makes it active.
    book.insertSheets(1, 1);
    QTabBar* tabs = widget.sheetTabs();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Sheet2"));
    EXPECT_EQ(tabs->currentIndex(), 1);
    tabs->setCurrentIndex(0);
    EXPECT_EQ(book.activeSheet(), 1);
    // A1 is empty here although the other sheet has "Code" in its A1, which shows that the model
    // follows the active sheet.
    EXPECT_EQ(widget.view()->model()->data(widget.view()->model()->index(0, 0)).toString(), QString());
}

TEST(SheetWidget, CtrlAndAClickOnATabGroupsTheSheet) {
    SheetWidget widget;
    // Two sheets inserted at position 2 make three, with the first still active.
    widget.book().insertSheets(2, 2);
    widget.resize(400, 300);
    widget.show();
    QTabBar* tabs = widget.sheetTabs();
    // Tab 2 is sheet 3. Sheet 2 must stay out of the group, since Ctrl adds a single tab and not
    // the run up to it. The same click again takes the sheet out.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::ControlModifier, tabs->tabRect(2).center());
    EXPECT_TRUE(widget.book().isSheetSelected(3));
    EXPECT_FALSE(widget.book().isSheetSelected(2));
    EXPECT_EQ(widget.book().activeSheet(), 1);
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::ControlModifier, tabs->tabRect(2).center());
    EXPECT_FALSE(widget.book().isSheetSelected(3));
}

TEST(SheetWidget, AutoFitWidensColumnsToTheirTexts) {
    SheetWidget widget;
    SheetBook& book = widget.book();
    book.setText(1, 1, QStringLiteral("A rather long description of a variety"));
    book.setText(2, 2, QStringLiteral("ok"));
    // Both columns start at this width. The long text must widen column 1 beyond three times as
    // much, while "ok" must make column 2 narrower: fitting shrinks as well as widens.
    const int narrow = book.colWidth(1);
    widget.autoFitColumns(1, 1, 2, 2);
    EXPECT_GT(book.colWidth(1), 3 * narrow);
    EXPECT_LT(book.colWidth(2), narrow);
}

TEST(SheetRender, PagesFollowThePrintAreaAndThePageLength) {
    QTemporaryDir dir;
    SheetBook book;
    for (int r = 1; r <= 200; ++r)
        book.setValue(r, 1, double(r));
    QPdfWriter pdf(dir.filePath(QStringLiteral("sheet.pdf")));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dots per inch one device pixel is one point, and with no margins the full 842 points
    // are there for rows.
    pdf.setResolution(72);
    // An A4 page of 842 points holds 66 rows of 12.75 points.
    const int perPage = int(842 / 12.75);
    // Rounds up: (200 + 65) / 66 gives 4 pages, three full ones with 198 rows and a last one with
    // 2.
    EXPECT_EQ(RenderSheet(pdf, book, 1), (200 + perPage - 1) / perPage);
    // The print area cuts the 200 filled rows down to ten, which fit on one page.
    book.setPrintArea(CellRange{1, 1, 10, 1});
    QPdfWriter small(dir.filePath(QStringLiteral("area.pdf")));
    EXPECT_EQ(RenderSheet(small, book, 1), 1);
    SheetBook empty;
    QPdfWriter none(dir.filePath(QStringLiteral("none.pdf")));
    // A book without content has no pages at all, not one blank page.
    EXPECT_EQ(RenderSheet(none, empty, 1), 0);
}
