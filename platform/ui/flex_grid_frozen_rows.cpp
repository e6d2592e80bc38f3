/*
 * Keeps the grid's fixed rows in sight once row 0 starts to scroll off the top. A second table
 * view lies over the grid's viewport and shares its model, selection and delegate, while mouse and
 * focus stay with the grid. follow() copies the grid's layout and scroll position and must run
 * again whenever these change.
 */
#include "platform/ui/flex_grid_frozen_rows.h"

#include "platform/ui/flex_grid.h"

#include <QHeaderView>
#include <QScrollBar>

FrozenRowsView::FrozenRowsView(FlexGrid& grid) : QTableView(&grid), grid_(grid) {
    setModel(grid.model());
    setSelectionModel(grid.selectionModel());
    // The grid's delegate paints here too; its editors are the grid's alone.
    setItemDelegate(grid.itemDelegate());
    // setItemDelegate has just connected the delegate's signals to this view, so the disconnect
    // has to come after it.
    disconnect(grid.itemDelegate(), nullptr, this, nullptr);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(NoEditTriggers);
    setAutoScroll(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

// Returns -1 while the band is hidden or y lies outside it.
int FrozenRowsView::rowAtY(int y) const {
    if (!isVisible() || y < 0 || y >= height())
        return -1;
    return rowAt(y);
}

void FrozenRowsView::follow() {
    int band = 0;
    for (int r = 0; r < grid_.fixedRows() && r < grid_.rowCount(); ++r)
        band += grid_.isRowHidden(r) ? 0 : grid_.rowHeight(r);
    const QWidget* view = grid_.viewport();
    const bool held = band > 0 && grid_.rowCount() > 0 && grid_.rowViewportPosition(0) < 0;
    if (!held) {
        hide();
        return;
    }
    setShowGrid(grid_.showGrid());
    setGridStyle(grid_.gridStyle());
    setWordWrap(grid_.wordWrap());
    setHorizontalScrollMode(grid_.horizontalScrollMode());
    QHeaderView* across = horizontalHeader();
    const QHeaderView* gridAcross = grid_.horizontalHeader();
    // Works from left to right: later moves only bring columns from further right, so positions
    // already set stay put.
    for (int p = 0; p < grid_.columnCount(); ++p) {
        const int col = gridAcross->logicalIndex(p);
        if (across->visualIndex(col) != p)
            across->moveSection(across->visualIndex(col), p);
    }
    for (int c = 0; c < grid_.columnCount(); ++c) {
        if (isColumnHidden(c) != grid_.isColumnHidden(c))
            setColumnHidden(c, grid_.isColumnHidden(c));
        if (columnWidth(c) != grid_.columnWidth(c))
            setColumnWidth(c, grid_.columnWidth(c));
    }
    for (int r = 0; r < grid_.fixedRows() && r < grid_.rowCount(); ++r) {
        if (isRowHidden(r) != grid_.isRowHidden(r))
            setRowHidden(r, grid_.isRowHidden(r));
        if (rowHeight(r) != grid_.rowHeight(r))
            setRowHeight(r, grid_.rowHeight(r));
    }
    setGeometry(view->x(), view->y(), view->width(), band);
    updateGeometries();
    // Copied after updateGeometries, which sets a range of its own, and before the value, which is
    // clamped to the range.
    horizontalScrollBar()->setRange(grid_.horizontalScrollBar()->minimum(), grid_.horizontalScrollBar()->maximum());
    horizontalScrollBar()->setValue(grid_.horizontalScrollBar()->value());
    verticalScrollBar()->setValue(0);
    show();
    raise();
}
