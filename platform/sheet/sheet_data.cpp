#include "platform/sheet/sheet_data.h"

#include <algorithm>

void SheetData::usedExtent(int* lastRow, int* lastCol) const {
    int r = 0, c = 0;
    cells.forEachFilledKey([&](quint64 k) {
        r = std::max(r, rowOf(k));
        c = std::max(c, colOf(k));
    });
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
        cells.forEachKey([&](quint64 k) {
            if (range.contains(rowOf(k), colOf(k)))
                keys.append(k);
        });
    }
    return keys;
}

void SheetData::clearContents(const CellRange& range) {
    for (quint64 k : keysIn(range)) {
        if (cells.format(k) == NoFormat) {
            cells.remove(k);
        } else {
            cells.setValue(k, QVariant());
            cells.setFormula(k, QString());
        }
    }
}
