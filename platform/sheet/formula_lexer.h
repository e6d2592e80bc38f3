#pragma once

#include "platform/sheet/formula_refs.h"

#include <QList>
#include <QString>

// One piece of a formula's text: where it stands and what it reads.
struct FormulaToken {
    enum class Kind {
        Number,
        Text,       // "..." with "" for a quote inside
        Bool,       // TRUE or FALSE
        Error,      // #DIV/0!, #N/A, #NAME?, #NULL!, #NUM!, #REF!, #VALUE!
        Reference,  // a cell, a range, whole rows or columns, on a sheet or not
        Function,   // a name followed by "("
        Name,       // any other name (the worksheet defines none)
        Operator,   // + - * / ^ & % = <> < > <= >=
        Open,
        Close,
        Comma,
        Unreadable  // nothing a formula holds: an unclosed text, another workbook, "{", ...
    };
    Kind kind = Kind::Unreadable;
    qsizetype start = 0;
    qsizetype end = 0;
    QString text;  // a text's content, an error's or operator's text, a name in capitals
    double number = 0;
    FormulaRef ref;
};

// The tokens of a formula (its text after "="), blanks between them dropped. Reading
// never stops: what cannot be read becomes an Unreadable token and the rest is read on.
QList<FormulaToken> FormulaTokens(const QString& formula);
