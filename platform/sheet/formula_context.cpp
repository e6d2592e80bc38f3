/*
 * Answers a calculation's reads of the book by sheet, row and column. Sheet numbers out of range
 * are turned away before sheetData, which indexes without a check. Area reads go through used,
 * which clips the area to the sheet's extent; forEachCell then probes each position of a small
 * range or takes the sorted keys of keysIn, and arrayOf collects what it visits.
 */
#include "platform/sheet/formula_context.h"

int FormulaContext::sheetIndex(const QString& name) const {
    for (size_t i = 0; i < sheets_.size(); ++i)
        if (sheets_[i]->name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return 0;
}

FormulaValue FormulaContext::cell(int sheet, int row, int col) const {
    if (sheet < 1 || sheet > int(sheets_.size()))
        return FormulaValue::ofError(FormulaError::Ref);
    return ValueOfCell(sheetData(sheet).value(row, col));
}

QString FormulaContext::formula(int sheet, int row, int col) const {
    return sheet >= 1 && sheet <= int(sheets_.size()) ? sheetData(sheet).cells.formula(SheetData::key(row, col))
                                                      : QString();
}

bool FormulaContext::rowHidden(int sheet, int row) const {
    return sheet >= 1 && sheet <= int(sheets_.size()) && sheetData(sheet).hiddenRows.contains(row);
}

CellRange FormulaContext::used(const FormulaArea& area) const {
    if (area.sheet < 1 || area.sheet > int(sheets_.size()))
        return {};
    // Bound by reference, so the extent found on the first call stays in extents_ and later calls
    // use it.
    auto& [lastRow, lastCol] = extents_[size_t(area.sheet) - 1];
    if (lastRow < 0)
        sheetData(area.sheet).usedExtent(&lastRow, &lastCol);
    // With a last row of 20, rows 5 to 1000 become 5 to 20, while rows 30 to 40 become 30 to 20
    // and so give the empty range.
    const CellRange r{area.range.row1, area.range.col1, std::min(area.range.row2, lastRow),
                      std::min(area.range.col2, lastCol)};
    return r.row1 <= r.row2 && r.col1 <= r.col2 ? r : CellRange{};
}

std::vector<quint64> FormulaContext::keysIn(const SheetData& s, const CellRange& range) const {
    std::vector<quint64> keys;
    s.cells.forEachFilledKey([&](quint64 key) {
        if (range.contains(SheetData::rowOf(key), SheetData::colOf(key)))
            keys.push_back(key);
    });
    // Column by column, as the small ranges are walked.
    std::sort(keys.begin(), keys.end(), [](quint64 a, quint64 b) {
        return std::make_pair(SheetData::colOf(a), SheetData::rowOf(a)) <
               std::make_pair(SheetData::colOf(b), SheetData::rowOf(b));
    });
    return keys;
}

FormulaArray FormulaContext::arrayOf(const FormulaArea& area) const {
    FormulaArray a;
    a.rows = area.range.rows();
    a.cols = area.range.cols();
    a.values.resize(size_t(a.rows) * size_t(a.cols));
    forEachCell(area, [&](int row, int col, const FormulaValue& v) {
        // Stored row by row: in the area B2:D5, C4 goes to (4 - 2) * 3 + (3 - 2) = 7. Positions
        // not visited keep the value resize gave them.
        a.values[size_t(row - area.range.row1) * size_t(a.cols) + size_t(col - area.range.col1)] = v;
    });
    return a;
}
