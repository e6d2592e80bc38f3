/*
 * Drives the worksheet window's Format menu, formatting toolbar, zoom and font boxes, sort buttons
 * and tool tip the way a user would, then checks what reached the book. Commands go in through the
 * window's controls, while starting states are mostly set on the book directly and results are
 * read back from it or from the controls. Where a command opens a dialog, the handler that answers
 * it is registered before the command is given. Rows, columns and sheets count from 1, and a cell
 * is addressed row first, so (2, 5) is E2.
 */
#include "platform/sheet_view/sheet_table_view.h"
#include "platform/sheet_view/sheet_widget.h"
#include "tests/ui/worksheet/worksheet_fixture.h"
#include "ui/worksheet/cell_format_dialog.h"
#include "ui/worksheet/tool_tip_window.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

namespace {

// The formatting toolbar's buttons by their places.
enum { Bold = 3, Italics = 4, Underline = 5, Left = 8, Center = 9, Right = 10, Across = 11 };

class WorksheetFormatTest : public WorksheetTest {
protected:
    QComboBox* box(const char* name) { return child<QComboBox>(window, name); }
    // Types a text into a box and presses Enter, as the user does.
    void enter(const char* name, const QString& text) {
        QComboBox* b = box(name);
        b->setFocus();
        // The old text has to go first, or the keys would be added to it. With an empty text no
        // key is sent, so Return alone commits an empty box; the font size cases rely on that.
        b->lineEdit()->clear();
        QTest::keyClicks(b, text);
        QTest::keyClick(b, Qt::Key_Return);
    }
    void click(int index) { clickToolButton(window->formatButton(index)); }
    bool pressed(int index) { return window->formatButton(index)->isChecked(); }
    // The dialog's OK or Cancel.
    static void press(CellFormatDialog* d, QDialogButtonBox::StandardButton which) {
        clickWithMouse(d->findChild<QDialogButtonBox*>()->button(which));
    }
    // Format > Cells... with the dialog left as it opened.
    void formatCellsUnchanged() {
        // The handler comes first because the dialog opens while the menu item is being carried
        // out. OK on an untouched dialog is used to make the toolbar take up the active cell's
        // format.
        whenModal<CellFormatDialog>([](CellFormatDialog* d) { press(d, QDialogButtonBox::Ok); });
        choose("mnuFormatCells");
    }
};

// The selection has two rectangles, B2:C3 and E5:F6, and the commands must act on the first alone.
// Each rectangle covers the same numbers in rows and columns (2 and 3, then 5 and 6), so one loop
// can check both.
TEST_F(WorksheetFormatTest, HideUnhideAndAutoFitWorkOnTheFirstRectangle) {
    book().setEntry(2, 2, "a rather long text that needs room");
    book().setEntry(2, 5, "another long text in column E");
    ASSERT_TRUE(book().setSelection("B2:C3,E5:F6"));
    choose("mnuFormatRowHide");
    choose("mnuFormatColumnHide");
    for (int i : {2, 3}) {
        EXPECT_TRUE(book().isRowHidden(i)) << i;
        EXPECT_TRUE(book().isColHidden(i)) << i;
    }
    for (int i : {5, 6}) {
        EXPECT_FALSE(book().isRowHidden(i)) << i;
        EXPECT_FALSE(book().isColHidden(i)) << i;
    }
    choose("mnuFormatRowUnhide");
    choose("mnuFormatColumnUnhide");
    EXPECT_FALSE(book().isRowHidden(2));
    EXPECT_FALSE(book().isColHidden(3));

    // E2 holds a long text and column E belongs to the second rectangle, so an AutoFit that went
    // beyond the first rectangle would change this width.
    const int widthE = book().colWidth(5);
    choose("mnuFormatColumnAutoFit");
    EXPECT_GT(book().colWidth(2), StandardColWidth);
    EXPECT_EQ(book().colWidth(5), widthE);
}

// Row 4 is hidden but lies outside the selected rows 1 and 2, so Unhide must leave it hidden.
TEST_F(WorksheetFormatTest, UnhideOverLinesThatAreNotHiddenChangesNothing) {
    book().setRowHidden(4, 4, true);
    book().setChanged(false);
    ASSERT_TRUE(book().setSelection("A1:B2"));
    choose("mnuFormatRowUnhide");
    choose("mnuFormatColumnUnhide");
    EXPECT_TRUE(book().isRowHidden(4));
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(book().isRowHidden(i));
}

TEST_F(WorksheetFormatTest, ProtectionFollowsTheSwitchAndLockedCellsRefuseEdits) {
    QAction* item = window->menuItem("mnuFormatSheetProtection");
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());
    // On a new window the first use turns protection on.
    book().setProtected(false);
    choose("mnuFormatSheetProtection");
    EXPECT_TRUE(book().isProtected());
    EXPECT_TRUE(item->isChecked());
    // setEntry returns whether the entry was taken. A1 is locked from the start and nothing here
    // unlocks it, so the same call fails under protection and succeeds once protection is off.
    EXPECT_FALSE(book().setEntry(1, 1, "x"));
    choose("mnuFormatSheetProtection");
    EXPECT_FALSE(book().isProtected());
    EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(book().setEntry(1, 1, "x"));
}

// The pass is what the sort buttons end with: it takes bold away and shrinks the selection to its
// first cell. The bold A1 and the selection A1:B3 are therefore markers, and both must survive F9
// and the menu item.
TEST_F(WorksheetFormatTest, RecalcRunsNoPass) {
    book().setEntry(1, 1, "=A2+1");
    FormatChange loud;
    loud.bold = true;
    book().formatRange(1, CellRange{1, 1, 1, 1}, loud);
    book().setSelection("A1:B3");
    QTest::keyClick(window->ss()->view(), Qt::Key_F9);
    choose("mnuToolsRecalc");
    EXPECT_TRUE(book().format(1, 1).bold);
    EXPECT_EQ(book().selectionText(), "A1:B3");
    EXPECT_EQ(book().entry(1, 1), "=A2+1");
    // A2 is empty and counts as 0, so =A2+1 gives 1.
    EXPECT_EQ(book().text(1, 1), "1");
}

TEST_F(WorksheetFormatTest, SetPrintAreaFromTheMenuOrTheRightButtonIsTheSame) {
    book().setSelection("B2:D7");
    choose("mnuFormatPrintArea");
    const CellRange fromMenu = book().printArea();
    // Clearing the area makes the right-button item set it anew; otherwise the area left by the
    // first command would satisfy the comparison.
    book().setPrintArea(CellRange());
    choose("mnuPrintArea");
    EXPECT_EQ(book().printArea(), fromMenu);
    // A CellRange is given as top, left, bottom, right: B2:D7 is rows 2 to 7 and columns 2 to 4.
    EXPECT_EQ(fromMenu, (CellRange{2, 2, 7, 4}));
}

TEST_F(WorksheetFormatTest, ZoomTakesNumbersFrom10To400) {
    struct Case {
        const char* typed;
        int scale;
        const char* shown;
    };
    // A number outside 10 to 400, or a text that is no number, gives scale 100 and rewrites the
    // box as "100%". An accepted entry stays in the box as typed while the book gets a whole
    // number, a half going to the even neighbour: 9.5 becomes 10 and 400.5 becomes 400. The limits
    // apply after that rounding, since both of these are accepted.
    const Case cases[] = {
        {"9", 100, "100%"}, {"401", 100, "100%"},    {"10", 10, "10"},       {"400", 400, "400"},
        {"9.5", 10, "9.5"}, {"400.5", 400, "400.5"}, {"large", 100, "100%"}, {"150", 150, "150"},
    };
    for (const Case& c : cases) {
        // No case expects 50, so a result of 100 must come from the entry and not from the scale
        // before it.
        book().setViewScale(50);
        enter("cboZoom", QString::fromLatin1(c.typed));
        EXPECT_EQ(book().viewScale(), c.scale) << c.typed;
        EXPECT_EQ(box("cboZoom")->currentText(), QString::fromLatin1(c.shown)) << c.typed;
    }
    // Choosing from the list.
    QComboBox* zoom = box("cboZoom");
    zoom->setCurrentIndex(zoom->findText("25%"));
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it itself.
    emit zoom->activated(zoom->currentIndex());
    EXPECT_EQ(book().viewScale(), 25);
}

// A sync at 75 puts "75%" in the box, but a sync at 150 leaves that text standing. The box's text
// is therefore no measure of the book's scale; ask viewScale() for it.
TEST_F(WorksheetFormatTest, TheZoomBoxFollowsTheScaleOnlyWhenAsked) {
    book().setViewScale(75);
    window->SyncZoomCombo();
    EXPECT_EQ(box("cboZoom")->currentText(), "75%");
    book().setViewScale(150);
    window->SyncZoomCombo();
    EXPECT_EQ(box("cboZoom")->currentText(), "75%");
}

TEST_F(WorksheetFormatTest, FontSizesAreRoundedHalfToEven) {
    struct Case {
        const char* typed;
        double points;
    };
    // Spaces around a number are ignored, and "14pt" counts as its leading number. Halves go to
    // the even neighbour: 11.5 becomes 12, 10.5 becomes 10. An empty or blank entry keeps the size
    // of 8 set before each case, and none of the entries raises a message box.
    const Case cases[] = {{" 12 ", 12}, {"11.5", 12}, {"10.5", 10}, {"", 8}, {"   ", 8}, {"14pt", 14}};
    for (const Case& c : cases) {
        FormatChange start;
        start.fontSize = 8;
        book().formatSelection(start);
        enter("cboFontSize", QString::fromLatin1(c.typed));
        EXPECT_EQ(book().selectionFormat().fontSize, c.points) << '"' << c.typed << '"';
    }
    EXPECT_TRUE(program.boxes.isEmpty());
}

TEST_F(WorksheetFormatTest, AFontSizeTheSheetRefusesIsReportedAndTheWindowGoesOn) {
    enter("cboFontSize", "900");
    ASSERT_EQ(program.boxes.size(), 1);
    EXPECT_TRUE(program.saw("cboFontSize_Click, frmMain"));
    // 10 is the size the cell had before anything was typed, so the refused 900 left it as it was.
    EXPECT_EQ(book().selectionFormat().fontSize, 10);
    enter("cboFontSize", "12");
    EXPECT_EQ(book().selectionFormat().fontSize, 12);
}

TEST_F(WorksheetFormatTest, AlignmentButtonsPressAndReleaseAsTheSelectionGoes) {
    FormatChange left;
    left.align = HAlign::Left;
    book().formatSelection(left);
    // "Left" on a left-aligned selection returns it to general.
    click(Left);
    EXPECT_EQ(book().selectionFormat().align, HAlign::General);
    EXPECT_FALSE(pressed(Left));
    // "Center" on a left-aligned selection presses "Center" alone.
    book().formatSelection(left);
    // Right is clicked first so that Center has to replace an alignment chosen from the toolbar,
    // not only one set on the book.
    click(Right);
    click(Center);
    EXPECT_EQ(book().selectionFormat().align, HAlign::Center);
    EXPECT_TRUE(pressed(Center));
    for (int other : {Left, Right, Across})
        EXPECT_FALSE(pressed(other)) << other;
    click(Across);
    EXPECT_EQ(book().selectionFormat().align, HAlign::CenterAcross);
}

TEST_F(WorksheetFormatTest, BoldTwiceReturnsTheSelectionToItsFirstState) {
    book().setSelection("A1:B2");
    click(Bold);
    // B2 is the corner farthest from A1, which shows that the button formats the whole selection.
    EXPECT_TRUE(book().format(2, 2).bold);
    EXPECT_TRUE(pressed(Bold));
    click(Bold);
    EXPECT_FALSE(book().format(2, 2).bold);
    EXPECT_FALSE(pressed(Bold));
    click(Italics);
    click(Underline);
    EXPECT_TRUE(book().format(1, 1).italic && book().format(1, 1).underline);
}

TEST_F(WorksheetFormatTest, FormatCellsSetsTheToolbarFromTheActiveCell) {
    FormatChange look;
    look.fontName = box("cboFontName")->itemText(0);
    // A size set through the book keeps its half, and the box shows it as it is; only a size typed
    // into the box is rounded.
    look.fontSize = 11.5;
    look.bold = true;
    look.align = HAlign::Right;
    book().formatSelection(look);
    formatCellsUnchanged();
    EXPECT_EQ(box("cboFontName")->currentIndex(), 0);
    EXPECT_EQ(box("cboFontSize")->currentText(), "11.5");
    EXPECT_TRUE(pressed(Bold));
    EXPECT_TRUE(pressed(Right));
    EXPECT_FALSE(pressed(Italics));

    // An alignment without a button presses none.
    FormatChange fill;
    // Right was pressed after the first dialog, so this also shows that the refresh releases a
    // button.
    fill.align = HAlign::Fill;
    book().formatSelection(fill);
    formatCellsUnchanged();
    for (int b : {Left, Center, Right, Across})
        EXPECT_FALSE(pressed(b)) << b;
}

TEST_F(WorksheetFormatTest, AFontTheScreenLacksLeavesTheFontBoxesEmpty) {
    FormatChange look;
    look.fontName = QStringLiteral("No Such Font Anywhere");
    book().formatSelection(look);
    formatCellsUnchanged();
    // -1 is Qt's index for no chosen item. The size box is emptied along with the name, though
    // only the name is unknown to the screen.
    EXPECT_EQ(box("cboFontName")->currentIndex(), -1);
    EXPECT_EQ(box("cboFontSize")->currentText(), "");
    // Nothing of this reached the book.
    EXPECT_EQ(book().selectionFormat().fontName, "No Such Font Anywhere");
}

TEST_F(WorksheetFormatTest, TheFormatDialogAppliesOnlyWhatWasChanged) {
    FormatChange big;
    big.fontSize = 14;
    // B1 gets size 14 while A1 keeps its own, so the dialog opens on a selection of mixed sizes.
    // An OK that wrote back every field would level them.
    book().formatRange(1, CellRange{1, 2, 1, 2}, big);
    book().setSelection("A1:B1");
    // Italic, a text colour and a fill chosen in their colour dialogs.
    whenModal<CellFormatDialog>([](CellFormatDialog* d) {
        clickButton(d, QStringLiteral("chkItalic"));
        for (const auto& pick : {std::pair{"cmdColor", QColor(0xC0, 0, 0)}, {"cmdFill", QColor(0xFF, 0xFF, 0)}}) {
            const QColor colour = pick.second;
            // This handler is registered inside the format dialog's own handler, once before each
            // colour button is clicked, so each colour dialog gets its own answer.
            whenModal<QColorDialog>([colour](QColorDialog* colours) {
                colours->setCurrentColor(colour);
                clickWithMouse(colours->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
            });
            clickButton(d, QString::fromLatin1(pick.first));
        }
        press(d, QDialogButtonBox::Ok);
    });
    choose("mnuFormatCells");
    for (int col : {1, 2}) {
        EXPECT_TRUE(book().format(1, col).italic) << col;
        EXPECT_EQ(book().format(1, col).color, QColor(0xC0, 0, 0)) << col;
        EXPECT_EQ(book().format(1, col).fill, QColor(0xFF, 0xFF, 0)) << col;
    }
    EXPECT_EQ(book().format(1, 2).fontSize, 14);

    // Cancel applies nothing of what was changed.
    whenModal<CellFormatDialog>([](CellFormatDialog* d) {
        clickButton(d, QStringLiteral("chkBold"));
        press(d, QDialogButtonBox::Cancel);
    });
    choose("mnuFormatCells");
    EXPECT_FALSE(book().format(1, 1).bold);
}

TEST_F(WorksheetFormatTest, TypingAFontNameSetsItAndChoosingOneToo) {
    QComboBox* fonts = box("cboFontName");
    fonts->setFocus();
    // With the old name selected, the first key replaces it. No Return follows: the book must take
    // the name from the typing alone.
    fonts->lineEdit()->selectAll();
    QTest::keyClicks(fonts, "Serif");
    EXPECT_EQ(book().selectionFormat().fontName, "Serif");
    EXPECT_TRUE(fonts->hasFocus());  // the name can be typed whole
    fonts->setCurrentIndex(0);
    emit fonts->activated(0);
    EXPECT_EQ(book().selectionFormat().fontName, fonts->itemText(0));
}

TEST_F(WorksheetFormatTest, CancellingTheColourDialogChangesNothing) {
    FormatChange green;
    // Starting from green shows that Cancel keeps the colour and does not reset it.
    green.color = QColor(0, 0x80, 0);
    book().formatSelection(green);
    whenModal<QColorDialog>([](QColorDialog* d) { d->reject(); });
    // Button 6 opens the dialog for the text colour; it has no name in the enum above.
    clickToolButton(window->formatButton(6));
    EXPECT_EQ(book().selectionFormat().color, QColor(0, 0x80, 0));
    whenModal<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(QColor(0xFF, 0, 0));
        d->accept();
    });
    clickToolButton(window->formatButton(6));
    EXPECT_EQ(book().selectionFormat().color, QColor(0xFF, 0, 0));
}

TEST_F(WorksheetFormatTest, PercentAppliesItsFormatAndTheOtherNumberButtonsStayInert) {
    book().setEntry(1, 1, "0.25");
    for (const char* key : {"Fixed", "Currency", "Fraction", "Date_time"}) {
        // The buttons are found by object name, and a name the toolbar lacks is passed over
        // without a click.
        for (QAction* a : child<QToolBar>(window, "tlbFormat")->actions())
            if (a->objectName() == key)
                clickToolButton(a);
    }
    EXPECT_EQ(book().text(1, 1), "0.25");
    for (QAction* a : child<QToolBar>(window, "tlbFormat")->actions())
        if (a->objectName() == "Percent")
            clickToolButton(a);
    EXPECT_EQ(book().text(1, 1), "25%");
}

TEST_F(WorksheetFormatTest, SortButtonsSortTheFirstRectangleAndEndWithThePass) {
    const char* values[] = {"pear", "apple", "fig"};
    for (int r = 0; r < 3; ++r) {
        book().setEntry(r + 2, 1, values[r]);
        // Column B numbers the rows in their first order, so apple must still have its 2 beside it
        // after the sort: rows move whole, not column A alone.
        book().setEntry(r + 2, 2, QString::number(r + 1));
    }
    FormatChange loud;
    loud.bold = true;
    book().formatRange(1, CellRange{2, 1, 2, 1}, loud);
    book().setSelection("A2:B4");
    clickToolButton(window->standardButton("SortA"));
    EXPECT_EQ(book().text(2, 1), "apple");
    EXPECT_EQ(book().text(2, 2), "2");
    EXPECT_EQ(book().text(4, 1), "pear");
    EXPECT_FALSE(book().format(4, 1).bold);  // the pass
    EXPECT_EQ(book().selectionText(), "A2");
    // The pass left only A2 selected, so the range has to be chosen again before the second sort.
    book().setSelection("A2:B4");
    clickToolButton(window->standardButton("SortD"));
    EXPECT_EQ(book().text(2, 1), "pear");
}

TEST_F(WorksheetFormatTest, ASortTheSheetRefusesIsReportedAndTheWindowGoesOn) {
    const char* values[] = {"pear", "apple"};
    for (int r = 0; r < 2; ++r)
        book().setEntry(r + 1, 1, values[r]);
    book().setProtected(true);  // every cell starts locked
    book().setSelection("A1:A2");
    clickToolButton(window->standardButton("SortA"));
    ASSERT_EQ(program.boxes.size(), 1);
    EXPECT_TRUE(program.saw("tlbStandard_ButtonClick, frmMain"));
    EXPECT_TRUE(program.saw("cannot be sorted"));
    EXPECT_EQ(book().text(1, 1), "pear");
    EXPECT_EQ(book().selectionText(), "A1");  // the pass ran all the same
    book().setProtected(false);
    book().setSelection("A1:A2");
    clickToolButton(window->standardButton("SortA"));
    EXPECT_EQ(book().text(1, 1), "apple");
    // The list of boxes is not cleared in between, so a count still at 1 means the second sort
    // reported nothing.
    EXPECT_EQ(program.boxes.size(), 1);
}

TEST_F(WorksheetFormatTest, MouseMovesOverTheBarsHideTheTip) {
    ToolTipWindow& tip = ToolTipWindow::instance();
    tip.setLabel("A tip that follows the pointer");
    EXPECT_TRUE(tip.isFollowing());
    // Calling the timer's handler directly shows the tip at once, without waiting for a tick. The
    // text shown is the label with two spaces on either side and a line break at the end.
    tip.tmrToolTip_Timer();
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.shownText(), "  A tip that follows the pointer  \n");
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so the tip can be checked on the next line.
    // The same event serves for the status bar, the toolbar and the window itself.
    QApplication::sendEvent(window->barStatus(), &move);
    EXPECT_FALSE(tip.isFollowing());
    EXPECT_FALSE(tip.isVisible());
    tip.setLabel("again");
    QApplication::sendEvent(child<QToolBar>(window, "tlbFormat"), &move);
    EXPECT_FALSE(tip.isFollowing());
    tip.setLabel("and again");
    QApplication::sendEvent(window, &move);
    EXPECT_FALSE(tip.isFollowing());
    // The empty label hides a tip that was never shown as well.
    tip.setLabel(QString());
    EXPECT_FALSE(tip.isVisible());
}

TEST_F(WorksheetFormatTest, RowHeightAndColumnWidthGoToTheSelectedLines) {
    book().setSelection("B2:C3");
    whenModal<QInputDialog>([](QInputDialog* d) {
        d->setDoubleValue(30);
        d->accept();
    });
    choose("mnuFormatRowHeight");
    // The book keeps 20 units for each one typed: 30 * 20 = 600. Row 4 lies just below the
    // selection and must keep the standard height.
    EXPECT_EQ(book().rowHeight(2), 600);
    EXPECT_EQ(book().rowHeight(3), 600);
    EXPECT_EQ(book().rowHeight(4), StandardRowHeight);
    whenModal<QInputDialog>([](QInputDialog* d) {
        d->setDoubleValue(20);
        d->accept();
    });
    choose("mnuFormatColumnWidth");
    // Widths are kept in 256ths of the unit typed, so 20 is stored as 5120. Column D, just right
    // of the selection, stays standard.
    EXPECT_EQ(book().colWidth(3), 20 * 256);
    EXPECT_EQ(book().colWidth(4), StandardColWidth);
}

}  // namespace
