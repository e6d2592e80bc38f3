/*
 * Presents a grid to printing as a table, reading rows, columns, texts and looks from the grid at
 * each call. It keeps only a reference, so the grid must outlive it, and a change made between
 * calls shows in the next one.
 */
#include "platform/ui/flex_grid_print_table.h"

#include "platform/ui/flex_grid.h"

FlexGridPrintTable::FlexGridPrintTable(const FlexGrid& grid, QList<int> labelColumns)
    : grid_(grid), labels_(std::move(labelColumns)) {}

int FlexGridPrintTable::rowCount() const { return grid_.rows(); }

bool FlexGridPrintTable::rowPrinted(int row) const { return !grid_.isRowHidden(row) && grid_.rowHeight(row) > 0; }

// Walks the places on screen, so moved columns print in the order shown, but the list holds the
// grid's own column numbers.
QList<int> FlexGridPrintTable::columns() const {
    QList<int> shown;
    for (int p = 0; p < grid_.cols(); ++p) {
        const int c = grid_.colAtPosition(p);
        if (!grid_.isColumnHidden(c) && grid_.colWidth(c) > 0)
            shown << c;
    }
    return shown;
}

int FlexGridPrintTable::headingRows() const { return grid_.fixedRows(); }

QList<int> FlexGridPrintTable::labelColumns() const {
    const QList<int> printed = columns();
    QList<int> labels;
    for (int c : labels_)
        if (printed.contains(c))
            labels << c;
    // Columns asked for by the caller settle it, even if none is printed: {2, 5} with 5 hidden
    // gives {2}. Without a request, the printed fixed columns serve, or failing those the first
    // printed column.
    if (!labels_.isEmpty())
        return labels;
    for (int c : printed)
        if (c < grid_.fixedCols())
            labels << c;
    if (labels.isEmpty() && !printed.isEmpty())
        labels << printed.first();
    return labels;
}

QString FlexGridPrintTable::text(int row, int col) const { return grid_.text(row, col); }

Qt::Alignment FlexGridPrintTable::alignment(int row, int col) const {
    const QVariant align = grid_.model()->index(row, col).data(Qt::TextAlignmentRole);
    if (!align.isValid())
        return FlexGrid::qtAlignment(grid_.colAlignment(col));
    // The role may hold a Qt::Alignment or a plain integer, and each needs its own way of reading.
    return align.metaType() == QMetaType::fromType<Qt::Alignment>() ? align.value<Qt::Alignment>()
                                                                    : Qt::Alignment(align.toInt());
}

PrintTable::Look FlexGridPrintTable::look(int row, int col) const {
    Look look;
    const bool fixed = grid_.isFixedCell(row, col);
    look.back = grid_.cellBackColor(row, col);
    // The grid's fixed colour fills in only where the cell has none; other cells keep an invalid
    // colour, meaning none set.
    if (!look.back.isValid() && fixed)
        look.back = grid_.backColorFixed();
    look.fore = grid_.cellForeColor(row, col);
    if (!look.fore.isValid() && fixed)
        look.fore = grid_.foreColorFixed();
    const QFont font = grid_.cellFont(row, col);
    look.bold = font.bold();
    look.italic = font.italic();
    look.underline = font.underline();
    return look;
}

QRect FlexGridPrintTable::span(int row, int col) const { return grid_.mergedRange(row, col); }

double FlexGridPrintTable::widthHint(int col) const { return grid_.colWidth(col); }

QColor FlexGridPrintTable::lineColor() const { return grid_.gridColor(); }
