#pragma once

#include "platform/workbook/cell_address.h"

#include <QString>
#include <QVariant>
#include <variant>
#include <vector>

// The longest text a cell holds, and so a formula's text.
constexpr qsizetype MaxCellText = 32767;

// The errors a formula gives, as spreadsheets show them.
enum class FormulaError { Null, DivByZero, Value, Ref, Name, Num, NotAvailable };
QString ErrorText(FormulaError error);

// One value while a formula is computed: nothing (an empty cell), a number, a text, a
// Boolean or an error.
struct FormulaValue {
    enum class Kind : quint8 { Empty, Number, Text, Bool, Error };
    Kind kind = Kind::Empty;
    double number = 0;  // a number, or 1 and 0 for TRUE and FALSE
    QString text;       // a text, or an error's text

    static FormulaValue ofNumber(double v);  // a number that is not finite gives #NUM!
    static FormulaValue ofText(const QString& t);
    // A text a formula made (its operators and text functions): one longer than a cell
    // holds gives #VALUE!, never a text cut short.
    static FormulaValue ofMadeText(const QString& t);
    static FormulaValue ofBool(bool b);
    static FormulaValue ofError(FormulaError e);
    static FormulaValue ofErrorText(const QString& t);

    bool isEmpty() const { return kind == Kind::Empty; }
    bool isNumber() const { return kind == Kind::Number; }
    bool isText() const { return kind == Kind::Text; }
    bool isBool() const { return kind == Kind::Bool; }
    bool isError() const { return kind == Kind::Error; }
};

// A cell's value (double, QString, bool, CellError or none) while computing, and back.
FormulaValue ValueOfCell(const QVariant& cell);
QVariant CellOfValue(const FormulaValue& value);

// A rectangle of values, row by row: what an expression over ranges gives in the
// arguments of SUMPRODUCT and the like.
struct FormulaArray {
    int rows = 0;
    int cols = 0;
    std::vector<FormulaValue> values;

    const FormulaValue& at(int row, int col) const { return values[size_t(row) * size_t(cols) + size_t(col)]; }
};

// A range of cells of one sheet (sheets count from 1), or of each sheet of a run of
// sheets up to lastSheet, as a reference names it.
struct FormulaArea {
    int sheet = 0;
    CellRange range;
    int lastSheet = 0;  // beyond sheet for a run of sheets, else 0

    bool acrossSheets() const { return lastSheet > sheet; }
};

// What an expression gives: a value, an array or a reference.
using FormulaOperand = std::variant<FormulaValue, FormulaArray, FormulaArea>;

// Stops a function with an error: thrown by the readers of its arguments.
struct FormulaFailure {
    FormulaValue error;
};

// Conversions of one value as operators and functions make them; each throws the value's
// own error, or #VALUE! for a text that reads as no number or truth value.
double NumberOf(const FormulaValue& v);  // empty 0, TRUE 1, a text read as a number
QString TextOf(const FormulaValue& v);   // empty "", numbers in general form, TRUE
bool TruthOf(const FormulaValue& v);     // numbers other than 0, the texts TRUE and FALSE

// x to the power y (^ and POWER): 0 to the power 0 is #NUM!, 0 to a negative power
// #DIV/0!, a negative number to a fraction #NUM!.
FormulaValue PowerValue(double x, double y);

// The order of two values as comparisons see them: numbers before texts before
// Booleans, texts without regard to letter case, an empty value taken as 0, "" or FALSE
// after the other. Negative, 0 or positive.
int CompareValues(const FormulaValue& a, const FormulaValue& b);
