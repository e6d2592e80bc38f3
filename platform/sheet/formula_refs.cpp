/*
 * Finds the references in a formula's text and writes them anew after sheets, lines or blocks
 * change. Each edit passes a callback to RewriteReferences, which gets the spans from FindSpans,
 * asks the callback about each one and splices in ReferenceText or "#REF!" where the answer
 * differs. Rows and columns count from 1; a 0 marks the coordinate that whole columns or whole
 * rows lack, so the callbacks leave zeros as they are. Sheet names compare through SameSheet, with
 * letter case ignored.
 */
#include "platform/sheet/formula_refs.h"

#include "platform/sheet/formula_lexer.h"
#include "platform/workbook/cell_address.h"

#include <QRegularExpression>
#include <algorithm>

using CellAddress::MaxCol;
using CellAddress::MaxRow;

namespace {

// A reference found in a formula's text: where it stands and what it reads.
struct Span {
    qsizetype start = 0;
    // One past the last character: RewriteReferences resumes copying the formula from here.
    qsizetype end = 0;
    FormulaRef ref;
};

QList<Span> FindSpans(const QString& f) {
    QList<Span> spans;
    for (const FormulaToken& t : FormulaTokens(f))
        if (t.kind == FormulaToken::Kind::Reference)
            spans.append({t.start, t.end, t.ref});
    return spans;
}

// A coordinate of 0 writes nothing, so a corner of whole columns gives just "B", while row 3,
// column 2 with both flags set gives "$B$3".
QString CornerText(int row, int col, bool absRow, bool absCol) {
    QString t;
    if (col > 0)
        t += (absCol ? QStringLiteral("$") : QString()) + CellAddress::ColumnLetters(col);
    if (row > 0)
        t += (absRow ? QStringLiteral("$") : QString()) + QString::number(row);
    return t;
}

QString QuotedSheetName(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
    // Names such as Q1 or R1C1 pass the plain pattern but read as cell addresses, so they must be
    // quoted too.
    static const QRegularExpression cellLike(QStringLiteral("^[A-Za-z]{1,3}[0-9]+$|^[Rr][0-9]*([Cc][0-9]*)?$"));
    if (plain.match(name).hasMatch() && !cellLike.match(name).hasMatch())
        return name;
    // An apostrophe inside the name is doubled, so Year's becomes 'Year''s'.
    return '\'' + QString(name).replace('\'', QStringLiteral("''")) + '\'';
}

bool SameSheet(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Whether the sheet lies in the run from one end to the other (either written first) of
// the book's sheets.
bool RunHolds(const QStringList& sheets, const QString& end1, const QString& end2, const QString& sheet) {
    auto place = [&](const QString& name) {
        return std::find_if(sheets.begin(), sheets.end(), [&](const QString& s) { return SameSheet(s, name); }) -
               sheets.begin();
    };
    const qsizetype a = place(end1), b = place(end2), k = place(sheet);
    // A name that is not found gets the place sheets.size(). An unknown end therefore fails the
    // first two tests, and an unknown sheet lies beyond the larger end.
    return a < sheets.size() && b < sheets.size() && k >= std::min(a, b) && k <= std::max(a, b);
}

// The two ends of a range along the shifted direction after the shift; no value when the
// whole range is deleted.
std::optional<std::pair<int, int>> ShiftedEnds(int a, int b, const LineShift& s, int max) {
    if (s.count > 0) {
        const int na = a >= s.at ? a + s.count : a;
        const int nb = b >= s.at ? b + s.count : b;
        // An insertion that pushes the start off the sheet loses the range, while an end pushed
        // off is only cut back to max. Two lines inserted at 3 turn 2..5 into 2..7 and 3..5 into
        // 5..7.
        if (na > max)
            return std::nullopt;
        return std::make_pair(na, std::min(nb, max));
    }
    const int n = -s.count;
    if (a >= s.at && b < s.at + n)
        return std::nullopt;
    // A start among the deleted lines lands on the first line after them, an end on the last line
    // before them. Deleting 3..5 (at 3, n 3) turns 4..8 into 3..5 and 2..4 into 2..2.
    const int na = a < s.at ? a : (a < s.at + n ? s.at : a - n);
    const int nb = b < s.at ? b : (b < s.at + n ? s.at - 1 : b - n);
    return std::make_pair(na, nb);
}

// The cells a reference covers, whole columns and rows to the sheet's ends.
CellRange CoveredCells(const FormulaRef& ref) {
    // The corners may be written in either order, hence min and max. A single cell must carry its
    // address in both corners, or min would give 0.
    return {ref.row1 == 0 ? 1 : std::min(ref.row1, ref.row2), ref.col1 == 0 ? 1 : std::min(ref.col1, ref.col2),
            ref.row1 == 0 ? MaxRow : std::max(ref.row1, ref.row2),
            ref.col1 == 0 ? MaxCol : std::max(ref.col1, ref.col2)};
}

bool Within(const CellRange& inner, const CellRange& outer) {
    return outer.contains(inner.row1, inner.col1) && outer.contains(inner.row2, inner.col2);
}

}  // namespace

QList<FormulaRef> FormulaReferences(const QString& formula) {
    QList<FormulaRef> refs;
    for (const Span& s : FindSpans(formula))
        refs.append(s.ref);
    return refs;
}

QString ReferenceText(const FormulaRef& ref) {
    // Overwritten below for a run of sheets. There the joined name holds a colon, which the plain
    // pattern refuses, so it is quoted as one.
    QString t = ref.sheet.isEmpty() ? QString() : QuotedSheetName(ref.sheet) + '!';
    // A run of sheets is quoted whole when either name needs quotes.
    if (!ref.lastSheet.isEmpty())
        t = (QuotedSheetName(ref.sheet) == ref.sheet && QuotedSheetName(ref.lastSheet) == ref.lastSheet
                 ? ref.sheet + ':' + ref.lastSheet
                 : QuotedSheetName(ref.sheet + ':' + ref.lastSheet)) +
            '!';
    t += CornerText(ref.row1, ref.col1, ref.absRow1, ref.absCol1);
    if (ref.range)
        t += ':' + CornerText(ref.row2, ref.col2, ref.absRow2, ref.absCol2);
    return t;
}

QString RewriteReferences(const QString& formula, const ReferenceChange& change) {
    QString out;
    // End of the last replaced span. The spans must come in ascending order without overlap, or
    // text would be lost or repeated.
    qsizetype done = 0;
    for (const Span& s : FindSpans(formula)) {
        const std::optional<FormulaRef> to = change(s.ref);
        // Leaving done where it is lets the next copy carry this reference along as typed. In
        // A1+B2 with only B2 changed, the copy before the new text is "A1+".
        if (to && *to == s.ref)
            continue;
        out += formula.mid(done, s.start - done);
        out += to ? ReferenceText(*to) : QStringLiteral("#REF!");
        done = s.end;
    }
    return done == 0 ? formula : out + formula.mid(done);
}

QString ShiftFormula(const QString& formula, const QString& ownSheet, const LineShift& shift) {
    const int max = shift.rows ? MaxRow : MaxCol;
    const int otherMax = shift.rows ? MaxCol : MaxRow;
    // A span2 of 0 stands for the sheet's end.
    const int span2 = shift.span2 > 0 ? shift.span2 : otherMax;
    return RewriteReferences(formula, [&](const FormulaRef& ref) -> std::optional<FormulaRef> {
        const bool named = ref.lastSheet.isEmpty() ? SameSheet(ref.sheet.isEmpty() ? ownSheet : ref.sheet, shift.sheet)
                                                   : RunHolds(shift.sheets, ref.sheet, ref.lastSheet, shift.sheet);
        if (!named)
            return ref;
        FormulaRef to = ref;
        // Bound to the copy's coordinates along the shift, so the same arithmetic serves rows and
        // columns and writes straight into the result.
        int& a = shift.rows ? to.row1 : to.col1;
        int& b = shift.rows ? to.row2 : to.col2;
        if (a == 0)
            return ref;  // whole columns under a row shift, whole rows under a column shift
        // Only references lying across the moving cells move.
        const int o1 = shift.rows ? ref.col1 : ref.row1;
        const int o2 = shift.rows ? ref.col2 : ref.row2;
        // A reference without coordinates in the other direction, such as 2:5 under a row shift,
        // moves only when the shift spans the whole sheet. With rows shifted in columns 2 to 4,
        // B5:D9 moves but B5:E9 stays.
        const bool across = o1 == 0 ? (shift.span1 == 1 && span2 == otherMax) : (o1 >= shift.span1 && o2 <= span2);
        if (!across)
            return ref;
        // Remembered so that a range typed backwards, such as A5:A2, is written backwards again.
        const bool ordered = a <= b;
        const auto ends = ShiftedEnds(std::min(a, b), std::max(a, b), shift, max);
        if (!ends || (!ref.range && ends->first != ends->second))
            return std::nullopt;
        a = ordered ? ends->first : ends->second;
        b = ordered ? ends->second : ends->first;
        return to;
    });
}

QString MoveFormula(const QString& formula, int rows, int cols) {
    if (rows == 0 && cols == 0)
        return formula;
    return RewriteReferences(formula, [&](const FormulaRef& ref) -> std::optional<FormulaRef> {
        FormulaRef to = ref;
        // Moves one coordinate in place and tells whether it is still on the sheet; missing and
        // absolute ones pass untouched. Row 2 moved by -3 gives -1, and the whole reference is
        // lost.
        auto move = [](int& k, bool absolute, int by, int max) {
            if (k == 0 || absolute)
                return true;
            k += by;
            return k >= 1 && k <= max;
        };
        // Each corner moves by its own flags, so A$1:A3 copied two rows down grows to A$1:A5.
        if (!move(to.row1, to.absRow1, rows, MaxRow) || !move(to.row2, to.absRow2, rows, MaxRow) ||
            !move(to.col1, to.absCol1, cols, MaxCol) || !move(to.col2, to.absCol2, cols, MaxCol))
            return std::nullopt;
        return to;
    });
}

QString RenameSheetInFormula(const QString& formula, const QString& from, const QString& to) {
    return RewriteReferences(formula, [&](const FormulaRef& ref) {
        FormulaRef renamed = ref;
        // A reference without a sheet name needs no change. Both ends of a run are tested
        // separately, since either may bear the old name.
        if (!ref.sheet.isEmpty() && SameSheet(ref.sheet, from))
            renamed.sheet = to;
        if (!ref.lastSheet.isEmpty() && SameSheet(ref.lastSheet, from))
            renamed.lastSheet = to;
        return std::optional<FormulaRef>(renamed);
    });
}

QString DropSheetInFormula(const QString& formula, const QString& sheet) {
    return RewriteReferences(formula, [&](const FormulaRef& ref) -> std::optional<FormulaRef> {
        // A run of sheets loses a sheet inside it quietly; without one of its ends it is gone.
        if (!ref.sheet.isEmpty() && SameSheet(ref.sheet, sheet))
            return std::nullopt;
        if (!ref.lastSheet.isEmpty() && SameSheet(ref.lastSheet, sheet))
            return std::nullopt;
        return ref;
    });
}

int LastReferencedColumn(const QString& formula) {
    int last = 0;
    // Whole rows reach the last column of the sheet; otherwise the larger corner counts, so
    // A1+C2:E5 gives 5.
    for (const FormulaRef& ref : FormulaReferences(formula))
        last = std::max(last, ref.wholeRows() ? MaxCol : std::max(ref.col1, ref.col2));
    return last;
}

QString MoveBlockInFormula(const QString& formula, const QString& ownBefore, const QString& ownAfter,
                           const BlockMove& move) {
    const int rows = move.toRow - move.from.row1;
    const int cols = move.toCol - move.from.col1;
    // Both corners are inclusive, hence the -1: three rows moved to row 10 write over rows 10 to
    // 12.
    const CellRange written{move.toRow, move.toCol, move.toRow + move.from.rows() - 1,
                            move.toCol + move.from.cols() - 1};
    const bool ownMoved = !SameSheet(ownBefore, ownAfter);
    return RewriteReferences(formula, [&](const FormulaRef& ref) -> std::optional<FormulaRef> {
        if (!ref.lastSheet.isEmpty())
            return ref;  // a run of sheets keeps naming its cells on every sheet
        const QString named = ref.sheet.isEmpty() ? ownBefore : ref.sheet;
        const CellRange cells = CoveredCells(ref);
        FormulaRef to = ref;
        QString sheet = named;
        // Tested before the overwritten cells, so where the two blocks overlap a reference inside
        // the moved block follows it instead of becoming "#REF!". Absolute coordinates move as
        // well, unlike in MoveFormula.
        if (SameSheet(named, move.fromSheet) && Within(cells, move.from)) {
            // Whole lines keep naming whole lines; the rest moves with the block.
            for (int* row : {&to.row1, &to.row2})
                if (*row != 0)
                    *row += rows;
            for (int* col : {&to.col1, &to.col2})
                if (*col != 0)
                    *col += cols;
            sheet = move.toSheet;
        } else if (SameSheet(named, move.toSheet) && Within(cells, written)) {
            return std::nullopt;
        } else if (!ownMoved) {
            return ref;
        }
        // A sheet name already written stays written; a bare reference gains one only when its
        // cells are not on the formula's new sheet. A formula taken from Sheet1 to Sheet2 turns A1
        // into Sheet1!A1, unless A1 moved along with it.
        if (!ref.sheet.isEmpty() || !SameSheet(sheet, ownAfter))
            to.sheet = sheet;
        return to;
    });
}
