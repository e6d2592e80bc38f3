// The book's calculation: at once, or beside the windows through the runner.
#include "platform/sheet/formula_engine.h"
#include "platform/sheet/sheet_book.h"

#include <QScopeGuard>
#include <array>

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
    // The windows read the book meanwhile: the work gets a copy of the sheets (their
    // cells' tables copied, the formulas' texts shared) and the book's formulas.
    std::vector<std::unique_ptr<SheetData>> copy;
    for (const auto& s : sheets_)
        copy.push_back(std::make_unique<SheetData>(*s));
    std::unique_ptr<FormulaEngine> engine = std::move(formulas_);
    bool changedMeanwhile = false;
    const auto heard = [&changedMeanwhile] { changedMeanwhile = true; };
    const std::array<QMetaObject::Connection, 3> listening = {connect(this, &SheetBook::cellsChanged, heard),
                                                              connect(this, &SheetBook::layoutChanged, heard),
                                                              connect(this, &SheetBook::sheetsChanged, heard)};
    bool any = false;
    computingBeside_ = true;
    {
        const auto ended = qScopeGuard([&] {
            computingBeside_ = false;
            for (const QMetaObject::Connection& c : listening)
                disconnect(c);
            // What was computed is of cells that have changed since: every formula anew.
            formulas_ = changedMeanwhile ? EveryFormulaAnew(fileParts_) : std::move(engine);
        });
        runner_([&](const std::function<void()>& step) { any = engine->calculate(copy, computed, step); });
    }
    if (changedMeanwhile) {
        computed->clear();
        return compute(computed);
    }
    if (!any)
        return false;
    for (const auto& [sheet, range] : std::as_const(*computed)) {
        const CellStore& from = copy[size_t(sheet) - 1]->cells;
        CellStore& to = sheets_[size_t(sheet) - 1]->cells;
        for (auto it = from.formulas().cbegin(); it != from.formulas().cend(); ++it)
            if (range.contains(SheetData::rowOf(it.key()), SheetData::colOf(it.key())))
                to.replaceValue(it.key(), from.value(it.key()));
    }
    return true;
}

void SheetBook::recalc() {
    if (formulas_)
        formulas_->markAll();
    // The end of the calculation is signalled also when there was nothing to compute.
    if (!calculate())
        emit recalculated();
}
