// The current cell, the selection and scrolling by rows and columns, and widgets shown
// over cells.
#include "platform/ui/flex_grid.h"
#include "platform/ui/flex_grid_frozen_rows.h"
#include "platform/ui/flex_grid_model.h"

#include <QItemSelectionModel>
#include <QScrollBar>

int FlexGrid::currentRow() const { return currentIndex().row(); }

int FlexGrid::currentColumn() const { return currentIndex().column(); }

void FlexGrid::setCurrentCell(int row, int col) { setCurrentIndex(cellIndex(row, col)); }

// Each range of the selection model becomes one rectangle with inclusive ends; a selection made of
// several pieces comes back as several ranges, which are not merged here.
QList<QTableWidgetSelectionRange> FlexGrid::selectedRanges() const {
    QList<QTableWidgetSelectionRange> ranges;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        ranges.append({range.top(), range.left(), range.bottom(), range.right()});
    return ranges;
}

void FlexGrid::setRangeSelected(const QTableWidgetSelectionRange& range, bool select) {
    // Both corners must be cells: a range that reaches outside the grid is ignored whole, not
    // clipped.
    if (!cells_->isCell(range.topRow(), range.leftColumn()) || !cells_->isCell(range.bottomRow(), range.rightColumn()))
        return;
    // Neither flag clears anything, so the rest of the selection stays, and the current cell does
    // not move.
    selectionModel()->select(QItemSelection(cellIndex(range.topRow(), range.leftColumn()),
                                            cellIndex(range.bottomRow(), range.rightColumn())),
                             select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void FlexGrid::scrollToCell(int row, int col, ScrollHint hint) { scrollTo(cellIndex(row, col), hint); }

QRect FlexGrid::cellRect(int row, int col) const { return visualRect(cellIndex(row, col)); }

QRect FlexGrid::visualRect(const QModelIndex& index) const {
    QRect rect = QTableView::visualRect(index);
    // The base class places a fixed row where scrolling has taken it. Only the top is corrected to
    // the row's place in the band; left edge, width and height stay as the base gave them.
    if (frozen_ && frozen_->band() > 0 && index.isValid() && index.row() < fixedRows_)
        rect.moveTop(frozen_->rowTop(index.row()));
    return rect;
}

QModelIndex FlexGrid::indexAt(const QPoint& pos) const {
    // The band covers scrolled rows, so it is asked first; the base class would answer with the
    // row hidden beneath it.
    if (frozen_ && frozen_->rowAtY(pos.y()) >= 0)
        return frozen_->indexAt(pos);
    return QTableView::indexAt(pos);
}

int FlexGrid::rowAt(int y) const {
    const int fixed = frozen_ ? frozen_->rowAtY(y) : -1;
    return fixed >= 0 ? fixed : QTableView::rowAt(y);
}

void FlexGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    QTableView::scrollTo(index, hint);
    if (!frozen_ || !index.isValid() || index.row() < fixedRows_)
        return;
    // A row that would stand under the fixed rows comes down below them.
    QScrollBar* down = verticalScrollBar();
    // Each step back moves the rows down, so the position is read anew every time. With a band of
    // 60 pixels and the row's top at 20, the bar steps back until the top is at 60 or more, or the
    // bar is at its minimum.
    while (frozen_->band() > 0 && rowViewportPosition(index.row()) < frozen_->band() && down->value() > down->minimum())
        down->setValue(down->value() - 1);
}

// Runs the change with auto scroll off, then puts back the earlier setting rather than plain true,
// so nested calls and grids that never auto scroll keep theirs.
void FlexGrid::inPlace(const std::function<void()>& change) {
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    change();
    setAutoScroll(scrolls);
}

void FlexGrid::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    if (frozen_)
        frozen_->follow();
}

void FlexGrid::updateGeometries() {
    QTableView::updateGeometries();
    if (frozen_)
        frozen_->follow();
}

void FlexGrid::setCellWidget(int row, int col, QWidget* widget) { setIndexWidget(cellIndex(row, col), widget); }

QWidget* FlexGrid::cellWidget(int row, int col) const { return indexWidget(cellIndex(row, col)); }

// Setting a null widget makes the view drop the cell's widget and delete it later, so pointers to
// it must not be kept.
void FlexGrid::removeCellWidget(int row, int col) { setIndexWidget(cellIndex(row, col), nullptr); }
