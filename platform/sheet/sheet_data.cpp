#include "platform/sheet/sheet_data.h"

#include <algorithm>

void SheetData::usedExtent(int* lastRow, int* lastCol) const {
    int r = 0, c = 0;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        if (it.value().hasContent()) {
            r = std::max(r, rowOf(it.key()));
            c = std::max(c, colOf(it.key()));
        }
    *lastRow = r;
    *lastCol = c;
}

// Found the cheaper way round: by the range's positions, or by the stored cells.
QList<quint64> SheetData::keysIn(const CellRange& range) const {
    QList<quint64> keys;
    if (qint64(range.rows()) * range.cols() <= cells.size()) {
        for (int r = range.row1; r <= range.row2; ++r)
            for (int c = range.col1; c <= range.col2; ++c)
                if (cells.contains(key(r, c)))
                    keys.append(key(r, c));
    } else {
        for (auto it = cells.cbegin(); it != cells.cend(); ++it)
            if (range.contains(rowOf(it.key()), colOf(it.key())))
                keys.append(it.key());
    }
    return keys;
}

void SheetData::clearContents(const CellRange& range) {
    for (quint64 k : keysIn(range)) {
        CellData& c = cells[k];
        c.value = QVariant();
        c.formula.clear();
        if (c.isBlank())
            cells.remove(k);
    }
}
