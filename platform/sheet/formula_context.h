#pragma once

#include "platform/sheet/formula_value.h"
#include "platform/sheet/sheet_data.h"

#include <algorithm>
#include <memory>
#include <vector>

using SheetList = std::vector<std::unique_ptr<SheetData>>;

// The book as one calculation reads it: cell values by sheet, row and column, and the
// cell whose formula is being computed. Sheets, rows and columns count from 1.
class FormulaContext {
public:
    explicit FormulaContext(const SheetList& sheets) : sheets_(sheets), extents_(sheets.size(), {-1, -1}) {}

    // The cell being computed.
    int sheet = 1;
    int row = 1;
    int col = 1;

    // The sheet of that name (letter case ignored), 0 when none has it.
    int sheetIndex(const QString& name) const;
    FormulaValue cell(int sheet, int row, int col) const;
    // A cell's formula (the text after "="), empty for none; whether a row is hidden.
    QString formula(int sheet, int row, int col) const;
    bool rowHidden(int sheet, int row) const;

    // The part of an area that may hold values: within its sheet's last used row and
    // column; empty when no cell of the area does.
    CellRange used(const FormulaArea& area) const;

    // Calls each(row, col, value) for the cells of an area that hold a value or a
    // formula, column by column and down each column, sheet after sheet of a run.
    template <typename Each>
    void forEachCell(const FormulaArea& area, Each each) const;

    // The values of an area, empty cells included.
    FormulaArray arrayOf(const FormulaArea& area) const;

private:
    const SheetData& sheetData(int sheet) const { return *sheets_[size_t(sheet) - 1]; }
    std::vector<quint64> keysIn(const SheetData& s, const CellRange& range) const;

    const SheetList& sheets_;
    mutable std::vector<std::pair<int, int>> extents_;  // last used row and column, -1 before first asked
};

template <typename Each>
void FormulaContext::forEachCell(const FormulaArea& area, Each each) const {
    if (area.acrossSheets()) {
        for (int sheet = area.sheet; sheet <= area.lastSheet; ++sheet)
            forEachCell(FormulaArea{sheet, area.range}, each);
        return;
    }
    const CellRange r = used(area);
    if (r.isEmpty())
        return;
    const SheetData& s = sheetData(area.sheet);
    if (qint64(r.rows()) * r.cols() <= 2 * qint64(s.cells.size())) {
        for (int c = r.col1; c <= r.col2; ++c)
            for (int w = r.row1; w <= r.row2; ++w)
                if (const QVariant value = s.value(w, c); value.isValid() || s.cells.hasContent(SheetData::key(w, c)))
                    each(w, c, ValueOfCell(value));
        return;
    }
    for (quint64 key : keysIn(s, r))
        each(SheetData::rowOf(key), SheetData::colOf(key), ValueOfCell(s.cells.value(key)));
}
