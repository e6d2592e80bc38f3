// SUMIF, COUNTIF, AVERAGEIF, SUMIFS, COUNTIFS, AVERAGEIFS, MINIFS, MAXIFS, SUMPRODUCT.
#include "platform/sheet/formula_criteria.h"
#include "platform/sheet/formula_evaluator.h"
#include "platform/sheet/formula_functions.h"
#include "platform/sheet/formula_numbers.h"

using CellAddress::MaxCol;
using CellAddress::MaxRow;

// Named, so that the names below stay apart from other files compiled with this one.
namespace ConditionLibrary {
namespace {

struct Condition {
    FormulaArea area;
    FormulaCriterion criterion;
};

// An area of the size of another from its own first cell on (the sum range of SUMIF),
// as far as the sheet goes.
FormulaArea SizedLike(const FormulaArea& area, const FormulaArea& like) {
    FormulaArea a = area;
    a.range.row2 = std::min(MaxRow, a.range.row1 + like.range.rows() - 1);
    a.range.col2 = std::min(MaxCol, a.range.col1 + like.range.cols() - 1);
    return a;
}

// What the conditions select: the count of the places where every criterion matches,
// and the numbers of the values area there (texts and empty cells passed over, an error
// stops the function).
struct Selection {
    double count = 0;
    std::vector<double> numbers;
};

Selection Select(const FormulaContext& cx, const std::vector<Condition>& conditions, const FormulaArea* values) {
    const CellRange& shape = conditions.front().area.range;
    // Beyond the cells any of the areas hold, every area is empty.
    int rows = 0, cols = 0;
    auto reach = [&](const FormulaArea& a) {
        const CellRange used = cx.used(a);
        if (!used.isEmpty()) {
            rows = std::max(rows, used.row2 - a.range.row1 + 1);
            cols = std::max(cols, used.col2 - a.range.col1 + 1);
        }
    };
    for (const Condition& c : conditions)
        reach(c.area);
    if (values)
        reach(*values);
    rows = std::min(rows, shape.rows());
    cols = std::min(cols, shape.cols());

    Selection s;
    auto at = [&](const FormulaArea& a, int r, int c) { return cx.cell(a.sheet, a.range.row1 + r, a.range.col1 + c); };
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) {
            const bool all = std::all_of(conditions.begin(), conditions.end(),
                                         [&](const Condition& k) { return k.criterion.matches(at(k.area, r, c)); });
            if (!all)
                continue;
            ++s.count;
            if (values) {
                const FormulaValue v = at(*values, r, c);
                if (v.isError())
                    throw FormulaFailure{v};
                if (v.isNumber())
                    s.numbers.push_back(v.number);
            }
        }
    const bool emptyMatches = std::all_of(conditions.begin(), conditions.end(),
                                          [](const Condition& k) { return k.criterion.matches(FormulaValue()); });
    if (emptyMatches)
        s.count += double(shape.rows()) * double(shape.cols()) - double(rows) * double(cols);
    return s;
}

// The range-and-criterion pairs from argument first on; all of the same size.
std::vector<Condition> Conditions(const FormulaArgs& a, int first) {
    if ((a.count() - first) % 2 != 0)
        Fail(FormulaError::Value);
    std::vector<Condition> conditions;
    for (int i = first; i < a.count(); i += 2) {
        const FormulaArea area = a.area(i);
        if (!conditions.empty() && (area.range.rows() != conditions.front().area.range.rows() ||
                                    area.range.cols() != conditions.front().area.range.cols()))
            Fail(FormulaError::Value);
        conditions.push_back({area, FormulaCriterion(a.value(i + 1))});
    }
    return conditions;
}

// SUMIF and AVERAGEIF: range, criterion, and the values (the range itself when not given).
Selection OneCondition(const FormulaArgs& a) {
    const std::vector<Condition> conditions{{a.area(0), FormulaCriterion(a.value(1))}};
    const FormulaArea values = a.count() > 2 ? SizedLike(a.area(2), conditions.front().area) : conditions.front().area;
    return Select(a.context(), conditions, &values);
}

FormulaOperand SumIf(const FormulaArgs& a) { return FormulaValue::ofNumber(CompensatedTotal(OneCondition(a).numbers)); }

FormulaOperand AverageIf(const FormulaArgs& a) {
    const Selection s = OneCondition(a);
    if (s.numbers.empty())
        Fail(FormulaError::DivByZero);
    return FormulaValue::ofNumber(MeanOf(s.numbers));
}

FormulaOperand CountIf(const FormulaArgs& a) {
    return FormulaValue::ofNumber(Select(a.context(), {{a.area(0), FormulaCriterion(a.value(1))}}, nullptr).count);
}

// SUMIFS and its kin: the values, then range-and-criterion pairs, all of one size.
std::vector<double> ValuesWhere(const FormulaArgs& a) {
    const FormulaArea values = a.area(0);
    const std::vector<Condition> conditions = Conditions(a, 1);
    const CellRange& shape = conditions.front().area.range;
    if (values.range.rows() != shape.rows() || values.range.cols() != shape.cols())
        Fail(FormulaError::Value);
    return Select(a.context(), conditions, &values).numbers;
}

FormulaOperand SumIfs(const FormulaArgs& a) { return FormulaValue::ofNumber(CompensatedTotal(ValuesWhere(a))); }

FormulaOperand AverageIfs(const FormulaArgs& a) {
    const std::vector<double> n = ValuesWhere(a);
    if (n.empty())
        Fail(FormulaError::DivByZero);
    return FormulaValue::ofNumber(MeanOf(n));
}

// The smallest (largest) of the values selected; 0 when none is.
FormulaOperand MinIfs(const FormulaArgs& a) {
    const std::vector<double> n = ValuesWhere(a);
    return FormulaValue::ofNumber(n.empty() ? 0 : *std::min_element(n.begin(), n.end()));
}

FormulaOperand MaxIfs(const FormulaArgs& a) {
    const std::vector<double> n = ValuesWhere(a);
    return FormulaValue::ofNumber(n.empty() ? 0 : *std::max_element(n.begin(), n.end()));
}

FormulaOperand CountIfs(const FormulaArgs& a) {
    return FormulaValue::ofNumber(Select(a.context(), Conditions(a, 0), nullptr).count);
}

// The sum of the products of the arrays' elements, all of one size; what is no number
// counts as 0, an error stops it.
FormulaOperand SumProduct(const FormulaArgs& a) {
    std::vector<FormulaArray> arrays;
    for (int i = 0; i < a.count(); ++i) {
        arrays.push_back(ArrayOf(a.arrayOperand(i), a.context()));
        if (arrays.back().rows != arrays.front().rows || arrays.back().cols != arrays.front().cols)
            Fail(FormulaError::Value);
    }
    CompensatedSum s;
    const size_t n = arrays.front().values.size();
    for (size_t k = 0; k < n; ++k) {
        double p = 1;
        for (const FormulaArray& array : arrays) {
            const FormulaValue& v = array.values[k];
            if (v.isError())
                throw FormulaFailure{v};
            p *= v.isNumber() ? v.number : 0;
        }
        s.add(p);
    }
    return FormulaValue::ofNumber(s.result());
}

const FormulaFunction Functions[] = {
    {"SUMIF", 2, 3, SumIf, false},
    {"COUNTIF", 2, 2, CountIf, false},
    {"AVERAGEIF", 2, 3, AverageIf, false},
    {"SUMIFS", 3, 255, SumIfs, false},
    {"COUNTIFS", 2, 255, CountIfs, false},
    {"AVERAGEIFS", 3, 255, AverageIfs, false},
    {.name = "MINIFS", .minArgs = 3, .maxArgs = 255, .compute = MinIfs, .elementwise = false, .newerThanFormat = true},
    {.name = "MAXIFS", .minArgs = 3, .maxArgs = 255, .compute = MaxIfs, .elementwise = false, .newerThanFormat = true},
    {"SUMPRODUCT", 1, 255, SumProduct, false},
};

}  // namespace
}  // namespace ConditionLibrary

std::span<const FormulaFunction> ConditionFunctions() { return ConditionLibrary::Functions; }
