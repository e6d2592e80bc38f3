#pragma once

#include "platform/sheet/formula_context.h"
#include "platform/sheet/formula_parser.h"

// The value of a formula for the cell cx.sheet, cx.row, cx.col, as that cell holds it:
// a number, a text, a Boolean or an error (CellError); a reference to an empty cell
// gives 0.
QVariant EvaluateFormula(const FormulaNode& formula, FormulaContext& cx);

// What an expression gives. In an array formula's arguments (arrays true) a reference
// used as a value gives the array of its values and operators work element by element;
// elsewhere it gives the value of its cell in the formula's own row or column.
FormulaOperand Evaluate(const FormulaNode& node, FormulaContext& cx, bool arrays);

// The cells a reference names, its corners in order, on the formula's own sheet when it
// names none; #REF! for a sheet the book lacks.
FormulaOperand AreaOfReference(const FormulaRef& ref, const FormulaContext& cx);

// One value of an operand: an area's cell in the formula's own row or column (#VALUE!
// when it has none), an array's first value.
FormulaValue ScalarOf(const FormulaOperand& operand, const FormulaContext& cx);
// An operand as an array: a single value as an array of one.
FormulaArray ArrayOf(const FormulaOperand& operand, const FormulaContext& cx);
