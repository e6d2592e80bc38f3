// The book's calculation: at once, or beside the windows through the runner.
#include "platform/sheet/formula_engine.h"
#include "platform/sheet/sheet_book.h"

#include <QScopeGuard>
#include <optional>

namespace {

// A book of this many formulas computes through the runner: its first calculation after
// an edit (which builds the record of which formulas read which cells) takes a while.
constexpr qsizetype FormulasComputedBeside = 10'000;

std::unique_ptr<FormulaEngine> EveryFormulaAnew(const BookFileParts& parts) {
    auto formulas = std::make_unique<FormulaEngine>();
    formulas->setBookNames(parts.names);
    formulas->setDateSystem(parts.date1904);
    formulas->loaded();
    formulas->markAll();
    return formulas;
}

// What a calculation reads of a sheet: the cells of a block, with the sheet's name, names
// and hidden rows; the whole sheet where the block holds every cell.
std::unique_ptr<SheetData> PartOf(const SheetData& s, const CellRange& block) {
    CellRange all;
    s.cells.forEachKey([&](quint64 key) {
        const int row = SheetData::rowOf(key), col = SheetData::colOf(key);
        all = all.isEmpty() ? CellRange{row, col, row, col}
                            : CellRange{std::min(all.row1, row), std::min(all.col1, col), std::max(all.row2, row),
                                        std::max(all.col2, col)};
    });
    if (!all.isEmpty() && !block.isEmpty() && block.contains(all.row1, all.col1) && block.contains(all.row2, all.col2))
        return std::make_unique<SheetData>(s);
    auto part = std::make_unique<SheetData>();
    part->name = s.name;
    part->names = s.names;
    part->hiddenRows = s.hiddenRows;
    if (!block.isEmpty() && !all.isEmpty())
        for (quint64 key : s.keysIn(block))
            part->cells.set(key, s.cells.at(key));
    return part;
}

}  // namespace

bool SheetBook::calculate() {
    QList<std::pair<int, CellRange>> computed;
    // An edit while a calculation runs beside is computed after it (computeBeside).
    if (!formulas_ || computingBeside_ || !compute(&computed))
        return false;
    for (const auto& [sheet, range] : std::as_const(computed))
        emit cellsChanged(sheet, range);
    emit recalculated();
    return true;
}

bool SheetBook::compute(QList<std::pair<int, CellRange>>* computed) {
    if (formulas_->idle())
        return false;
    qsizetype formulaCount = 0;
    for (const auto& s : sheets_)
        formulaCount += s->cells.formulas().size();
    if (runner_ && formulaCount >= FormulasComputedBeside)
        return computeBeside(computed);
    return formulas_->calculate(sheets_, computed);
}

bool SheetBook::computeBeside(QList<std::pair<int, CellRange>>* computed) {
    // The windows read the book meanwhile: the work gets a copy of what it reads of the
    // sheets (their cells' tables, the formulas' texts shared) and the book's formulas.
    std::optional<std::vector<CellRange>> read = formulas_->blocksRead();
    if (read && read->size() != sheets_.size())
        read.reset();
    std::vector<std::unique_ptr<SheetData>> copy;
    cellsCopiedBeside_ = 0;
    for (size_t i = 0; i < sheets_.size(); ++i) {
        copy.push_back(read ? PartOf(*sheets_[i], read->at(i)) : std::make_unique<SheetData>(*sheets_[i]));
        cellsCopiedBeside_ += copy.back()->cells.size();
    }
    // The book's edits meanwhile go to an engine that only hears them.
    std::unique_ptr<FormulaEngine> engine = std::exchange(formulas_, formulas_->listener());
    bool any = false;
    std::optional<bool> handed;  // whether the listener handed edits over; none where it could not
    computingBeside_ = true;
    {
        const auto ended = qScopeGuard([&] {
            computingBeside_ = false;
            // A cell edited meanwhile is computed next, with the formulas depending on it.
            // Where more changed (sheets or lines inserted or deleted, the book replaced),
            // the cells computed may have moved: every formula anew, as such an edit has it.
            if (formulas_)
                handed = formulas_->handOver(sheets_, *engine);
            if (handed)
                formulas_ = std::move(engine);
            else if (formulas_)
                formulas_ = EveryFormulaAnew(fileParts_);
        });
        runner_([&](const std::function<void()>& step) { any = engine->calculate(copy, computed, step); });
    }
    if (!handed) {
        computed->clear();
        return formulas_ && compute(computed);
    }
    // The values come back to the formulas that are still there.
    for (const auto& [sheet, range] : std::as_const(*computed)) {
        const CellStore& from = copy[size_t(sheet) - 1]->cells;
        CellStore& to = sheets_[size_t(sheet) - 1]->cells;
        for (auto it = from.formulas().cbegin(); it != from.formulas().cend(); ++it)
            if (range.contains(SheetData::rowOf(it.key()), SheetData::colOf(it.key())) &&
                to.formula(it.key()) == it.value())
                to.replaceValue(it.key(), from.value(it.key()));
    }
    QList<std::pair<int, CellRange>> after;
    if (*handed && compute(&after))
        computed->append(after);
    return any || !computed->isEmpty();
}

void SheetBook::recalc() {
    if (formulas_)
        formulas_->markAll();
    // The end of the calculation is signalled also when there was nothing to compute.
    if (!calculate())
        emit recalculated();
}
