#include "platform/sheet/formula_refs.h"

#include "platform/workbook/cell_address.h"

#include <QRegularExpression>
#include <algorithm>

using CellAddress::MaxCol;
using CellAddress::MaxRow;

namespace {

// A reference found in a formula's text: where it stands and what it reads.
struct Span {
    qsizetype start = 0;
    qsizetype end = 0;
    FormulaRef ref;
};

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '.' || c == '$' || c == '\\'; }

bool IsAsciiLetter(QChar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// One corner: "$A$1", "A", "$3", ... with what it holds.
struct Corner {
    int row = 0;
    int col = 0;
    bool absRow = false;
    bool absCol = false;
};

bool ReadCorner(QStringView text, Corner* corner) {
    qsizetype i = 0;
    Corner c;
    if (i < text.size() && text.at(i) == '$') {
        c.absCol = true;
        ++i;
    }
    const qsizetype letters = i;
    while (i < text.size() && IsAsciiLetter(text.at(i)))
        ++i;
    if (i > letters) {
        c.col = CellAddress::ColumnNumber(text.mid(letters, i - letters));
        if (c.col == 0)
            return false;
    } else if (c.absCol) {
        // "$" stood before the row.
        c.absCol = false;
        c.absRow = true;
    }
    if (i < text.size() && text.at(i) == '$') {
        if (c.absRow || c.col == 0)
            return false;
        c.absRow = true;
        ++i;
    }
    const qsizetype digits = i;
    while (i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128)
        ++i;
    if (i > digits) {
        bool ok = false;
        c.row = text.mid(digits, i - digits).toInt(&ok);
        if (!ok || c.row < 1 || c.row > MaxRow)
            return false;
    }
    if (i != text.size() || (c.row == 0 && c.col == 0) || (c.row == 0 && c.absRow))
        return false;
    *corner = c;
    return true;
}

// "A1", "A1:B2", "A:C" or "2:5".
bool ReadBody(QStringView body, FormulaRef* ref) {
    const qsizetype colon = body.indexOf(':');
    Corner a, b;
    if (colon < 0) {
        if (!ReadCorner(body, &a) || a.row == 0 || a.col == 0)
            return false;
        b = a;
    } else {
        if (!ReadCorner(body.left(colon), &a) || !ReadCorner(body.mid(colon + 1), &b))
            return false;
        if ((a.row == 0) != (b.row == 0) || (a.col == 0) != (b.col == 0))
            return false;
        ref->range = true;
    }
    ref->row1 = a.row;
    ref->col1 = a.col;
    ref->absRow1 = a.absRow;
    ref->absCol1 = a.absCol;
    ref->row2 = b.row;
    ref->col2 = b.col;
    ref->absRow2 = b.absRow;
    ref->absCol2 = b.absCol;
    return true;
}

// The end of a run of name characters from i, with ":" and "!" inside it.
qsizetype RunEnd(const QString& f, qsizetype i) {
    while (i < f.size() && (IsWordChar(f.at(i)) || f.at(i) == ':' || f.at(i) == '!'))
        ++i;
    return i;
}

// A run followed by "(" is a function, by "[" a table.
bool IsCallOrTable(const QString& f, qsizetype end) { return end < f.size() && (f.at(end) == '(' || f.at(end) == '['); }

QList<Span> FindSpans(const QString& f) {
    QList<Span> spans;
    qsizetype i = 0;
    const qsizetype n = f.size();
    while (i < n) {
        const QChar c = f.at(i);
        if (c == '"') {
            for (++i; i < n; ++i)
                if (f.at(i) == '"') {
                    if (i + 1 < n && f.at(i + 1) == '"')
                        ++i;
                    else
                        break;
                }
            ++i;
        } else if (c == '\'') {
            // A quoted sheet name: 'My sheet'!A1
            QString name;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (f.at(j) == '\'') {
                    if (j + 1 < n && f.at(j + 1) == '\'') {
                        name += '\'';
                        ++j;
                        continue;
                    }
                    break;
                }
                name += f.at(j);
            }
            if (j + 1 < n && f.at(j + 1) == '!' && !name.isEmpty()) {
                const qsizetype start = j + 2;
                const qsizetype end = RunEnd(f, start);
                Span s{i, end, {}};
                if (!IsCallOrTable(f, end) && ReadBody(QStringView(f).mid(start, end - start), &s.ref)) {
                    s.ref.sheet = name;
                    spans.append(s);
                }
                i = end;
            } else {
                i = j + 1;
            }
        } else if (c == '#') {
            // An error literal such as "#REF!" or "#N/A".
            for (++i; i < n && (f.at(i).isLetterOrNumber() || f.at(i) == '/'); ++i) {
            }
            if (i < n && (f.at(i) == '!' || f.at(i) == '?'))
                ++i;
        } else if (c == '[') {
            // Another workbook's reference or a table's column: what follows belongs to it.
            const qsizetype close = f.indexOf(']', i);
            i = close < 0 ? n : RunEnd(f, close + 1);
        } else if (IsWordChar(c)) {
            const qsizetype end = RunEnd(f, i);
            if (!IsCallOrTable(f, end)) {
                const QStringView run = QStringView(f).mid(i, end - i);
                const qsizetype bang = run.lastIndexOf('!');
                Span s{i, end, {}};
                if (bang != 0 && ReadBody(run.mid(bang + 1), &s.ref)) {
                    if (bang > 0)
                        s.ref.sheet = run.left(bang).toString();
                    spans.append(s);
                }
            }
            i = end;
        } else {
            ++i;
        }
    }
    return spans;
}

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
    static const QRegularExpression cellLike(QStringLiteral("^[A-Za-z]{1,3}[0-9]+$|^[Rr][0-9]*([Cc][0-9]*)?$"));
    if (plain.match(name).hasMatch() && !cellLike.match(name).hasMatch())
        return name;
    return '\'' + QString(name).replace('\'', QStringLiteral("''")) + '\'';
}

bool SameSheet(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The two ends of a range along the shifted direction after the shift; no value when the
// whole range is deleted.
std::optional<std::pair<int, int>> ShiftedEnds(int a, int b, const LineShift& s, int max) {
    if (s.count > 0) {
        const int na = a >= s.at ? a + s.count : a;
        const int nb = b >= s.at ? b + s.count : b;
        if (na > max)
            return std::nullopt;
        return std::make_pair(na, std::min(nb, max));
    }
    const int n = -s.count;
    if (a >= s.at && b < s.at + n)
        return std::nullopt;
    const int na = a < s.at ? a : (a < s.at + n ? s.at : a - n);
    const int nb = b < s.at ? b : (b < s.at + n ? s.at - 1 : b - n);
    return std::make_pair(na, nb);
}

}  // namespace

QList<FormulaRef> FormulaReferences(const QString& formula) {
    QList<FormulaRef> refs;
    for (const Span& s : FindSpans(formula))
        refs.append(s.ref);
    return refs;
}

QString ReferenceText(const FormulaRef& ref) {
    QString t = ref.sheet.isEmpty() ? QString() : QuotedSheetName(ref.sheet) + '!';
    t += CornerText(ref.row1, ref.col1, ref.absRow1, ref.absCol1);
    if (ref.range)
        t += ':' + CornerText(ref.row2, ref.col2, ref.absRow2, ref.absCol2);
    return t;
}

QString RewriteReferences(const QString& formula, const ReferenceChange& change) {
    QString out;
    qsizetype done = 0;
    for (const Span& s : FindSpans(formula)) {
        const std::optional<FormulaRef> to = change(s.ref);
        if (to && *to == s.ref)
            continue;
        out += formula.mid(done, s.start - done);
        out += to ? ReferenceText(*to) : QStringLiteral("#REF!");
        done = s.end;
    }
    return done == 0 ? formula : out + formula.mid(done);
}

std::optional<int> ShiftedLine(int line, const LineShift& shift) {
    const int max = shift.rows ? MaxRow : MaxCol;
    const auto ends = ShiftedEnds(line, line, shift, max);
    if (!ends || ends->first != ends->second || ends->first > max)
        return std::nullopt;
    return ends->first;
}

QString ShiftFormula(const QString& formula, const QString& ownSheet, const LineShift& shift) {
    const int max = shift.rows ? MaxRow : MaxCol;
    const int otherMax = shift.rows ? MaxCol : MaxRow;
    const int span2 = shift.span2 > 0 ? shift.span2 : otherMax;
    return RewriteReferences(formula, [&](const FormulaRef& ref) -> std::optional<FormulaRef> {
        if (!SameSheet(ref.sheet.isEmpty() ? ownSheet : ref.sheet, shift.sheet))
            return ref;
        FormulaRef to = ref;
        int& a = shift.rows ? to.row1 : to.col1;
        int& b = shift.rows ? to.row2 : to.col2;
        if (a == 0)
            return ref;  // whole columns under a row shift, whole rows under a column shift
        // Only references lying across the moving cells move.
        const int o1 = shift.rows ? ref.col1 : ref.row1;
        const int o2 = shift.rows ? ref.col2 : ref.row2;
        const bool across = o1 == 0 ? (shift.span1 == 1 && span2 == otherMax) : (o1 >= shift.span1 && o2 <= span2);
        if (!across)
            return ref;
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
        auto move = [](int& k, bool absolute, int by, int max) {
            if (k == 0 || absolute)
                return true;
            k += by;
            return k >= 1 && k <= max;
        };
        if (!move(to.row1, to.absRow1, rows, MaxRow) || !move(to.row2, to.absRow2, rows, MaxRow) ||
            !move(to.col1, to.absCol1, cols, MaxCol) || !move(to.col2, to.absCol2, cols, MaxCol))
            return std::nullopt;
        return to;
    });
}

QString RenameSheetInFormula(const QString& formula, const QString& from, const QString& to) {
    return RewriteReferences(formula, [&](const FormulaRef& ref) {
        FormulaRef renamed = ref;
        if (!ref.sheet.isEmpty() && SameSheet(ref.sheet, from))
            renamed.sheet = to;
        return std::optional<FormulaRef>(renamed);
    });
}

QString DropSheetInFormula(const QString& formula, const QString& sheet) {
    return RewriteReferences(formula, [&](const FormulaRef& ref) -> std::optional<FormulaRef> {
        if (!ref.sheet.isEmpty() && SameSheet(ref.sheet, sheet))
            return std::nullopt;
        return ref;
    });
}

int LastReferencedColumn(const QString& formula) {
    int last = 0;
    for (const FormulaRef& ref : FormulaReferences(formula))
        last = std::max(last, ref.wholeRows() ? MaxCol : std::max(ref.col1, ref.col2));
    return last;
}
