#pragma once

#include "platform/ui/print_table.h"

class FlexGrid;

// A grid as it now stands, read for printing: the rows and columns that show, in the
// order they show, each cell's shown text, alignment and looks (the fixed cells in the
// fixed colours), and its fixed rows as the heading rows.
class FlexGridPrintTable : public PrintTable {
public:
    // labelColumns name a row; none given, the grid's fixed columns that show name it,
    // else its first printed column.
    explicit FlexGridPrintTable(const FlexGrid& grid, QList<int> labelColumns = {});

    int rowCount() const override;
    bool rowPrinted(int row) const override;
    QList<int> columns() const override;
    int headingRows() const override;
    QList<int> labelColumns() const override;
    QString text(int row, int col) const override;
    Qt::Alignment alignment(int row, int col) const override;
    Look look(int row, int col) const override;
    QRect span(int row, int col) const override;
    double widthHint(int col) const override;
    QColor lineColor() const override;

private:
    const FlexGrid& grid_;
    QList<int> labels_;
};
