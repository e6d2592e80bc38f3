#pragma once

#include "platform/workbook/cell_address.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// A reference as a formula writes it, read: the sheet it names (empty for the formula's
// own sheet) or the first and last sheet of a run of sheets (Sheet1:Sheet3!A1), one cell or the corners of a range, each row and column absolute ("$") or
// relative. A range of whole columns has no rows (0), one of whole rows no columns.
struct FormulaRef {
    QString sheet;
    int row1 = 0;
    int col1 = 0;
    int row2 = 0;
    int col2 = 0;
    bool absRow1 = false;
    bool absCol1 = false;
    bool absRow2 = false;
    bool absCol2 = false;
    bool range = false;  // written with two corners
    QString lastSheet;   // the other end of a run of sheets, empty for one sheet

    bool wholeCols() const { return row1 == 0; }
    bool wholeRows() const { return col1 == 0; }
    friend bool operator==(const FormulaRef&, const FormulaRef&) = default;
};

// The references of a formula (its text after "="), in order. Texts in quotes, error
// literals, names, function names, numbers and references into other workbooks are none.
QList<FormulaRef> FormulaReferences(const QString& formula);

// A reference written out, the sheet name quoted where a formula needs it.
QString ReferenceText(const FormulaRef& ref);

// The formula with each reference replaced by what `change` makes of it: one left as it
// was keeps its text as written, a changed one is written anew, and one that is gone
// (no value) becomes "#REF!". The rest of the text stays as written.
using ReferenceChange = std::function<std::optional<FormulaRef>(const FormulaRef&)>;
QString RewriteReferences(const QString& formula, const ReferenceChange& change);

// Lines or cells inserted (count > 0) or deleted (count < 0) on one sheet: rows (else
// columns) from `at` on; only the cells between span1 and span2 of the other direction
// move (1 to the sheet's end for whole lines). sheets are the book's sheets in order: a
// run of sheets holding the sheet shifted follows it, as one reference to it does.
struct LineShift {
    QString sheet;
    bool rows = true;
    int at = 1;
    int count = 0;
    int span1 = 1;
    int span2 = 0;
    QStringList sheets;
};

// A formula of the sheet ownSheet after such a shift: its references follow the cells they
// name, a range grows or shrinks with lines inserted or deleted inside it, and a
// reference to deleted cells only becomes "#REF!", as a spreadsheet does.
QString ShiftFormula(const QString& formula, const QString& ownSheet, const LineShift& shift);

// A formula copied rows and cols away (fill, sort): its relative rows and columns move
// with it, its absolute ones stay; a reference that would leave the sheet becomes "#REF!".
QString MoveFormula(const QString& formula, int rows, int cols);

// References to a sheet renamed, or to a sheet deleted ("#REF!"); names compared as a
// workbook compares them, letter case ignored.
QString RenameSheetInFormula(const QString& formula, const QString& from, const QString& to);
QString DropSheetInFormula(const QString& formula, const QString& sheet);

// The last column a formula's references reach, 0 for none.
int LastReferencedColumn(const QString& formula);

// Cells moved as a cut and paste moves them: the block `from` of the sheet fromSheet goes
// to the block of the same size whose top left cell is (toRow, toCol) of the sheet toSheet.
struct BlockMove {
    QString fromSheet;
    CellRange from;
    QString toSheet;
    int toRow = 1;
    int toCol = 1;
};

// A formula after such a move: a reference lying wholly inside the moved block follows
// it, one lying wholly inside the cells written over (and not in the block) becomes
// "#REF!", and every other keeps naming the cells it named. ownBefore and ownAfter are
// the sheet of the formula's cell before and after the move (they differ for a formula
// moved to another sheet): a reference that comes to name a sheet other than the
// formula's own carries that sheet's name.
QString MoveBlockInFormula(const QString& formula, const QString& ownBefore, const QString& ownAfter,
                           const BlockMove& move);
