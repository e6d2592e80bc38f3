#pragma once

#include "platform/workbook/cell_address.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>

// One cell as it is kept: its value (double, QString, bool or CellError; invalid for
// none), its formula (the text after "=", empty for none; the value is then the last one
// computed) and its own format (an index into the book's formats, or NoFormat when it
// follows its row, column or sheet).
constexpr int NoFormat = -1;

struct CellData {
    QVariant value;
    int format = NoFormat;
    QString formula;

    bool hasContent() const { return value.isValid() || !formula.isEmpty(); }
    bool isBlank() const { return !hasContent() && format == NoFormat; }
};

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
    QHash<quint64, CellData> cells;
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

    const CellData* cell(int row, int col) const {
        const auto it = cells.constFind(key(row, col));
        return it == cells.cend() ? nullptr : &it.value();
    }
    QVariant value(int row, int col) const {
        const CellData* c = cell(row, col);
        return c ? c->value : QVariant();
    }
    // The format that applies: the cell's own, else its row's, else its column's, else the sheet's.
    int formatAt(int row, int col) const {
        const CellData* c = cell(row, col);
        if (c && c->format != NoFormat)
            return c->format;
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
