#pragma once

#include "platform/sheet/formula_dependencies.h"

#include <unordered_map>

// The formulas that read single cells, by the cell they read. Most formulas read single
// cells, and this record of them is made many times faster, and smaller, than the
// formula library's record of areas read, which keeps the others. Cells and formulas go
// by their key: the sheet above bit 40, the cell's SheetData::key below.
class SingleCellReaders {
public:
    static quint64 keyOf(int sheet, int row, int col) { return (quint64(sheet) << 40) | SheetData::key(row, col); }
    static BookCell cellOf(quint64 key);

    void reserve(size_t links) { readers_.reserve(links); }
    void add(quint64 cell, quint64 formula) { readers_.emplace(cell, formula); }
    void remove(quint64 cell, quint64 formula);
    // Calls each(formula) for every formula that reads a cell of an area of one sheet.
    void forEachReaderIn(int sheet, const CellRange& area, const std::function<void(quint64)>& each) const;

private:
    std::unordered_multimap<quint64, quint64> readers_;
};
