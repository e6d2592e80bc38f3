// The current cell, the selection and scrolling by rows and columns, and widgets shown
// over cells.
#include "platform/ui/flex_grid.h"
#include "platform/ui/flex_grid_model.h"

#include <QItemSelectionModel>

int FlexGrid::currentRow() const { return currentIndex().row(); }

int FlexGrid::currentColumn() const { return currentIndex().column(); }

void FlexGrid::setCurrentCell(int row, int col) { setCurrentIndex(cellIndex(row, col)); }

QList<QTableWidgetSelectionRange> FlexGrid::selectedRanges() const {
    QList<QTableWidgetSelectionRange> ranges;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        ranges.append({range.top(), range.left(), range.bottom(), range.right()});
    return ranges;
}

void FlexGrid::setRangeSelected(const QTableWidgetSelectionRange& range, bool select) {
    if (!cells_->isCell(range.topRow(), range.leftColumn()) || !cells_->isCell(range.bottomRow(), range.rightColumn()))
        return;
    selectionModel()->select(QItemSelection(cellIndex(range.topRow(), range.leftColumn()),
                                            cellIndex(range.bottomRow(), range.rightColumn())),
                             select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void FlexGrid::scrollToCell(int row, int col, ScrollHint hint) { scrollTo(cellIndex(row, col), hint); }

QRect FlexGrid::cellRect(int row, int col) const { return visualRect(cellIndex(row, col)); }

void FlexGrid::setCellWidget(int row, int col, QWidget* widget) { setIndexWidget(cellIndex(row, col), widget); }

QWidget* FlexGrid::cellWidget(int row, int col) const { return indexWidget(cellIndex(row, col)); }

void FlexGrid::removeCellWidget(int row, int col) { setIndexWidget(cellIndex(row, col), nullptr); }
