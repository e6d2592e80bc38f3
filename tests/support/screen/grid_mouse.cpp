#include "tests/support/screen/grid_mouse.h"

#include "platform/ui/flex_grid.h"
#include "tests/support/screen/controls.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

QPoint CellCentre(FlexGrid& grid, int row, int col) {
    grid.scrollToItem(grid.item(row, col));
    return grid.visualRect(grid.model()->index(row, col)).center();
}

// A column shown, for a click on a row (the first columns may be hidden).
int ShownColumn(const FlexGrid& grid) {
    for (int p = 0; p < grid.columnCount(); ++p)
        if (!grid.isColumnHidden(grid.colAtPosition(p)))
            return grid.colAtPosition(p);
    return 0;
}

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

void DragHeading(FlexGrid& grid, int fromCol, int ontoCol) {
    const QPoint from = CellCentre(grid, 0, fromCol);
    const QPoint to = CellCentre(grid, 0, ontoCol);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(grid.viewport(), to);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, to);
}

QMenu* RightClickRow(FlexGrid& grid, int row) {
    QTest::mousePress(grid.viewport(), Qt::RightButton, {}, CellCentre(grid, row, ShownColumn(grid)));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        throw std::runtime_error("no menu popped up");
    return menu;
}

void ChooseMenuItem(QMenu* menu, const char* item) {
    QAction* action = child<QAction>(menu, QString::fromLatin1(item));
    menu->close();
    action->trigger();
}

void TypeIntoCell(FlexGrid& grid, int row, int col, const QString& text) {
    grid.editCell(row, col);
    QLineEdit* editor = grid.cellEditor();
    if (!editor)
        throw std::runtime_error("no editor opened");
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor takes Enter before it commits
}
