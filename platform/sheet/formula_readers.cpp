#include "platform/sheet/formula_readers.h"

BookCell SingleCellReaders::cellOf(quint64 key) {
    const quint64 cell = key & ((quint64(1) << 40) - 1);
    return {int(key >> 40), SheetData::rowOf(cell), SheetData::colOf(cell)};
}

void SingleCellReaders::remove(quint64 cell, quint64 formula) {
    auto [it, end] = readers_.equal_range(cell);
    for (; it != end; ++it)
        if (it->second == formula) {
            readers_.erase(it);
            return;
        }
}

void SingleCellReaders::forEachReaderIn(int sheet, const CellRange& area,
                                        const std::function<void(quint64)>& each) const {
    // A large area (a column cleared, the whole sheet) is found by looking at every cell
    // read instead of every cell of the area.
    if (qint64(area.rows()) * area.cols() > qint64(readers_.size())) {
        for (const auto& [cell, formula] : readers_) {
            const BookCell c = cellOf(cell);
            if (c.sheet == sheet && area.contains(c.row, c.col))
                each(formula);
        }
        return;
    }
    for (int row = area.row1; row <= area.row2; ++row)
        for (int col = area.col1; col <= area.col2; ++col) {
            auto [it, end] = readers_.equal_range(keyOf(sheet, row, col));
            for (; it != end; ++it)
                each(it->second);
        }
}
