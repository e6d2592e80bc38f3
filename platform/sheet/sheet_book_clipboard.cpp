// The book's clipboard edits (copy, cut, paste, the move of cut cells) and their undo.
#include "platform/sheet/formula_engine.h"
#include "platform/sheet/formula_refs.h"
#include "platform/sheet/sheet_book.h"
#include "platform/sheet/sheet_text.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <tuple>
#include <utility>

using CellAddress::MaxCol;
using CellAddress::MaxRow;

namespace {

// Steps Undo can take back; older ones are forgotten.
constexpr std::size_t MaxUndoSteps = 20;

// Puts a value and a formula into a cell; the cell's own format stays.
void PutContent(SheetData& s, quint64 key, const CellData& content) {
    // Value and formula are set one by one because the content still carries the format of the
    // cell it was taken from, and storing the whole cell would bring that format along.
    s.cells.setValue(key, content.value);
    s.cells.setFormula(key, content.formula);
}

}  // namespace

// Compares addresses only and counts from 1. It gives 0 for a sheet that is not in the book, so a
// kept pointer can be checked here before it is used.
int SheetBook::sheetNumber(const SheetData* sheet) const {
    for (int i = 1; i <= sheetCount(); ++i)
        if (sheets_[i - 1].get() == sheet)
            return i;
    return 0;
}

// Trims the first selected range to the filled part of the sheet, but never below one cell. With
// the last filled row at 12, a selection of all of column B gives B1:B12; on an empty sheet it
// gives B1 alone.
CellRange SheetBook::copiedRange() const {
    CellRange r = firstRange();
    int lastRow, lastCol;
    sheets_[active_ - 1]->usedExtent(&lastRow, &lastCol);
    r.row2 = std::min(r.row2, std::max(lastRow, r.row1));
    r.col2 = std::min(r.col2, std::max(lastCol, r.col1));
    return r;
}

QString SheetBook::copyText() const {
    const CellRange r = copiedRange();
    return EncodeTabText(copyToArray(active_, r.row1, r.col1, r.row2, r.col2));
}

QString SheetBook::copySelection() {
    const CellRange r = copiedRange();
    CopiedCells copied{r, {}};
    const SheetData& s = *sheets_[active_ - 1];
    // Only cells with content are kept, under their original keys. The empty ones are implied by
    // the range, which pasteCopy clears at the target before it writes.
    for (quint64 key : s.keysIn(r))
        if (const CellData c = s.cells.at(key); c.hasContent())
            copied.cells.append({key, c});
    copy_ = std::move(copied);
    return copyText();
}

bool SheetBook::pasteCopy() {
    if (!copy_)
        return false;
    const CellRange range = copy_->range;
    const CellRange at = firstRange();
    const CellRange to{at.row1, at.col1, at.row1 + range.rows() - 1, at.col1 + range.cols() - 1};
    if (to.row2 > MaxRow || to.col2 > MaxCol || !editable(active_, to))
        return false;
    // Must run before recording_ is set: it opens a new step only while the flag is false. From
    // then until the return, further recordBefore calls join this step.
    recordBefore(active_, to);
    const QScopedValueRollback<bool> recording(recording_, true);
    SheetData& target = *sheets_[active_ - 1];
    target.clearContents(to);
    // A copy of B2:C3 pasted at D5 gives rows = 3 and cols = 2, so the cell from row 3, column 3
    // lands in row 6, column 5.
    const int rows = to.row1 - range.row1, cols = to.col1 - range.col1;
    bool anyFormula = false;
    // Each pair is taken by value, so the changes below leave copy_ as it was and the same copy
    // can be pasted again elsewhere.
    for (auto [key, cell] : std::as_const(copy_->cells)) {
        if (!cell.formula.isEmpty()) {
            // Copied as a spreadsheet copies it: relative references move along, and the
            // value is computed anew where it lands.
            cell.formula = MoveFormula(cell.formula, rows, cols);
            cell.value = QVariant();
            anyFormula = true;
        }
        PutContent(target, SheetData::key(SheetData::rowOf(key) + rows, SheetData::colOf(key) + cols), cell);
    }
    if (anyFormula)
        formulas();
    edited(active_, to);
    setSelection(SheetSelection{{to}, to.row1, to.col1});
    return true;
}

void SheetBook::dropHistory() {
    undo_.clear();
    endCut();
}

// Without a pending cut nothing is emitted, so callers need not check first. The cut is reset
// before the signal, so a listener asking cutMark already gets sheet 0.
void SheetBook::endCut() {
    if (cut_) {
        cut_.reset();
        emit cutMarkChanged();
    }
}

std::pair<int, CellRange> SheetBook::cutMark() const {
    const int sheet = cut_ ? sheetNumber(cut_->sheet) : 0;
    return {sheet, sheet != 0 ? cut_->range : CellRange()};
}

// Keeps the sheet by pointer, not by number, so that undo finds it by its position at that time.
// With 20 steps held, a new one pushes out the oldest.
void SheetBook::beginUndoStep() {
    if (undo_.size() >= MaxUndoSteps)
        undo_.erase(undo_.begin());
    undo_.push_back({{}, sheets_[active_ - 1].get(), selection()});
}

// Needs an open step, since it appends to undo_.back(). Cells without content are not listed; undo
// empties them by clearing the whole range.
void SheetBook::remember(int sheet, const CellRange& range) {
    SheetData& s = *sheets_[sheet - 1];
    Before before{&s, range, {}};
    for (quint64 key : s.keysIn(range))
        if (const CellData c = s.cells.at(key); c.hasContent())
            before.cells.append({key, c});
    undo_.back().before.append(std::move(before));
}

// While writing_ is above zero nothing is recorded, and the earlier steps and a pending cut are
// dropped as well.
void SheetBook::recordBefore(int sheet, const CellRange& range) {
    if (writing_ > 0) {
        dropHistory();
        return;
    }
    if (!recording_)
        beginUndoStep();
    remember(sheet, range);
}

// The cells stay in place until pasteCut. On a refusal the text is already filled in and an
// earlier cut has ended, but no new one is pending.
bool SheetBook::cutSelection(QString* text) {
    const CellRange r = copiedRange();
    *text = EncodeTabText(copyToArray(active_, r.row1, r.col1, r.row2, r.col2));
    endCut();
    if (!editable(active_, r))
        return false;
    cut_ = PendingCut{sheets_[active_ - 1].get(), r};
    emit cutMarkChanged();
    return true;
}

bool SheetBook::pasteCut() {
    // The mark is returned by value, so from and range stay usable after endCut resets cut_.
    const auto [from, range] = cutMark();
    if (from == 0)
        return false;
    const CellRange at = firstRange();
    const CellRange to{at.row1, at.col1, at.row1 + range.rows() - 1, at.col1 + range.cols() - 1};
    if (to.row2 > MaxRow || to.col2 > MaxCol || !editable(active_, to) || !editable(from, range))
        return false;
    // Comes after the checks, so a refused paste leaves the cut pending for another try.
    endCut();
    // The cut cells, the cells written over and the formulas that follow make one step,
    // restored last to first: the source comes back last, over the target where they meet.
    beginUndoStep();
    const QScopedValueRollback<bool> recording(recording_, true);
    remember(from, range);
    remember(active_, to);

    SheetData& source = *sheets_[from - 1];
    SheetData& target = *sheets_[active_ - 1];
    QList<std::pair<quint64, CellData>> moving;
    for (quint64 key : source.keysIn(range))
        if (const CellData c = source.cells.at(key); c.hasContent())
            moving.append({key, c});
    // The two blocks may overlap, so the cells are gathered first and both blocks cleared before
    // anything is written. A1:A3 moved to A2 leaves A1 empty and fills A2:A4.
    source.clearContents(range);
    target.clearContents(to);
    // The formulas of the book follow the cells; the moved formulas keep naming the cells
    // they named, those they move with excepted.
    const BlockMove move{source.name, range, target.name, to.row1, to.col1};
    QList<std::tuple<int, int, int>> rewritten;
    rewriteFormulas(
        [&](const QString& f, const QString& own) { return MoveBlockInFormula(f, own, own, move); },
        [&](int sheet, int row, int col, const QString& before) {
            rewritten.append({sheet, row, col});
            SheetData& s = *sheets_[sheet - 1];
            // Only the earlier formula is handed over, so the rest of the cell is read from the
            // sheet and the old formula put back into that copy.
            CellData was = s.cells.at(SheetData::key(row, col));
            was.formula = before;
            undo_.back().before.append({&s, CellRange{row, col, row, col}, {{SheetData::key(row, col), was}}});
        });
    const int rows = to.row1 - range.row1, cols = to.col1 - range.col1;
    for (auto [key, cell] : moving) {
        // The moving cells were off the sheets during rewriteFormulas, so their formulas are
        // adjusted here, with the sheet they left and the sheet they land on.
        if (!cell.formula.isEmpty())
            cell.formula = MoveBlockInFormula(cell.formula, source.name, target.name, move);
        PutContent(target, SheetData::key(SheetData::rowOf(key) + rows, SheetData::colOf(key) + cols), cell);
    }
    if (std::any_of(moving.cbegin(), moving.cend(), [](const auto& c) { return !c.second.formula.isEmpty(); }))
        formulas();
    if (formulas_) {
        formulas_->invalidate();
        // These cells lie outside both blocks, which were empty during the rewriting, so the two
        // edited calls below do not cover them.
        for (const auto& [sheet, row, col] : std::as_const(rewritten))
            formulas_->changed(sheets_, sheet, {row, col, row, col});
    }
    edited(from, range);
    edited(active_, to);
    setSelection(SheetSelection{{to}, to.row1, to.col1});
    return true;
}

bool SheetBook::pasteText(const QString& text) {
    const QList<QVariantList> rows = DecodeTabText(text);
    if (rows.isEmpty())
        return false;
    qsizetype width = 1;
    for (const QVariantList& row : rows)
        width = std::max(width, row.size());
    const CellRange at = firstRange();
    const CellRange target{at.row1, at.col1, at.row1 + int(rows.size()) - 1, at.col1 + int(width) - 1};
    if (target.row2 > MaxRow || target.col2 > MaxCol || !editable(active_, target))
        return false;
    recordBefore(active_, target);
    const QScopedValueRollback<bool> recording(recording_, true);
    SheetData& s = *sheets_[active_ - 1];
    // Short rows are filled up with empty values to the longest one. Rows of 3 and 1 entries write
    // a block of 2 by 3, and its last two cells overwrite what was there.
    for (int i = 0; i < rows.size(); ++i)
        for (int j = 0; j < width; ++j)
            putCell(s, target.row1 + i, target.col1 + j, j < rows.at(i).size() ? rows.at(i).at(j) : QVariant());
    edited(active_, target);
    setSelection(SheetSelection{{target}, target.row1, target.col1});
    return true;
}

bool SheetBook::undo() {
    if (undo_.empty())
        return false;
    const UndoStep step = std::exchange(undo_.back(), {});
    undo_.pop_back();
    endCut();
    bool anyFormula = false;
    // Where blocks of one step share a cell, the earliest record is written last and wins: a cell
    // remembered as 1 and later as 2 returns to 1.
    for (auto b = step.before.crbegin(); b != step.before.crend(); ++b) {
        b->sheet->clearContents(b->range);
        for (const auto& [key, cell] : b->cells) {
            PutContent(*b->sheet, key, cell);
            anyFormula |= !cell.formula.isEmpty();
        }
    }
    if (anyFormula)
        formulas();
    // Not tied to anyFormula, since an undo may only remove formulas, as after a formula was
    // pasted into an empty cell.
    if (formulas_)
        formulas_->invalidate();
    // A second pass, so that the engine is told of changes only once every block is back in place.
    for (const Before& b : step.before) {
        const int sheet = sheetNumber(b.sheet);
        touch(sheet, b.range);
        if (formulas_)
            formulas_->changed(sheets_, sheet, b.range);
    }
    calculate();
    // The sheet comes first because the remembered selection was made on it.
    setActiveSheet(sheetNumber(step.activeSheet));
    setSelection(step.selection);
    return true;
}
