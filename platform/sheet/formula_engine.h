#pragma once

#include "platform/sheet/formula_context.h"

#include <QHash>
#include <QList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The book's formulas computed: libixion follows which formulas read which cells (the
// order of calculation and the circles), the worksheet's own parser and function library
// compute each formula over the book's cells. Sheets count from 1.
//
// A formula is computed when it is new or changed, when a cell it depends on changed, on
// markAll(), and at every calculation when it calls TODAY or NOW; the others keep the
// value they hold (a workbook's stored values among them). A formula that cannot be read
// or names a function not computed gives "#NAME?", a circular reference "Err:522", a
// reference to deleted cells "#REF!", as a spreadsheet shows them; no formula stops the
// calculation of the others.
class FormulaEngine {
public:
    FormulaEngine();
    ~FormulaEngine();

    // The sheets changed beyond single cells (sheets inserted, deleted or renamed, lines
    // moved): the model is built anew before the next calculation.
    void invalidate();
    // A book taken from a file: as invalidate(), and formulas without a value are computed.
    void loaded();
    // Cells whose content changed: the formulas among them and those depending on them
    // are computed at the next calculation.
    void changed(const SheetList& sheets, int sheet, const CellRange& range);
    // Every formula is computed at the next calculation.
    void markAll();
    // Nothing is pending: a calculation would compute no formula.
    bool idle() const;
    // What the next calculation may read of each sheet: by sheet, a block holding every
    // cell a formula reads and every formula's own (empty for none of the sheet); none
    // when it may read anything (the model is still to be built, or a formula makes its
    // references while it is computed).
    std::optional<std::vector<CellRange>> blocksRead() const;
    // Computes what is pending and puts the results into the sheets' cells; *computed
    // gets, per sheet, a range holding the cells computed. False when none was computed.
    // step, when given, is called every so many formulas along the way.
    bool calculate(SheetList& sheets, QList<std::pair<int, CellRange>>* computed,
                   const std::function<void()>& step = {});
    // An engine that only hears a book's edits while this one computes beside the windows,
    // and hands them to it afterwards: the cells changed, which that engine computes next
    // (true when there are any). It starts with this one's names and date system. None
    // when it heard more (the model to be built anew, every formula computed anew, other
    // names or another date system), which that engine cannot take.
    std::unique_ptr<FormulaEngine> listener() const;
    std::optional<bool> handOver(const SheetList& sheets, FormulaEngine& to) const;
    // The names of the whole book, which its formulas read as what they stand for (each
    // sheet's own names come with it); the model is built anew with them.
    void setBookNames(const QList<DefinedBookName>& names);
    // The book's date system: its formulas count dates from 1904 (else from 1900), as the
    // book shows them.
    void setDateSystem(bool date1904);

private:
    struct Model;

    void build(const SheetList& sheets);
    bool calculatePending(SheetList& sheets, QList<std::pair<int, CellRange>>* computed);

    std::unique_ptr<Model> model_;  // null until built, and after invalidate()
    QList<std::pair<int, CellRange>> pending_;
    bool all_ = false;
    bool uncomputed_ = false;
    bool listening_ = false;             // made a listener (an engine put in its place is none)
    bool invalidated_ = false;           // since it was made a listener
    QHash<QString, QString> bookNames_;  // by the name in capitals
    bool date1904_ = false;
    const std::function<void()>* step_ = nullptr;  // the calculation's, while one runs
};
