#pragma once

#include "platform/sheet/cell_store.h"
#include "platform/workbook/cell_address.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>

// The selection of a sheet: one or more rectangles and the active cell, which lies in
// one of them.
struct SheetSelection {
    QList<CellRange> ranges = QList<CellRange>(1, CellRange{1, 1, 1, 1});
    int activeRow = 1;
    int activeCol = 1;
    friend bool operator==(const SheetSelection&, const SheetSelection&) = default;
};

// Width of a column in 1/256 of a character, height of a row in twips.
constexpr int StandardColWidth = 2158;  // 8.43 characters
constexpr int StandardRowHeight = 255;  // 12.75 points

// A sheet: sparse cells keyed by position, the settings of rows and columns that differ
// from the sheet's defaults, and its view and print settings.
struct SheetData {
    QString name;
    CellStore cells;
    int sheetFormat = 0;        // format of cells with no row, column or own format
    QMap<int, int> colFormats;  // column -> format
    QMap<int, int> rowFormats;  // row -> format
    QMap<int, int> colWidths;   // column -> width
    QMap<int, int> rowHeights;  // row -> height
    QSet<int> hiddenCols;
    QSet<int> hiddenRows;
    int defaultColWidth = StandardColWidth;
    int defaultRowHeight = StandardRowHeight;
    CellRange printArea;  // empty: the used range prints
    int viewScale = 100;  // per cent
    SheetSelection selection;
    bool selected = false;  // grouped with the active sheet

    static quint64 key(int row, int col) { return (quint64(row) << 16) | quint64(col); }
    static int rowOf(quint64 key) { return int(key >> 16); }
    static int colOf(quint64 key) { return int(key & 0xFFFF); }

    std::optional<CellData> cell(int row, int col) const { return cells.cell(key(row, col)); }
    QVariant value(int row, int col) const { return cells.value(key(row, col)); }
    // The format that applies: the cell's own, else its row's, else its column's, else the sheet's.
    int formatAt(int row, int col) const {
        if (const int own = cells.format(key(row, col)); own != NoFormat)
            return own;
        const auto r = rowFormats.constFind(row);
        if (r != rowFormats.cend())
            return r.value();
        const auto k = colFormats.constFind(col);
        return k != colFormats.cend() ? k.value() : sheetFormat;
    }
    int colWidth(int col) const { return colWidths.value(col, defaultColWidth); }
    int rowHeight(int row) const { return rowHeights.value(row, defaultRowHeight); }

    // The last row and column holding a value or a formula, 0 and 0 when none does.
    void usedExtent(int* lastRow, int* lastCol) const;
    // The keys of the stored cells inside a range.
    QList<quint64> keysIn(const CellRange& range) const;
    // Empties the values and formulas of a range; the cells' own formats stay.
    void clearContents(const CellRange& range);
};
