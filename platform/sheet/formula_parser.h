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

// The formula (its text after "=") as an expression, by the precedence spreadsheets
// give the operators (from the weakest: comparisons, &, + and -, * and /, ^, %, a sign
// before a value); no value when it cannot be read.
std::optional<FormulaNode> ParseFormula(const QString& formula);

// The names of the functions a formula calls, in capitals, each once, in order.
QStringList CalledFunctions(const FormulaNode& node);
