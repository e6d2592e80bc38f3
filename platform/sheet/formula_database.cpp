// DSUM, DAVERAGE, DCOUNT, DCOUNTA, DGET, DMAX, DMIN, DPRODUCT, DSTDEV, DSTDEVP, DVAR,
// DVARP: functions over the records of a list that meet the criteria of another range.
#include "platform/sheet/formula_criteria.h"
#include "platform/sheet/formula_functions.h"
#include "platform/sheet/formula_numbers.h"

#include <cmath>
#include <optional>

// Named, so that the names below stay apart from other files compiled with this one.
namespace DatabaseLibrary {
namespace {

FormulaOperand Number(double v) { return FormulaValue::ofNumber(v); }

// The column of a list whose heading is the text given (letter case ignored), or the
// column counted from 1; none when the argument is left empty (the records themselves).
std::optional<int> FieldColumn(const FormulaArgs& a, const FormulaArea& list) {
    if (a.missing(1))
        return std::nullopt;
    const FormulaValue field = a.value(1);
    if (field.isError())
        throw FormulaFailure{field};
    const FormulaContext& cx = a.context();
    if (field.isText()) {
        for (int c = list.range.col1; c <= list.range.col2; ++c) {
            const FormulaValue heading = cx.cell(list.sheet, list.range.row1, c);
            if (heading.isText() && heading.text.trimmed().compare(field.text.trimmed(), Qt::CaseInsensitive) == 0)
                return c;
        }
        Fail(FormulaError::Value);
    }
    const double n = std::trunc(NumberOf(field));
    if (n < 1 || n > list.range.cols())
        Fail(FormulaError::Value);
    return list.range.col1 + int(n) - 1;
}

// A criterion as a list's criteria write it: a text with no comparison before it matches
// the texts that begin with it ("Ri" finds "Rice"); "=Ri" only "Ri".
FormulaCriterion CriterionOf(const FormulaValue& v) {
    double number = 0;
    if (v.isText() && !v.text.isEmpty() && !QStringLiteral("=<>").contains(v.text.at(0)) &&
        !TextToNumber(v.text, &number) && v.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) != 0 &&
        v.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) != 0 && !v.text.startsWith('#'))
        return FormulaCriterion(FormulaValue::ofText(v.text + '*'));
    return FormulaCriterion(v);
}

// One row of the criteria: the list's columns and what each must meet.
using CriteriaRow = std::vector<std::pair<int, FormulaCriterion>>;

// The rows of the criteria, each a set of conditions all of which a record meets; a
// record that meets any row is taken. A row with no condition takes every record; a
// heading that names no column of the list, none. Criteria of headings alone take every
// record.
std::vector<CriteriaRow> CriteriaOf(const FormulaArgs& a, const FormulaArea& list) {
    const FormulaArea criteria = a.area(2);
    const FormulaContext& cx = a.context();
    const CellRange used = cx.used(criteria);
    // One row beyond the used ones stands for every empty row.
    const int lastRow = used.isEmpty() ? criteria.range.row1 : std::min(criteria.range.row2, used.row2 + 1);
    std::vector<CriteriaRow> rows;
    for (int r = criteria.range.row1 + 1; r <= std::max(lastRow, criteria.range.row1 + 1); ++r) {
        CriteriaRow row;
        for (int c = criteria.range.col1; c <= std::min(criteria.range.col2, std::max(used.col2, criteria.range.col1));
             ++c) {
            const FormulaValue v = r <= criteria.range.row2 ? cx.cell(criteria.sheet, r, c) : FormulaValue();
            if (v.isEmpty())
                continue;
            const FormulaValue heading = cx.cell(criteria.sheet, criteria.range.row1, c);
            int column = 0;
            for (int k = list.range.col1; k <= list.range.col2 && column == 0 && !heading.isEmpty(); ++k)
                if (CompareValues(cx.cell(list.sheet, list.range.row1, k), heading) == 0)
                    column = k;
            row.emplace_back(column, CriterionOf(v));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// The values in the field of the records that meet the criteria (with no field, an
// empty value for each).
std::vector<FormulaValue> Selected(const FormulaArgs& a) {
    const FormulaArea list = a.area(0);
    const std::optional<int> field = FieldColumn(a, list);
    const std::vector<CriteriaRow> criteria = CriteriaOf(a, list);
    const FormulaContext& cx = a.context();
    const CellRange used = cx.used(list);
    std::vector<FormulaValue> values;
    for (int r = list.range.row1 + 1; !used.isEmpty() && r <= used.row2; ++r) {
        const bool taken = std::any_of(criteria.begin(), criteria.end(), [&](const CriteriaRow& row) {
            return std::all_of(row.begin(), row.end(), [&](const auto& condition) {
                return condition.first > 0 && condition.second.matches(cx.cell(list.sheet, r, condition.first));
            });
        });
        if (taken)
            values.push_back(field ? cx.cell(list.sheet, r, *field) : FormulaValue());
    }
    return values;
}

// The numbers among the values; an error stops the function.
std::vector<double> SelectedNumbers(const FormulaArgs& a) {
    std::vector<double> n;
    for (const FormulaValue& v : Selected(a)) {
        if (v.isError())
            throw FormulaFailure{v};
        if (v.isNumber())
            n.push_back(v.number);
    }
    return n;
}

FormulaOperand DSum(const FormulaArgs& a) { return Number(CompensatedTotal(SelectedNumbers(a))); }

FormulaOperand DAverage(const FormulaArgs& a) {
    const std::vector<double> n = SelectedNumbers(a);
    if (n.empty())
        Fail(FormulaError::DivByZero);
    return Number(MeanOf(n));
}

// The numbers of the field, or with none the records.
FormulaOperand DCount(const FormulaArgs& a) {
    if (a.missing(1))
        return Number(double(Selected(a).size()));
    const std::vector<FormulaValue> values = Selected(a);
    return Number(double(std::count_if(values.begin(), values.end(), [](const auto& v) { return v.isNumber(); })));
}

FormulaOperand DCountA(const FormulaArgs& a) {
    if (a.missing(1))
        return Number(double(Selected(a).size()));
    const std::vector<FormulaValue> values = Selected(a);
    return Number(double(std::count_if(values.begin(), values.end(), [](const auto& v) { return !v.isEmpty(); })));
}

// The value of the one record met: none is #VALUE!, more than one #NUM!.
FormulaOperand DGet(const FormulaArgs& a) {
    const std::vector<FormulaValue> values = Selected(a);
    if (values.empty())
        Fail(FormulaError::Value);
    if (values.size() > 1)
        Fail(FormulaError::Num);
    return values.front();
}

FormulaOperand DMax(const FormulaArgs& a) {
    const std::vector<double> n = SelectedNumbers(a);
    return Number(n.empty() ? 0 : *std::max_element(n.begin(), n.end()));
}

FormulaOperand DMin(const FormulaArgs& a) {
    const std::vector<double> n = SelectedNumbers(a);
    return Number(n.empty() ? 0 : *std::min_element(n.begin(), n.end()));
}

FormulaOperand DProduct(const FormulaArgs& a) {
    const std::vector<double> n = SelectedNumbers(a);
    double p = n.empty() ? 0 : 1;
    for (double v : n)
        p *= v;
    return Number(p);
}

FormulaOperand DVar(const FormulaArgs& a) { return Number(Variance(SelectedNumbers(a), 1)); }
FormulaOperand DVarP(const FormulaArgs& a) { return Number(Variance(SelectedNumbers(a), 0)); }
FormulaOperand DStdev(const FormulaArgs& a) { return Number(std::sqrt(Variance(SelectedNumbers(a), 1))); }
FormulaOperand DStdevP(const FormulaArgs& a) { return Number(std::sqrt(Variance(SelectedNumbers(a), 0))); }

const FormulaFunction Functions[] = {
    {"DSUM", 3, 3, DSum, false},       {"DAVERAGE", 3, 3, DAverage, false}, {"DCOUNT", 3, 3, DCount, false},
    {"DCOUNTA", 3, 3, DCountA, false}, {"DGET", 3, 3, DGet, false},         {"DMAX", 3, 3, DMax, false},
    {"DMIN", 3, 3, DMin, false},       {"DPRODUCT", 3, 3, DProduct, false}, {"DSTDEV", 3, 3, DStdev, false},
    {"DSTDEVP", 3, 3, DStdevP, false}, {"DVAR", 3, 3, DVar, false},         {"DVARP", 3, 3, DVarP, false},
};

}  // namespace
}  // namespace DatabaseLibrary

std::span<const FormulaFunction> DatabaseFunctions() { return DatabaseLibrary::Functions; }
