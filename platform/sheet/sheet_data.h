#pragma once

#include "platform/sheet/cell_store.h"
#include "platform/workbook/cell_address.h"
#include "platform/workbook/workbook_reader.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

// The selection of a sheet: one or more rectangles and the active cell, which lies in
// one of them.
struct SheetSelection {
    QList<CellRange> ranges = QList<CellRange>(1, CellRange{1, 1, 1, 1});
    int activeRow = 1;
    int activeCol = 1;
    friend bool operator==(const SheetSelection&, const SheetSelection&) = default;
};

// A sheet's protection, and the settings a workbook stored with it (its password's hash,
// what it still allows) as attributes, written back as read.
struct SheetProtection {
    bool on = false;
    QList<std::pair<QString, QString>> attributes;
    friend bool operator==(const SheetProtection&, const SheetProtection&) = default;
};

namespace SheetVisibility {
constexpr int Visible = 0;
constexpr int Hidden = 1;      // the user may show it again
constexpr int VeryHidden = 2;  // shown again by a program only
}  // namespace SheetVisibility

// A formula a workbook entered as an array over a block. The worksheet does not compute
// it: the block's cells keep the values the file stored, and the formula goes back to the
// file with them until one of its cells is edited.
struct ArrayFormula {
    CellRange range;
    QString formula;
    friend bool operator==(const ArrayFormula&, const ArrayFormula&) = default;
};

// A name a workbook defines, kept to be written back: its reference or formula as
// written ("'Data 1'!$A$2:$D$5", "0.96"), without "=".
struct DefinedBookName {
    QString name;
    QString reference;
    bool hidden = false;
    friend bool operator==(const DefinedBookName&, const DefinedBookName&) = default;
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
    CellRange printArea;       // empty: the used range prints
    CellRange printTitleRows;  // rows repeated on each printed page; empty for none
    CellRange printTitleCols;
    int visibility = SheetVisibility::Visible;
    SheetProtection protection;
    QMap<quint64, ArrayFormula> arrays;  // by the key of the block's first cell
    QList<CellRange> merges;             // blocks shown as one cell
    CellRange autoFilter;                // the block with a filter's buttons; empty for none
    int frozenRows = 0;                  // rows and columns kept in view at the top and left
    int frozenCols = 0;
    PageLayout pageLayout;  // as a workbook gave it, written back
    QColor tabColor;        // invalid for none
    bool gridlinesHidden = false;
    QList<DefinedBookName> names;  // the names of this sheet alone
    // What the file this sheet was read from holds that the worksheet does not keep
    // ("merged cells", "comments"), in words for the user.
    QStringList partsNotKept;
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
    // Merged blocks that overlap others are dropped: of those that overlap, the one that
    // starts first (top, then left) stays. Gives those dropped; a block of one cell
    // merges nothing and goes without a word.
    QList<CellRange> keepMergesApart();
};
