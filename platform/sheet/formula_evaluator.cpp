/*
 * Computes a parsed formula by walking its tree from the root. Evaluate picks the work by the kind
 * of node, and operators and function calls come back to it for their own operands. Results travel
 * as operands holding a value, an array or an area, and outside array formulas a reference stays
 * an area until ScalarOf or ArrayOf reads its cells. Failures thrown while an operator or a
 * function computes are caught there and become error values, which pass on up the tree like other
 * results. EvaluateFormula is the entry for a cell and reduces the outcome to one value.
 */
#include "platform/sheet/formula_evaluator.h"

#include "platform/sheet/formula_functions.h"
#include "platform/sheet/formula_numbers.h"

#include <cmath>

using CellAddress::MaxCol;
using CellAddress::MaxRow;
using NodeKind = FormulaNode::Kind;

FormulaOperand AreaOfReference(const FormulaRef& ref, const FormulaContext& cx) {
    int sheet = ref.sheet.isEmpty() ? cx.sheet : cx.sheetIndex(ref.sheet);
    // A run of sheets goes from the one that comes first in the book, either way written.
    int lastSheet = ref.lastSheet.isEmpty() ? 0 : cx.sheetIndex(ref.lastSheet);
    // Index 0 means the sheet was not found. lastSheet is also 0 when no run was written, so the
    // name is tested too.
    if (sheet == 0 || (!ref.lastSheet.isEmpty() && lastSheet == 0))
        return FormulaValue::ofError(FormulaError::Ref);
    if (lastSheet != 0 && lastSheet < sheet)
        std::swap(sheet, lastSheet);
    CellRange r;
    // Corners may be written in either order: D7:B2 gives rows 2 to 7 and columns 2 to 4. For
    // whole columns such as B:D the reference's own rows are ignored and the full height is taken;
    // whole rows do the same with columns.
    r.row1 = ref.wholeCols() ? 1 : std::min(ref.row1, ref.row2);
    r.row2 = ref.wholeCols() ? MaxRow : std::max(ref.row1, ref.row2);
    r.col1 = ref.wholeRows() ? 1 : std::min(ref.col1, ref.col2);
    r.col2 = ref.wholeRows() ? MaxCol : std::max(ref.col1, ref.col2);
    // A run that begins and ends on the same sheet gets 0, like a reference without a run, so both
    // make the same area.
    return FormulaArea{sheet, r, lastSheet == sheet ? 0 : lastSheet};
}

namespace {

FormulaValue Arithmetic(FormulaOp op, const FormulaValue& a, const FormulaValue& b) {
    // x is computed before y, so when both sides fail the left one's error is reported. Binary
    // catches the failure.
    const double x = NumberOf(a), y = NumberOf(b);
    switch (op) {
    case FormulaOp::Add: return FormulaValue::ofNumber(ApproxAdd(x, y));
    case FormulaOp::Subtract: return FormulaValue::ofNumber(ApproxSub(x, y));
    case FormulaOp::Multiply: return FormulaValue::ofNumber(x * y);
    case FormulaOp::Divide:
        // Tested beforehand because a floating-point division by zero would give an infinity or
        // NaN, not an error value.
        if (y == 0)
            return FormulaValue::ofError(FormulaError::DivByZero);
        return FormulaValue::ofNumber(x / y);
    case FormulaOp::Power: return PowerValue(x, y);
    default: return FormulaValue::ofError(FormulaError::Value);
    }
}

FormulaValue Binary(FormulaOp op, const FormulaValue& a, const FormulaValue& b) {
    try {
        switch (op) {
        case FormulaOp::Join:
            // The left side's error comes first, as for the other operators.
            return FormulaValue::ofMadeText(TextOf(a) + TextOf(b));
        case FormulaOp::Equal: return FormulaValue::ofBool(CompareValues(a, b) == 0);
        case FormulaOp::NotEqual: return FormulaValue::ofBool(CompareValues(a, b) != 0);
        case FormulaOp::Less: return FormulaValue::ofBool(CompareValues(a, b) < 0);
        case FormulaOp::Greater: return FormulaValue::ofBool(CompareValues(a, b) > 0);
        case FormulaOp::LessEqual: return FormulaValue::ofBool(CompareValues(a, b) <= 0);
        case FormulaOp::GreaterEqual: return FormulaValue::ofBool(CompareValues(a, b) >= 0);
        default: return Arithmetic(op, a, b);
        }
    } catch (const FormulaFailure& f) {
        return f.error;
    }
}

FormulaValue Unary(FormulaOp op, const FormulaValue& a) {
    try {
        switch (op) {
        case FormulaOp::Negate: return FormulaValue::ofNumber(-NumberOf(a));
        case FormulaOp::Percent: return FormulaValue::ofNumber(NumberOf(a) / 100);
        default: return a;  // a "+" before a value leaves it as it is
        }
    } catch (const FormulaFailure& f) {
        return f.error;
    }
}

// In an array formula, a value applied to each element of arrays: arrays of different
// sizes meet in the largest, where the smaller has no element #N/A; an array of one row
// or column goes along the other.
template <typename Apply>
FormulaOperand Elementwise(const std::vector<FormulaOperand>& operands, const FormulaContext& cx, Apply apply) {
    std::vector<FormulaArray> arrays;
    bool anyArray = false;
    int rows = 1, cols = 1;
    for (const FormulaOperand& o : operands) {
        anyArray = anyArray || !std::holds_alternative<FormulaValue>(o);
        arrays.push_back(ArrayOf(o, cx));
        rows = std::max(rows, arrays.back().rows);
        cols = std::max(cols, arrays.back().cols);
    }
    auto element = [&](const FormulaArray& a, int r, int c) {
        // An array of one row or column repeats along that direction: 3x1 with 1x2 fills 3x2. With
        // 3x1 and 2x1, the third row has no partner in the smaller array and gets #N/A.
        const int rr = a.rows == 1 ? 0 : r, cc = a.cols == 1 ? 0 : c;
        return rr < a.rows && cc < a.cols ? a.at(rr, cc) : FormulaValue::ofError(FormulaError::NotAvailable);
    };
    // With single values alone the result stays a single operand and is not wrapped in an array of
    // one.
    if (!anyArray) {
        std::vector<FormulaValue> values;
        for (const FormulaArray& a : arrays)
            values.push_back(a.at(0, 0));
        return apply(values);
    }
    FormulaArray result;
    result.rows = rows;
    result.cols = cols;
    result.values.reserve(size_t(rows) * size_t(cols));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            std::vector<FormulaValue> values;
            for (const FormulaArray& a : arrays)
                values.push_back(element(a, r, c));
            // An array holds plain values, so whatever apply gives is reduced to one value first.
            result.values.push_back(ScalarOf(apply(values), cx));
        }
    return result;
}

// An operator applied to its operands.
FormulaOperand Apply(const FormulaNode& node, const std::vector<FormulaOperand>& operands, FormulaContext& cx,
                     bool arrays) {
    auto apply = [&](const std::vector<FormulaValue>& v) -> FormulaOperand {
        return v.size() == 1 ? Unary(node.op, v[0]) : Binary(node.op, v[0], v[1]);
    };
    if (arrays)
        return Elementwise(operands, cx, apply);
    // Outside array formulas each operand is reduced before the operator sees it: =A1:A10*2 in C5
    // multiplies A5.
    std::vector<FormulaValue> values;
    for (const FormulaOperand& o : operands)
        values.push_back(ScalarOf(o, cx));
    return apply(values);
}

bool IsBinary(const FormulaNode& node) { return node.kind == NodeKind::Operator && node.children.size() == 2; }

// A row of operators (1+2+3) nests to the left as deep as the formula is long: it is
// computed from its first operand on along the row, without a level of the stack each.
FormulaOperand Operator(const FormulaNode& node, FormulaContext& cx, bool arrays) {
    if (!IsBinary(node))
        return Apply(node, {Evaluate(node.children.at(0), cx, arrays)}, cx, arrays);
    // For 1-2-3 the row holds the outer node, then the inner 1-2. Evaluation starts with 1 and
    // goes through the row backwards: 1-2 is -1, then -1-3 is -4. Only the left side is flattened;
    // right operands still recurse through Evaluate.
    std::vector<const FormulaNode*> row{&node};
    while (IsBinary(row.back()->children[0]))
        row.push_back(&row.back()->children[0]);
    FormulaOperand left = Evaluate(row.back()->children[0], cx, arrays);
    for (auto n = row.crbegin(); n != row.crend(); ++n) {
        FormulaOperand right = Evaluate((*n)->children[1], cx, arrays);
        left = Apply(**n, {std::move(left), std::move(right)}, cx, arrays);
    }
    return left;
}

FormulaOperand Call(const FormulaNode& node, FormulaContext& cx, bool arrays) {
    const FormulaFunction* f = FindFunction(node.text);
    if (!f)
        return FormulaValue::ofError(FormulaError::Name);
    const int n = int(node.children.size());
    // Checked before the function runs, so a function can read its required arguments without
    // testing the count.
    if (n < f->minArgs || n > f->maxArgs)
        return FormulaValue::ofError(FormulaError::Value);
    try {
        if (arrays && f->elementwise) {
            std::vector<FormulaOperand> operands;
            for (const FormulaNode& child : node.children)
                operands.push_back(Evaluate(child, cx, true));
            return Elementwise(operands, cx, [&](const std::vector<FormulaValue>& values) -> FormulaOperand {
                // Caught per element, so one failure does not replace the whole array: DEC2BIN
                // over 5, 600 and 2 gives 101, #NUM! and 10.
                try {
                    return f->compute(FormulaArgs(values, cx));
                } catch (const FormulaFailure& failure) {
                    return failure.error;
                }
            });
        }
        // Here the function gets the argument nodes, not computed values, together with the array
        // mode to evaluate them in.
        return f->compute(FormulaArgs(node.children, cx, arrays));
    } catch (const FormulaFailure& failure) {
        return failure.error;
    }
}

}  // namespace

FormulaOperand Evaluate(const FormulaNode& node, FormulaContext& cx, bool arrays) {
    switch (node.kind) {
    case NodeKind::Number: return FormulaValue::ofNumber(node.number);
    case NodeKind::Text: return FormulaValue::ofText(node.text);
    case NodeKind::Bool: return FormulaValue::ofBool(node.number != 0);
    case NodeKind::Error: return FormulaValue::ofErrorText(node.text);
    case NodeKind::Name: return FormulaValue::ofError(FormulaError::Name);
    case NodeKind::Missing: return FormulaValue();
    case NodeKind::Reference: {
        // This may be an error value instead of an area, when a sheet is not found, so the type is
        // tested before each std::get.
        FormulaOperand area = AreaOfReference(node.ref, cx);
        // A run of sheets is read only by the functions that go through its values.
        if (arrays && std::holds_alternative<FormulaArea>(area) && std::get<FormulaArea>(area).acrossSheets())
            return FormulaValue::ofError(FormulaError::Value);
        if (arrays && std::holds_alternative<FormulaArea>(area))
            return cx.arrayOf(std::get<FormulaArea>(area));
        return area;
    }
    case NodeKind::Operator: return Operator(node, cx, arrays);
    case NodeKind::Call: return Call(node, cx, arrays);
    case NodeKind::List: break;  // read only by the functions that take one (FormulaArgs::areas)
    }
    return FormulaValue::ofError(FormulaError::Value);
}

FormulaValue ScalarOf(const FormulaOperand& operand, const FormulaContext& cx) {
    if (const FormulaValue* v = std::get_if<FormulaValue>(&operand))
        return *v;
    if (const FormulaArray* a = std::get_if<FormulaArray>(&operand))
        return a->rows > 0 && a->cols > 0 ? a->at(0, 0) : FormulaValue::ofError(FormulaError::Value);
    const FormulaArea& area = std::get<FormulaArea>(operand);
    const CellRange& r = area.range;
    if (area.acrossSheets())
        return FormulaValue::ofError(FormulaError::Value);
    // A single cell is read wherever the formula stands; the row and column matching below applies
    // to longer areas.
    if (r.rows() == 1 && r.cols() == 1)
        return cx.cell(area.sheet, r.row1, r.col1);
    // The cell of a column in the formula's own row, of a row in its own column.
    if (r.cols() == 1 && cx.row >= r.row1 && cx.row <= r.row2)
        return cx.cell(area.sheet, cx.row, r.col1);
    // A formula in D5 reading A1:F1 takes D1; one in H5 lies outside the columns and falls through
    // to #VALUE!.
    if (r.rows() == 1 && cx.col >= r.col1 && cx.col <= r.col2)
        return cx.cell(area.sheet, r.row1, cx.col);
    return FormulaValue::ofError(FormulaError::Value);
}

FormulaArray ArrayOf(const FormulaOperand& operand, const FormulaContext& cx) {
    if (const FormulaArray* a = std::get_if<FormulaArray>(&operand))
        return *a;
    if (const FormulaArea* area = std::get_if<FormulaArea>(&operand); area && !area->acrossSheets())
        return cx.arrayOf(*area);
    // A run of sheets has no array form. Unlike ScalarOf, which returns the error as a value, this
    // fails by throwing, so callers need a handler such as the one in Call.
    if (std::holds_alternative<FormulaArea>(operand))
        Fail(FormulaError::Value);
    FormulaArray one;
    // As one row and one column, the value repeats against every element when Elementwise combines
    // it with larger arrays.
    one.rows = one.cols = 1;
    one.values.push_back(std::get<FormulaValue>(operand));
    return one;
}

QVariant EvaluateFormula(const FormulaNode& formula, FormulaContext& cx) {
    // Evaluate can leave an unread area or an array here, as for =A1:A3, so ScalarOf must come
    // before the conversion to a cell's content.
    return CellOfValue(ScalarOf(Evaluate(formula, cx, false), cx));
}
