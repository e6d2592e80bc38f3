/*
 * Reads a cell of the grid's current row, guarding against a row outside the data rows.
 */
#include "ui/shared/note_source.h"

#include "platform/ui/flex_grid.h"

QString selectedRowText(const FlexGrid& grid, int col) {
    const int row = grid.currentRow();
    return row >= grid.fixedRows() && row < grid.rows() ? grid.text(row, col) : QString();
}
