// ROW, COLUMN, ROWS, COLUMNS, OFFSET, INDIRECT, ADDRESS, AREAS: references as values.
#include "platform/sheet/formula_evaluator.h"
#include "platform/sheet/formula_functions.h"
#include "platform/sheet/formula_lexer.h"

#include <QRegularExpression>

using CellAddress::MaxCol;
using CellAddress::MaxRow;

// Named, so that the names below stay apart from other files compiled with this one.
namespace ReferenceLibrary {
namespace {

FormulaOperand Number(double v) { return FormulaValue::ofNumber(v); }

// The numbers first to first + count - 1 down a column (across a row): ROW(A1:A3) as an
// array formula's argument.
FormulaOperand Positions(int first, int count, bool across) {
    FormulaArray a;
    a.rows = across ? 1 : count;
    a.cols = across ? count : 1;
    for (int i = 0; i < count; ++i)
        a.values.push_back(FormulaValue::ofNumber(first + i));
    return a;
}

// The row (column) of the formula's own cell, or the first of a reference; of every row
// of it in an array formula.
FormulaOperand Place(const FormulaArgs& a, bool across) {
    if (a.count() == 0)
        return Number(across ? a.context().col : a.context().row);
    const CellRange r = a.area(0).range;
    const int first = across ? r.col1 : r.row1;
    const int count = across ? r.cols() : r.rows();
    if (a.arrays() && count > 1)
        return Positions(first, count, across);
    return Number(first);
}

FormulaOperand Row(const FormulaArgs& a) { return Place(a, false); }
FormulaOperand Column(const FormulaArgs& a) { return Place(a, true); }

// The rows (columns) of a reference or an array; a single value has one. A reference
// across a run of sheets is #VALUE!, as in the other functions of one range.
FormulaOperand Size(const FormulaArgs& a, bool across) {
    const FormulaOperand o = a.rangeOperand(0);
    if (const FormulaArea* area = std::get_if<FormulaArea>(&o)) {
        if (area->acrossSheets())
            Fail(FormulaError::Value);
        return Number(across ? area->range.cols() : area->range.rows());
    }
    if (const FormulaArray* array = std::get_if<FormulaArray>(&o))
        return Number(across ? array->cols : array->rows);
    if (const FormulaValue& v = std::get<FormulaValue>(o); v.isError())
        return v;
    return Number(1);
}

// The ranges a list of references names (a run of sheets is one).
FormulaOperand Areas(const FormulaArgs& a) { return Number(double(a.areas(0).size())); }

FormulaOperand Rows(const FormulaArgs& a) { return Size(a, false); }
FormulaOperand Columns(const FormulaArgs& a) { return Size(a, true); }

// A reference so many rows and columns from another, of its size or of the height and
// width given; a negative height (width) reaches up (left) from the first cell. #REF!
// for none at all or one beyond the sheet.
FormulaOperand Offset(const FormulaArgs& a) {
    const FormulaArea base = a.area(0);
    const double down = a.integer(1), right = a.integer(2);
    auto extent = [&](int i, int given) { return i < a.count() && !a.missing(i) ? a.integer(i) : double(given); };
    const double height = extent(3, base.range.rows()), width = extent(4, base.range.cols());
    if (height == 0 || width == 0)
        Fail(FormulaError::Ref);
    const double top = base.range.row1 + down, left = base.range.col1 + right;
    const double row1 = height > 0 ? top : top + height + 1, row2 = height > 0 ? top + height - 1 : top;
    const double col1 = width > 0 ? left : left + width + 1, col2 = width > 0 ? left + width - 1 : left;
    if (row1 < 1 || row2 > MaxRow || col1 < 1 || col2 > MaxCol)
        Fail(FormulaError::Ref);
    return FormulaArea{base.sheet, CellRange{int(row1), int(col1), int(row2), int(col2)}};
}

// A text written as one reference in the A1 way ("B3", "Data!A1:C9", "'My sheet'!A1").
std::optional<FormulaRef> ReadA1(const QString& text) {
    const QList<FormulaToken> tokens = FormulaTokens(text);
    if (tokens.size() != 1 || tokens.front().kind != FormulaToken::Kind::Reference || tokens.front().start != 0 ||
        tokens.front().end != text.size())
        return std::nullopt;
    return tokens.front().ref;
}

// One corner written in the R1C1 way: "R2C3", or "R[-1]C[2]" counted from the formula's
// own cell, "R" or "C" alone its own row or column; false when it is none.
bool ReadR1C1Corner(const QString& text, const FormulaContext& cx, int* row, int* col) {
    static const QRegularExpression corner(QStringLiteral(R"(^R(\d+|\[-?\d+\])?C(\d+|\[-?\d+\])?$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = corner.match(text);
    if (!m.hasMatch())
        return false;
    auto place = [](const QString& part, int own, int max, int* out) {
        bool ok = true;
        const long long n = part.isEmpty()         ? own
                            : part.startsWith('[') ? own + part.mid(1, part.size() - 2).toLongLong(&ok)
                                                   : part.toLongLong(&ok);
        *out = int(n);
        return ok && n >= 1 && n <= max;
    };
    return place(m.captured(1), cx.row, MaxRow, row) && place(m.captured(2), cx.col, MaxCol, col);
}

// A text written as a cell or a range of cells in the R1C1 way, behind a sheet's name
// or not.
std::optional<FormulaRef> ReadR1C1(const QString& text, const FormulaContext& cx) {
    FormulaRef ref;
    QString body = text;
    if (const qsizetype bang = text.lastIndexOf('!'); bang >= 0) {
        ref.sheet = text.left(bang);
        if (ref.sheet.size() >= 2 && ref.sheet.startsWith('\'') && ref.sheet.endsWith('\''))
            ref.sheet = ref.sheet.mid(1, ref.sheet.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        if (ref.sheet.isEmpty())
            return std::nullopt;
        body = text.mid(bang + 1);
    }
    const QStringList corners = body.split(':');
    if (corners.size() > 2 || !ReadR1C1Corner(corners.front(), cx, &ref.row1, &ref.col1))
        return std::nullopt;
    ref.row2 = ref.row1;
    ref.col2 = ref.col1;
    if (corners.size() == 2) {
        if (!ReadR1C1Corner(corners.back(), cx, &ref.row2, &ref.col2))
            return std::nullopt;
        ref.range = true;
    }
    return ref;
}

// The reference a text names, in the A1 way or (second argument FALSE) the R1C1 way;
// #REF! for a text that names none.
FormulaOperand Indirect(const FormulaArgs& a) {
    const QString text = a.text(0);
    const bool a1 = a.truth(1, true);
    const std::optional<FormulaRef> ref = a1 ? ReadA1(text) : ReadR1C1(text, a.context());
    if (!ref)
        Fail(FormulaError::Ref);
    return AreaOfReference(*ref, a.context());
}

// A sheet's name as a reference writes it before "!", quoted where it needs to be.
QString SheetPrefix(const QString& sheet) {
    FormulaRef ref;
    ref.sheet = sheet;
    ref.row1 = ref.col1 = 1;
    const QString text = ReferenceText(ref);
    return text.left(text.size() - QStringLiteral("A1").size());
}

// The text of a cell's reference: absolute (1), its row absolute (2), its column
// absolute (3) or relative (4); in the A1 way or (FALSE) the R1C1 way; on a sheet named.
FormulaOperand Address(const FormulaArgs& a) {
    const double row = a.integer(0), col = a.integer(1);
    const double kind = a.count() > 2 && !a.missing(2) ? a.integer(2) : 1;
    const bool a1 = a.count() > 3 && !a.missing(3) ? a.truth(3, true) : true;
    const QString sheet = a.count() > 4 ? a.text(4) : QString();
    if (row < 1 || row > MaxRow || col < 1 || col > MaxCol || kind < 1 || kind > 4)
        Fail(FormulaError::Value);
    const bool absRow = kind == 1 || kind == 2, absCol = kind == 1 || kind == 3;
    const QString prefix = sheet.isEmpty() ? QString() : SheetPrefix(sheet);
    if (!a1) {
        auto part = [](const char* letter, double n, bool absolute) {
            const QString number = QString::number(qint64(n));
            return QLatin1String(letter) + (absolute ? number : '[' + number + ']');
        };
        return FormulaValue::ofText(prefix + part("R", row, absRow) + part("C", col, absCol));
    }
    FormulaRef ref;
    ref.row1 = ref.row2 = int(row);
    ref.col1 = ref.col2 = int(col);
    ref.absRow1 = ref.absRow2 = absRow;
    ref.absCol1 = ref.absCol2 = absCol;
    return FormulaValue::ofText(prefix + ReferenceText(ref));
}

const FormulaFunction Functions[] = {
    {.name = "ROW", .minArgs = 0, .maxArgs = 1, .compute = Row, .elementwise = false, .placeOfFirst = true},
    {.name = "COLUMN", .minArgs = 0, .maxArgs = 1, .compute = Column, .elementwise = false, .placeOfFirst = true},
    {.name = "ROWS", .minArgs = 1, .maxArgs = 1, .compute = Rows, .elementwise = false, .placeOfFirst = true},
    {.name = "COLUMNS", .minArgs = 1, .maxArgs = 1, .compute = Columns, .elementwise = false, .placeOfFirst = true},
    {.name = "OFFSET",
     .minArgs = 3,
     .maxArgs = 5,
     .compute = Offset,
     .elementwise = false,
     .makesReferences = true,
     .placeOfFirst = true},
    {.name = "INDIRECT",
     .minArgs = 1,
     .maxArgs = 2,
     .compute = Indirect,
     .elementwise = false,
     .makesReferences = true},
    {"ADDRESS", 2, 5, Address, true},
    {.name = "AREAS", .minArgs = 1, .maxArgs = 1, .compute = Areas, .elementwise = false, .placeOfFirst = true},
};

}  // namespace
}  // namespace ReferenceLibrary

std::span<const FormulaFunction> ReferenceFunctions() { return ReferenceLibrary::Functions; }
