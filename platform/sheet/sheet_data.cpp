#include "platform/sheet/sheet_data.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <vector>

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

QList<CellRange> SheetData::keepMergesApart() {
    merges.removeIf([](const CellRange& m) { return m.isEmpty() || (m.rows() == 1 && m.cols() == 1); });
    std::vector<qsizetype> order(size_t(merges.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return std::pair(merges[a].row1, merges[a].col1) < std::pair(merges[b].row1, merges[b].col1);
    });
    // The blocks kept that reach down to the row of the block looked at all hold that row,
    // so they lie side by side: by their first column, with their last.
    std::map<int, int> across;
    std::multimap<int, int> endingAt;  // last row -> first column of the blocks in across
    std::vector<bool> kept(order.size(), false);
    for (qsizetype i : order) {
        const CellRange& m = merges[i];
        while (!endingAt.empty() && endingAt.begin()->first < m.row1) {
            across.erase(endingAt.begin()->second);
            endingAt.erase(endingAt.begin());
        }
        // The block kept that starts last at or before this one's last column is the one
        // that may reach into it.
        const auto right = across.upper_bound(m.col2);
        if (right != across.begin() && std::prev(right)->second >= m.col1)
            continue;
        across.emplace(m.col1, m.col2);
        endingAt.emplace(m.row2, m.col1);
        kept[size_t(i)] = true;
    }
    QList<CellRange> stay, dropped;
    for (qsizetype i = 0; i < merges.size(); ++i)
        (kept[size_t(i)] ? stay : dropped).append(merges[i]);
    merges = std::move(stay);
    return dropped;
}
