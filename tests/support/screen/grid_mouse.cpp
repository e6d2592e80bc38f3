/*
 * Drives a FlexGrid with simulated mouse and key events sent to its viewport, its popup menus and
 * its cell editor. Most helpers scroll the target cell into view, take a point from its rectangle
 * in viewport coordinates and click there; row 0 is the heading row. Menus are taken from the
 * application's active popup after the click, then passed to ChooseMenuItem.
 */
#include "tests/support/screen/grid_mouse.h"

#include "platform/ui/flex_grid.h"
#include "tests/support/screen/controls.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTest>

namespace {

QPoint CellCentre(FlexGrid& grid, int row, int col) {
    // Scroll first: visualRect depends on the scroll position, so a rectangle taken earlier would
    // point at the old place.
    grid.scrollToCell(row, col);
    return grid.visualRect(grid.model()->index(row, col)).center();
}

// A column shown, for a click on a row (the first columns may be hidden).
int ShownColumn(const FlexGrid& grid) {
    // Walks the positions from left to right and maps each to its column, so moved columns are met
    // in the order shown.
    for (int p = 0; p < grid.columnCount(); ++p)
        if (!grid.isColumnHidden(grid.colAtPosition(p)))
            return grid.colAtPosition(p);
    return 0;
}

// The look of a cell as a delegate lays it out.
struct CellLook : QStyledItemDelegate {
    using QStyledItemDelegate::initStyleOption;
};

}  // namespace

void ClickRow(FlexGrid& grid, int row) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, row, ShownColumn(grid)));
}

void ClickCell(FlexGrid& grid, int row, int col) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, row, col));
}

void ClickHeading(FlexGrid& grid, int col) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 0, col));
}

void DoubleClickHeading(FlexGrid& grid, int col) {
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 0, col));
}

void DragHeading(FlexGrid& grid, int fromCol, int ontoCol) {
    const QPoint from = CellCentre(grid, 0, fromCol);
    const QPoint to = CellCentre(grid, 0, ontoCol);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(grid.viewport(), to);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, to);
}

QMenu* RightClickCell(FlexGrid& grid, int row, int col) {
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, CellCentre(grid, row, col));
    // The popup is looked up after the click returns, so this works for a menu that is shown
    // without blocking the click.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        throw std::runtime_error("no menu popped up");
    return menu;
}

QMenu* RightClickRow(FlexGrid& grid, int row) { return RightClickCell(grid, row, ShownColumn(grid)); }

QMenu* RightClickBelowRows(FlexGrid& grid) {
    const int col = ShownColumn(grid);
    const QPoint centre = CellCentre(grid, grid.rows() - 1, col);
    // 8 pixels under the last row: with its bottom at 99 the click falls at y 107, which needs a
    // viewport at least 108 high.
    const QPoint below(centre.x(), grid.visualRect(grid.model()->index(grid.rows() - 1, col)).bottom() + 8);
    if (below.y() >= grid.viewport()->height())
        throw std::runtime_error("no space below the last row");
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, below);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

void ChooseMenuItem(QMenu* menu, const char* item) {
    QAction* action = child<QAction>(menu, QString::fromLatin1(item));
    const QPoint at = menu->actionGeometry(action).center();
    // The chosen item may close and delete the menu, so the guarded pointer is asked before the
    // menu is touched again.
    const QPointer<QMenu> open(menu);
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    if (open && open->isVisible())
        QTest::keyClick(open, Qt::Key_Escape);
    QCoreApplication::processEvents();
}

QRect CheckBoxRect(FlexGrid& grid, int row, int col) {
    grid.scrollToCell(row, col);
    const QModelIndex index = grid.model()->index(row, col);
    QStyleOptionViewItem option;
    option.initFrom(grid.viewport());
    option.widget = &grid;
    option.rect = grid.visualRect(index);
    // Fills in the check state and the features of the cell; without them the style would not lay
    // out a check box.
    CellLook().initStyleOption(&option, index);
    return grid.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &grid);
}

void ClickCheckBox(FlexGrid& grid, int row, int col) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CheckBoxRect(grid, row, col).center());
}

void ClickBesideCheckBox(FlexGrid& grid, int row, int col) {
    const QRect box = CheckBoxRect(grid, row, col);
    const QRect cell = grid.visualRect(grid.model()->index(row, col));
    // Halfway between the box and the cell's far edge.
    const QPoint at((box.right() + cell.right()) / 2 + 1, cell.center().y());
    // With the box ending at x 20 and the cell at 100 the point is at 61; in a cell that ends with
    // its box the point falls past the cell and the helper throws.
    if (box.contains(at) || !cell.contains(at))
        throw std::runtime_error("no room beside the check box");
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
}

void TypeIntoCell(FlexGrid& grid, int row, int col, const QString& text) {
    // A click into a window brings it to the front first.
    QApplication::setActiveWindow(grid.window());
    ClickCell(grid, row, col);
    // The keys go where the user's keys go: to the widget that has the focus, which is
    // the cell's editor once the click opened one.
    QWidget* focused = QApplication::focusWidget();
    QLineEdit* editor = grid.cellEditor();
    if (!editor)
        throw std::runtime_error("no editor opened on the click");
    if (focused != editor)
        throw std::runtime_error("the cell's editor does not have the focus after the click");
    // Select all and delete first, so the text replaces the old value instead of joining it.
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(focused, Qt::Key_Delete);
    QTest::keyClicks(focused, text);
    QTest::keyClick(focused, Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor takes Enter before it commits
}
