// The editing operations of the book: clear, fill, insertion and deletion, sorting,
// find and replace.
#include "platform/sheet/block_shift.h"
#include "platform/sheet/cell_value.h"
#include "platform/sheet/date_origin.h"
#include "platform/sheet/formula_engine.h"
#include "platform/sheet/formula_refs.h"
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_number_format.h"
#include "platform/sheet/sheet_text.h"
#include "platform/ui/number_format.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <numeric>
#include <tuple>

using CellAddress::MaxCol;
using CellAddress::MaxRow;

namespace {

// The last row and column of any stored cell, formatted ones included.
void StoredExtent(const SheetData& s, int* lastRow, int* lastCol) {
    *lastRow = *lastCol = 0;
    s.cells.forEachKey([&](quint64 key) {
        *lastRow = std::max(*lastRow, SheetData::rowOf(key));
        *lastCol = std::max(*lastCol, SheetData::colOf(key));
    });
}

// Moves the keys of a row or column setting: on insertion those from `from` on move by
// n; on deletion those in [from, from + n) go and those after move back by n.
template <typename Map>
void ShiftMap(Map& map, int from, int n, bool insert, int max) {
    Map out;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        int k = it.key();
        if (k >= from) {
            if (insert)
                k += n;
            else if (k < from + n)
                continue;
            else
                k -= n;
        }
        if (k <= max)
            out.insert(k, it.value());
    }
    map = out;
}

void ShiftSet(QSet<int>& set, int from, int n, bool insert, int max) {
    QSet<int> out;
    for (int k : set) {
        if (k >= from) {
            if (insert)
                k += n;
            else if (k < from + n)
                continue;
            else
                k -= n;
        }
        if (k <= max)
            out.insert(k);
    }
    set = out;
}

// A block of whole lines, or one whose lines are inserted or deleted whole, after the
// lines [from, from + n) are inserted or deleted: empty once all its lines are gone.
void FollowLines(CellRange& area, bool rows, int from, int n, bool insert, int max) {
    if (area.isEmpty())
        return;
    int& a1 = rows ? area.row1 : area.col1;
    int& a2 = rows ? area.row2 : area.col2;
    if (insert) {
        if (a1 >= from)
            a1 = std::min(a1 + n, max);
        if (a2 >= from)
            a2 = std::min(a2 + n, max);
    } else {
        auto back = [&](int k) { return k < from ? k : (k < from + n ? from : k - n); };
        const int last = a2 < from + n && a2 >= from ? from - 1 : back(a2);
        a1 = back(a1);
        a2 = last;
        if (a2 < a1)
            area = CellRange();
    }
}

// Sort classes: numbers, texts, Booleans, errors, then empty cells.
int SortClass(const QVariant& v) {
    if (!v.isValid())
        return 4;
    if (v.typeId() == QMetaType::Bool)
        return 2;
    if (IsErrorValue(v))
        return 3;
    return IsNumberValue(v) ? 0 : 1;
}

int CompareValues(const QVariant& a, const QVariant& b) {
    const int ka = SortClass(a), kb = SortClass(b);
    if (ka != kb)
        return ka < kb ? -1 : 1;
    switch (ka) {
    case 0: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case 1: return a.toString().compare(b.toString(), Qt::CaseInsensitive);
    case 2: return int(a.toBool()) - int(b.toBool());
    case 3: return a.toString().compare(b.toString());
    default: return 0;
    }
}

// A formula cell is searched by its entry.
QString MatchText(const CellData& cell) {
    if (!cell.formula.isEmpty())
        return '=' + cell.formula;
    return cell.value.typeId() == QMetaType::QString ? cell.value.toString() : EntryText(cell.value);
}

bool Matches(const QString& text, const QString& what, const FindOptions& o) {
    const Qt::CaseSensitivity cs = o.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return o.wholeCell ? text.compare(what, cs) == 0 : text.contains(what, cs);
}

}  // namespace

bool SheetBook::clearSelection(int kind) {
    if (kind != ClearKind::All && kind != ClearKind::Formats && kind != ClearKind::Contents)
        return false;
    const QList<int> group = groupedSheets();
    const QList<CellRange> ranges = selection().ranges;
    if (kind != ClearKind::Formats)
        for (int sheet : group)
            for (const CellRange& range : ranges)
                if (!editable(sheet, range))
                    return false;
    const QScopedValueRollback<bool> recording(recording_);
    for (int sheet : group) {
        SheetData& s = *sheets_[sheet - 1];
        bool layout = false;
        for (const CellRange& range : ranges) {
            if (kind != ClearKind::Formats) {
                recordBefore(sheet, range);
                recording_ = true;
            }
            for (quint64 key : s.keysIn(range)) {
                CellData c = s.cells.at(key);
                if (kind != ClearKind::Formats) {
                    c.value = QVariant();
                    c.formula.clear();
                }
                if (kind != ClearKind::Contents)
                    c.format = NoFormat;
                if (c.isBlank())
                    s.cells.remove(key);
                else
                    s.cells.set(key, c);
            }
            if (kind != ClearKind::Contents) {
                if (range.wholeCols())
                    for (int c = range.col1; c <= range.col2; ++c)
                        layout |= s.colFormats.remove(c) > 0;
                if (range.wholeRows())
                    for (int r = range.row1; r <= range.row2; ++r)
                        layout |= s.rowFormats.remove(r) > 0;
                if (range.wholeRows() && range.wholeCols()) {
                    s.sheetFormat = 0;
                    layout = true;
                }
            }
            if (kind == ClearKind::Formats)
                touch(sheet, range);
            else
                edited(sheet, range);
        }
        if (layout)
            touchLayout(sheet);
    }
    return true;
}

namespace {

// Fills each range of a selection from its first row (down) or first column (right):
// value, formula and own format; put gets each target cell with its source's row and
// column. A range of whole columns (rows) is filled as far as the sheet holds cells, not
// to its end.
template <typename Put>
void FillRanges(const SheetData& s, const QList<CellRange>& ranges, bool down, Put put) {
    int lastRow, lastCol;
    StoredExtent(s, &lastRow, &lastCol);
    for (CellRange r : ranges) {
        if (down && r.row2 == MaxRow)
            r.row2 = std::max(r.row1, lastRow);
        if (!down && r.col2 == MaxCol)
            r.col2 = std::max(r.col1, lastCol);
        if (down) {
            for (int c = r.col1; c <= r.col2 && c <= std::max(lastCol, r.col1); ++c) {
                const CellData source = s.cells.at(SheetData::key(r.row1, c));
                for (int row = r.row1 + 1; row <= r.row2; ++row)
                    put(row, c, source, r.row1, c);
            }
        } else {
            for (int row = r.row1; row <= r.row2 && row <= std::max(lastRow, r.row1); ++row) {
                const CellData source = s.cells.at(SheetData::key(row, r.col1));
                for (int c = r.col1 + 1; c <= r.col2; ++c)
                    put(row, c, source, row, r.col1);
            }
        }
    }
}

}  // namespace

bool SheetBook::fillDown() { return fill(true); }

bool SheetBook::fillRight() { return fill(false); }

bool SheetBook::fill(bool down) {
    const QList<CellRange> ranges = selection().ranges;
    for (const CellRange& r : ranges) {
        const CellRange target = down ? CellRange{std::min(r.row1 + 1, r.row2), r.col1, r.row2, r.col2}
                                      : CellRange{r.row1, std::min(r.col1 + 1, r.col2), r.row2, r.col2};
        if (!r.wholeCols() && !r.wholeRows() && qint64(r.rows()) * r.cols() > 4'000'000)
            return false;
        if (!editable(active_, target))
            return false;
    }
    const QScopedValueRollback<bool> recording(recording_);
    for (const CellRange& r : ranges) {
        recordBefore(active_, r);
        recording_ = true;
    }
    SheetData& s = *sheets_[active_ - 1];
    QList<std::pair<quint64, CellData>> writes;
    FillRanges(s, ranges, down, [&](int row, int col, const CellData& source, int fromRow, int fromCol) {
        // A formula is copied as a spreadsheet copies it: its relative references move along.
        CellData cell = source;
        if (!cell.formula.isEmpty())
            cell.formula = MoveFormula(cell.formula, row - fromRow, col - fromCol);
        writes.append({SheetData::key(row, col), cell});
    });
    for (const auto& [key, cell] : writes) {
        if (cell.isBlank())
            s.cells.remove(key);
        else
            s.cells.set(key, cell);
    }
    for (const CellRange& r : ranges)
        edited(active_, r);
    return true;
}

bool SheetBook::insertCells(int kind) { return shiftSelection(kind, true); }

bool SheetBook::deleteCells(int kind) { return shiftSelection(kind, false); }

bool SheetBook::shiftSelection(int kind, bool insert) {
    QList<CellRange> ranges = selection().ranges;
    if (ranges.size() > 1 && kind != ShiftKind::Rows && kind != ShiftKind::Columns)
        return false;
    // Later ranges first, so that the earlier ones keep their places.
    std::sort(ranges.begin(), ranges.end(), [kind](const CellRange& a, const CellRange& b) {
        return kind == ShiftKind::Columns ? a.col1 > b.col1 : a.row1 > b.row1;
    });
    for (const CellRange& r : ranges)
        if (!shiftRange(active_, r, kind, insert))
            return false;
    return true;
}

bool SheetBook::insertRange(const CellRange& range, int kind) { return shiftRange(active_, range, kind, true); }

bool SheetBook::deleteRange(const CellRange& range, int kind) { return shiftRange(active_, range, kind, false); }

bool SheetBook::shiftRange(int sheet, const CellRange& range, int kind, bool insert) {
    if (!validSheet(sheet) || range.isEmpty() || kind < ShiftKind::Horizontal || kind > ShiftKind::Columns)
        return false;
    if (sheets_[sheet - 1]->protection.on) {
        // The whole rows or columns that would move, or the block.
        emit protectionRefused(sheet, kind == ShiftKind::Rows      ? CellRange{range.row1, 1, range.row2, MaxCol}
                                      : kind == ShiftKind::Columns ? CellRange{1, range.col1, MaxRow, range.col2}
                                                                   : range);
        return false;
    }
    dropHistory();
    if (kind == ShiftKind::Vertical && range.wholeRows())
        kind = ShiftKind::Rows;
    if (kind == ShiftKind::Horizontal && range.wholeCols())
        kind = ShiftKind::Columns;
    const bool rows = kind == ShiftKind::Rows || kind == ShiftKind::Vertical;
    const bool whole = kind == ShiftKind::Rows || kind == ShiftKind::Columns;
    const int from = rows ? range.row1 : range.col1;
    const int n = rows ? range.rows() : range.cols();
    const int max = rows ? MaxRow : MaxCol;

    SheetData& s = *sheets_[sheet - 1];
    CellStore moved;
    moved.reserve(s.cells.size());
    bool fallsOff = false;
    s.cells.forEach([&](quint64 key, const CellData& cell) {
        int r = SheetData::rowOf(key), c = SheetData::colOf(key);
        // Only cells across the range's other extent move when cells (not lines) shift.
        const bool across =
            whole || (rows ? (c >= range.col1 && c <= range.col2) : (r >= range.row1 && r <= range.row2));
        int& k = rows ? r : c;
        if (across && k >= from) {
            if (insert) {
                k += n;
            } else if (k < from + n) {
                return;
            } else {
                k -= n;
            }
        }
        if (k > max) {
            fallsOff |= cell.hasContent();  // a value would fall off the sheet's end
            return;
        }
        moved.set(SheetData::key(r, c), cell);
    });
    if (fallsOff)
        return false;
    s.cells = std::move(moved);
    // Every formula of the book follows the cells it refers to.
    const int across1 = rows ? range.col1 : range.row1;
    const int across2 = rows ? range.col2 : range.row2;
    LineShift shift{s.name, rows, from, insert ? n : -n, whole ? 1 : across1, whole ? 0 : across2, {}};
    for (const auto& each : sheets_)
        shift.sheets.append(each->name);
    const auto shifted = [&](const QString& f, const QString& own) { return ShiftFormula(f, own, shift); };
    rewriteFormulas(shifted);
    rewriteNames(shifted);
    // The blocks of the sheet move with their cells. An array formula's ends where the
    // shift cuts through it, as an edit of its cells does; merged cells and a filter's
    // block grow or shrink with the lines inserted or deleted inside them.
    const BlockShift blocks{rows, whole, from, insert ? n : -n, across1, across2, max};
    QMap<quint64, ArrayFormula> arrays;
    for (ArrayFormula a : std::as_const(s.arrays))
        if (const std::optional<CellRange> to = blocks.moved(a.range, false)) {
            a.range = *to;
            arrays.insert(SheetData::key(to->row1, to->col1), a);
        }
    s.arrays = std::move(arrays);
    QList<CellRange> merges;
    for (const CellRange& m : std::as_const(s.merges))
        if (const std::optional<CellRange> to = blocks.moved(m, true); to && to->rows() * to->cols() > 1)
            merges.append(*to);
    s.merges = std::move(merges);
    if (!s.autoFilter.isEmpty())
        s.autoFilter = blocks.moved(s.autoFilter, true).value_or(CellRange());
    if (whole) {
        if (rows) {
            ShiftMap(s.rowFormats, from, n, insert, max);
            ShiftMap(s.rowHeights, from, n, insert, max);
            ShiftSet(s.hiddenRows, from, n, insert, max);
        } else {
            ShiftMap(s.colFormats, from, n, insert, max);
            ShiftMap(s.colWidths, from, n, insert, max);
            ShiftSet(s.hiddenCols, from, n, insert, max);
        }
        // The print area and the lines printed on every page (names in a workbook) follow
        // the lines they cover.
        FollowLines(s.printArea, rows, from, n, insert, max);
        FollowLines(rows ? s.printTitleRows : s.printTitleCols, rows, from, n, insert, max);
    }
    touchLayout(sheet);
    computeAllAnew();
    return true;
}

bool SheetBook::sort(int row1, int col1, int row2, int col2, int key1, int key2, int key3) {
    if (!validSheet(active_) || row1 < 1 || col1 < 1 || row2 > MaxRow || col2 > MaxCol || row2 < row1 || col2 < col1)
        return false;
    CellRange range{row1, col1, row2, col2};
    SheetData& s = *sheets_[active_ - 1];
    // Whole columns sort as far as the sheet holds cells.
    int lastRow, lastCol;
    StoredExtent(s, &lastRow, &lastCol);
    range.row2 = std::min(range.row2, std::max(lastRow, range.row1));
    range.col2 = std::min(range.col2, std::max(lastCol, range.col1));
    QList<int> keys;
    for (int k : {key1, key2, key3}) {
        if (k == 0)
            continue;
        if (std::abs(k) > range.cols())
            return false;
        keys.append(k);
    }
    if (keys.isEmpty() || !editable(active_, range) || qint64(range.rows()) * range.cols() > 4'000'000)
        return false;
    recordBefore(active_, range);
    const QScopedValueRollback<bool> recording(recording_, true);

    QList<QList<CellData>> rows(range.rows(), QList<CellData>(range.cols()));
    for (quint64 key : s.keysIn(range)) {
        rows[SheetData::rowOf(key) - range.row1][SheetData::colOf(key) - range.col1] = s.cells.take(key);
    }
    // Each row with the row it came from.
    QList<int> order(range.rows());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int ia, int ib) {
        const QList<CellData>& a = rows.at(ia);
        const QList<CellData>& b = rows.at(ib);
        for (int k : keys) {
            const QVariant& x = a.at(std::abs(k) - 1).value;
            const QVariant& y = b.at(std::abs(k) - 1).value;
            // Empty cells stay last in either direction.
            if (!x.isValid() || !y.isValid()) {
                if (x.isValid() != y.isValid())
                    return x.isValid();
                continue;
            }
            const int c = CompareValues(x, y);
            if (c != 0)
                return k > 0 ? c < 0 : c > 0;
        }
        return false;
    });
    for (int i = 0; i < order.size(); ++i)
        for (int j = 0; j < range.cols(); ++j) {
            CellData c = rows.at(order.at(i)).at(j);
            if (c.isBlank())
                continue;
            // A formula moves with its row as a copy does.
            if (!c.formula.isEmpty())
                c.formula = MoveFormula(c.formula, i - order.at(i), 0);
            s.cells.set(SheetData::key(range.row1 + i, range.col1 + j), c);
        }
    edited(active_, range);
    return true;
}

bool SheetBook::find(const QString& what, const FindOptions& options, int* row, int* col) const {
    if (what.isEmpty())
        return false;
    const SheetData& s = *sheets_[active_ - 1];
    const DateOrigin origin(fileParts_.date1904);
    // Positions in search order: along rows, or down columns.
    auto order = [&](quint64 key) {
        const qint64 r = SheetData::rowOf(key), c = SheetData::colOf(key);
        return options.byColumns ? c * (MaxRow + 1) + r : r * (MaxCol + 1) + c;
    };
    const qint64 start = options.byColumns ? qint64(*col) * (MaxRow + 1) + *row : qint64(*row) * (MaxCol + 1) + *col;
    qint64 bestAfter = -1, bestFirst = -1;
    quint64 keyAfter = 0, keyFirst = 0;
    s.cells.forEach([&](quint64 key, const CellData& cell) {
        if (!cell.hasContent())
            return;
        const QString shown =
            cell.formula.isEmpty()
                ? DisplayText(cell.value,
                              formats_.at(s.formatAt(SheetData::rowOf(key), SheetData::colOf(key))).numberFormat)
                : MatchText(cell);
        if (!Matches(shown, what, options))
            return;
        const qint64 o = order(key);
        if (o > start && (bestAfter < 0 || o < bestAfter)) {
            bestAfter = o;
            keyAfter = key;
        }
        if (bestFirst < 0 || o < bestFirst) {
            bestFirst = o;
            keyFirst = key;
        }
    });
    if (bestFirst < 0)
        return false;
    const quint64 key = bestAfter >= 0 ? keyAfter : keyFirst;
    *row = SheetData::rowOf(key);
    *col = SheetData::colOf(key);
    return true;
}

bool SheetBook::replaceIn(int row, int col, const QString& what, const QString& with, const FindOptions& options) {
    const std::optional<CellData> cell = sheets_[active_ - 1]->cell(row, col);
    if (!cell || !cell->hasContent() || what.isEmpty())
        return false;
    const QVariant v = cell->value;
    const bool isFormula = !cell->formula.isEmpty();
    const QString text = MatchText(*cell);
    if (!Matches(text, what, options))
        return false;
    QString replaced = text;
    if (options.wholeCell)
        replaced = with;
    else
        replaced.replace(what, with, options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
    // A formula is entered anew; a text stays a text (codes keep their leading zeros);
    // other values read the result anew.
    if (isFormula)
        return setEntry(row, col, replaced);
    const QVariant result = v.typeId() == QMetaType::QString ? QVariant(replaced) : ParseEntry(replaced);
    return setValue(row, col, result);
}

int SheetBook::replaceAll(const QString& what, const QString& with, const FindOptions& options) {
    if (what.isEmpty())
        return 0;
    const SheetSelection& sel = selection();
    QList<CellRange> scope = sel.ranges;
    if (scope.size() == 1 && scope.first().rows() == 1 && scope.first().cols() == 1)
        scope = {CellRange{1, 1, MaxRow, MaxCol}};
    const SheetData& s = *sheets_[active_ - 1];
    QList<quint64> keys;
    for (const CellRange& r : scope)
        keys += s.keysIn(r);
    // Every replacement made is one step for Undo.
    beginUndoStep();
    const QScopedValueRollback<bool> recording(recording_, true);
    int count = 0;
    for (quint64 key : keys)
        count += replaceIn(SheetData::rowOf(key), SheetData::colOf(key), what, with, options) ? 1 : 0;
    if (count == 0)
        undo_.pop_back();
    return count;
}
