#include "platform/sheet_view/formula_bar.h"
#include "platform/sheet_view/sheet_table_view.h"
#include "platform/sheet_view/sheet_widget.h"
#include "tests/support/qstring_printer.h"
#include "tests/ui/worksheet/worksheet_fixture.h"

#include <QLineEdit>
#include <QTest>

// Moving about the sheet with the keys and the mouse: the name box shows the cell
// reached, and the sheet paints that cell, and no other, as selected.

namespace {

// The share of a cell's painted pixels in the colour of the selection, as the view paints
// it now (the style shades the colour a little from top to bottom).
double SelectedShare(SheetTableView* view, const QString& cell) {
    int row = 0, col = 0;
    CellAddress::ParseCellRef(cell, &row, &col);
    const QModelIndex index = view->model()->index(row - 1, col - 1);
    view->scrollTo(index);
    const QImage painted = view->viewport()->grab().toImage();
    const QColor highlight = view->palette().color(QPalette::Active, QPalette::Highlight);
    const QRect rect = view->visualRect(index).adjusted(2, 2, -2, -2);
    int near = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = painted.pixelColor(x, y);
            near += std::abs(c.red() - highlight.red()) < 40 && std::abs(c.green() - highlight.green()) < 40 &&
                            std::abs(c.blue() - highlight.blue()) < 40
                        ? 1
                        : 0;
        }
    return rect.isEmpty() ? 0 : double(near) / (rect.width() * rect.height());
}

class WorksheetNavigationTest : public WorksheetTest {};

TEST_F(WorksheetNavigationTest, TheNameBoxAndTheHighlightFollowEveryMove) {
    // The last cell used is F7: row 7 from D7, column F from F3.
    book().setEntry(7, 4, "x");
    book().setEntry(3, 6, "y");
    SheetTableView* view = window->ss()->view();
    QLineEdit* nameBox = window->ss()->formulaBar()->referenceBox();
    struct Move {
        const char* name;
        std::function<void()> act;
        const char* reached;
    };
    const Move moves[] = {
        {"Ctrl+End", [&] { QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier); }, "F7"},
        {"Up", [&] { QTest::keyClick(view, Qt::Key_Up); }, "F6"},
        {"Ctrl+Home", [&] { QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier); }, "A1"},
        {"Right", [&] { QTest::keyClick(view, Qt::Key_Right); }, "B1"},
        {"Ctrl+Down", [&] { QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier); }, "B2"},
        {"a click", [&] { ClickSheetCell(window, "D4"); }, "D4"},
        {"Ctrl+End again", [&] { QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier); }, "F7"},
    };
    QString from = "A1";
    for (const Move& m : moves) {
        view->setFocus();
        m.act();
        const QString reached = QString::fromLatin1(m.reached);
        EXPECT_EQ(nameBox->text(), reached) << m.name;
        EXPECT_EQ(book().selectionText(), reached) << m.name;
        EXPECT_GT(SelectedShare(view, reached), 0.8) << m.name;
        EXPECT_LT(SelectedShare(view, from), 0.05) << m.name << " leaves " << from.toStdString();
        from = reached;
    }
}

// With Shift, Ctrl+End and Ctrl+Home select from where the selection began; on an empty
// sheet Ctrl+End stays at A1.
TEST_F(WorksheetNavigationTest, ShiftWithCtrlEndSelectsUpToTheLastCellUsed) {
    SheetTableView* view = window->ss()->view();
    QLineEdit* nameBox = window->ss()->formulaBar()->referenceBox();
    ClickSheetCell(window, "C3");
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(nameBox->text(), "A1");
    EXPECT_GT(SelectedShare(view, "A1"), 0.8);

    book().setEntry(7, 4, "x");
    book().setEntry(3, 6, "y");
    ClickSheetCell(window, "B2");
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(book().selectionText(), "B2:F7");
    EXPECT_EQ(nameBox->text(), "F7");
    for (const char* inside : {"B2", "D4", "F7"})
        EXPECT_GT(SelectedShare(view, inside), 0.8) << inside;
    EXPECT_LT(SelectedShare(view, "A1"), 0.05);
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(book().selectionText(), "A1:B2");
    EXPECT_EQ(nameBox->text(), "A1");
}

}  // namespace
