#pragma once

#include "platform/sheet/formula_refs.h"

#include <QString>
#include <optional>
#include <vector>

enum class FormulaOp {
    Add,
    Subtract,
    Multiply,
    Divide,
    Power,
    Join,  // &
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    Negate,    // unary -
    Identity,  // unary +
    Percent    // postfix %
};

// A formula read as an expression: a tree of operators over values, references and
// function calls.
struct FormulaNode {
    enum class Kind {
        Number,
        Text,
        Bool,
        Error,      // text: the error as written
        Reference,  // ref
        Name,       // text: a name the worksheet does not define
        Missing,    // an argument left empty: IF(A1,,1)
        Operator,   // op over one or two children
        Call,       // text: the function's name in capitals; children: its arguments
        List        // references apart by commas in brackets, (A1:B2,C3); children: them
    };
    Kind kind = Kind::Missing;
    double number = 0;  // a number, or 1 and 0 for TRUE and FALSE
    QString text;
    FormulaRef ref;
    FormulaOp op = FormulaOp::Add;
    std::vector<FormulaNode> children;
};

// The bounds of a formula (its text after "="): as many characters as the ".xlsx" format
// keeps, and as many levels of brackets, function calls, signs and percent signs nested
// in each other. Every walk over a formula's tree goes no deeper than these allow.
constexpr int MaxFormulaLength = 8192;
constexpr int MaxFormulaNesting = 100;

// The formula (its text after "=") as an expression, by the precedence spreadsheets
// give the operators (from the weakest: comparisons, &, + and -, * and /, ^, %, a sign
// before a value); no value when it cannot be read, nor when it is beyond the bounds
// (*beyondBounds then true).
std::optional<FormulaNode> ParseFormula(const QString& formula, bool* beyondBounds = nullptr);

// Whether a formula is beyond the bounds; read whole only when it may be.
bool FormulaBeyondBounds(const QString& formula);

// Why a formula beyond the bounds is refused where it is typed.
QString FormulaBeyondBoundsMessage();

// The names of the functions a formula calls, in capitals, each once, in order.
QStringList CalledFunctions(const FormulaNode& node);
