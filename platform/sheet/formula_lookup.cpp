// VLOOKUP, HLOOKUP, LOOKUP, INDEX, MATCH, CHOOSE.
#include "platform/sheet/formula_criteria.h"
#include "platform/sheet/formula_functions.h"
#include "platform/sheet/formula_numbers.h"

// Named, so that the names below stay apart from other files compiled with this one.
namespace LookupLibrary {
namespace {

// A reference or an array looked through by position from 0; across (true) swaps rows
// and columns, so that HLOOKUP reads as VLOOKUP. A reference across a run of sheets is
// no table: #VALUE!.
class Table {
public:
    Table(const FormulaOperand& operand, const FormulaContext& cx, bool across = false) : cx_(cx), across_(across) {
        if (const FormulaArea* a = std::get_if<FormulaArea>(&operand)) {
            if (a->acrossSheets())
                Fail(FormulaError::Value);
            area_ = *a;
            rows_ = a->range.rows();
            cols_ = a->range.cols();
            const CellRange used = cx.used(*a);
            usedRows_ = used.isEmpty() ? 0 : used.row2 - a->range.row1 + 1;
            usedCols_ = used.isEmpty() ? 0 : used.col2 - a->range.col1 + 1;
        } else {
            if (const FormulaArray* array = std::get_if<FormulaArray>(&operand)) {
                array_ = *array;
            } else {
                const FormulaValue& v = std::get<FormulaValue>(operand);
                if (v.isError())
                    throw FormulaFailure{v};
                array_.rows = array_.cols = 1;
                array_.values.push_back(v);
            }
            rows_ = usedRows_ = array_.rows;
            cols_ = usedCols_ = array_.cols;
        }
        if (across_) {
            std::swap(rows_, cols_);
            std::swap(usedRows_, usedCols_);
        }
    }

    bool isArea() const { return area_.sheet > 0; }
    const FormulaArea& area() const { return area_; }
    int rows() const { return rows_; }
    int cols() const { return cols_; }
    // Rows beyond these hold no value.
    int usedRows() const { return usedRows_; }
    FormulaValue at(int r, int c) const {
        if (across_)
            std::swap(r, c);
        if (isArea())
            return cx_.cell(area_.sheet, area_.range.row1 + r, area_.range.col1 + c);
        return array_.at(r, c);
    }

private:
    const FormulaContext& cx_;
    bool across_;
    FormulaArea area_;
    FormulaArray array_;
    int rows_ = 0;
    int cols_ = 0;
    int usedRows_ = 0;
    int usedCols_ = 0;
};

// The value looked up: an error is the function's, an empty one finds nothing.
FormulaValue LookupValue(const FormulaArgs& a) {
    const FormulaValue v = a.value(0);
    if (v.isError())
        throw FormulaFailure{v};
    if (v.isEmpty())
        Fail(FormulaError::NotAvailable);
    return v;
}

// The first row of column col whose value equals what is looked up (a text with
// wildcards as a pattern, letter case ignored); -1 when none does.
int ExactRow(const Table& t, int col, const FormulaValue& what) {
    const bool pattern = what.isText() && HasWildcards(what.text);
    const QRegularExpression re = pattern ? WildcardPattern(what.text) : QRegularExpression();
    for (int r = 0; r < t.usedRows(); ++r) {
        const FormulaValue v = t.at(r, col);
        if (v.kind != what.kind)
            continue;
        if (what.isNumber() || what.isBool() ? ApproxEqual(v.number, what.number)
            : pattern                        ? re.match(v.text).hasMatch()
                                             : v.text.compare(what.text, Qt::CaseInsensitive) == 0)
            return r;
    }
    return -1;
}

// In a column sorted ascending (descending: order -1), the last row whose value of the
// same kind is at most (at least) what is looked up, up to the first one beyond it;
// -1 when none is.
int SortedRow(const Table& t, int col, const FormulaValue& what, int order) {
    int found = -1;
    for (int r = 0; r < t.usedRows(); ++r) {
        const FormulaValue v = t.at(r, col);
        if (v.kind != what.kind)
            continue;
        if (CompareValues(v, what) * order > 0)
            break;
        found = r;
    }
    return found;
}

FormulaOperand Lookup(const FormulaArgs& a, bool across) {
    const FormulaValue what = LookupValue(a);
    const Table t(a.rangeOperand(1), a.context(), across);
    const double col = a.integer(2);
    if (col < 1)
        Fail(FormulaError::Value);
    if (col > t.cols())
        Fail(FormulaError::Ref);
    const bool sorted = a.truth(3, true);
    const int r = sorted ? SortedRow(t, 0, what, 1) : ExactRow(t, 0, what);
    if (r < 0)
        Fail(FormulaError::NotAvailable);
    return t.at(r, int(col) - 1);
}

FormulaOperand VLookup(const FormulaArgs& a) { return Lookup(a, false); }
FormulaOperand HLookup(const FormulaArgs& a) { return Lookup(a, true); }

// In a sorted row or column (the first row of a table wider than high, else its first
// column), the last value at most the one looked up; the value at that place in the
// result: a row or column of its own, or the table's last row or column. A result
// reference shorter than the one looked through goes on beyond its end, as in a
// spreadsheet.
FormulaOperand LookupSorted(const FormulaArgs& a) {
    const FormulaValue what = LookupValue(a);
    const FormulaOperand range = a.rangeOperand(1);
    const Table asGiven(range, a.context());
    const bool across = asGiven.cols() > asGiven.rows();
    const Table t(range, a.context(), across);
    // The result range is read before the search: one that is no table is #VALUE!, found or not.
    const std::optional<Table> given =
        a.count() < 3 ? std::nullopt : std::optional<Table>(std::in_place, a.rangeOperand(2), a.context());
    const int r = SortedRow(t, 0, what, 1);
    if (r < 0)
        Fail(FormulaError::NotAvailable);
    if (!given)
        return t.at(r, t.cols() - 1);
    const Table& result = *given;
    const bool resultAcross = result.rows() == 1 && result.cols() > 1;
    if (r < (resultAcross ? result.cols() : result.rows()))
        return resultAcross ? result.at(0, r) : result.at(r, 0);
    if (!result.isArea())
        Fail(FormulaError::NotAvailable);
    const CellRange& start = result.area().range;
    const int row = resultAcross ? start.row1 : start.row1 + r, col = resultAcross ? start.col1 + r : start.col1;
    if (row > CellAddress::MaxRow || col > CellAddress::MaxCol)
        Fail(FormulaError::NotAvailable);
    return a.context().cell(result.area().sheet, row, col);
}

// The position in a row or column: 0 exact, 1 sorted ascending, -1 sorted descending.
FormulaOperand Match(const FormulaArgs& a) {
    const FormulaValue what = LookupValue(a);
    const FormulaOperand range = a.rangeOperand(1);
    const Table asGiven(range, a.context());
    if (asGiven.rows() > 1 && asGiven.cols() > 1)
        Fail(FormulaError::NotAvailable);
    const Table t(range, a.context(), asGiven.rows() == 1 && asGiven.cols() > 1);
    const double type = a.number(2, 1);
    const int r = type == 0 ? ExactRow(t, 0, what) : SortedRow(t, 0, what, type > 0 ? 1 : -1);
    if (r < 0)
        Fail(FormulaError::NotAvailable);
    return FormulaValue::ofNumber(r + 1);
}

// The cell at a row and column of a range (0 for all of them); one index alone counts
// along a range of one row or column. Of a list of ranges, (A1:B2,C3), the range the
// fourth argument counts, the first when it is not given.
FormulaOperand Index(const FormulaArgs& a) {
    FormulaOperand source;
    if (a.count() > 3 || a.list(0)) {
        const std::vector<FormulaArea> areas = a.areas(0);
        const double area = a.count() > 3 && !a.missing(3) ? a.integer(3) : 1;
        if (area < 1)
            Fail(FormulaError::Value);
        if (area > double(areas.size()))
            Fail(FormulaError::Ref);
        source = areas[size_t(area) - 1];
    } else {
        source = a.rangeOperand(0);
    }
    const Table t(source, a.context());
    double row = a.integer(1, 0), col = a.integer(2, 0);
    if (a.count() < 3) {
        if (t.rows() == 1) {
            col = row;
            row = 1;
        } else if (t.cols() == 1) {
            col = 1;
        }
    }
    if (row < 0 || col < 0)
        Fail(FormulaError::Value);
    if (row > t.rows() || col > t.cols())
        Fail(FormulaError::Ref);
    if (t.isArea()) {
        FormulaArea cell = t.area();
        if (row > 0)
            cell.range.row1 = cell.range.row2 = t.area().range.row1 + int(row) - 1;
        if (col > 0)
            cell.range.col1 = cell.range.col2 = t.area().range.col1 + int(col) - 1;
        return cell;
    }
    if (row > 0 && col > 0)
        return t.at(int(row) - 1, int(col) - 1);
    Fail(FormulaError::Value);
}

// The value given after the index, counted from 1; one left empty gives 0. A reference
// stays one (SUM(CHOOSE(2, A1:A3, B1:B3))).
FormulaOperand Choose(const FormulaArgs& a) {
    const double index = a.integer(0);
    if (index < 1 || index >= a.count())
        Fail(FormulaError::Value);
    if (a.missing(int(index)))
        return FormulaValue::ofNumber(0);
    return a.operand(int(index));
}

const FormulaFunction Functions[] = {
    {"VLOOKUP", 3, 4, VLookup, false}, {"HLOOKUP", 3, 4, HLookup, false},     {"INDEX", 2, 4, Index, false},
    {"MATCH", 2, 3, Match, false},     {"LOOKUP", 2, 3, LookupSorted, false}, {"CHOOSE", 2, 255, Choose, false},
};

}  // namespace
}  // namespace LookupLibrary

std::span<const FormulaFunction> LookupFunctions() { return LookupLibrary::Functions; }
