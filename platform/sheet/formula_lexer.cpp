#include "platform/sheet/formula_lexer.h"

#include "platform/workbook/cell_address.h"

#include <cmath>

using CellAddress::MaxCol;
using CellAddress::MaxRow;
using TokenKind = FormulaToken::Kind;

namespace {

bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '.' || c == '$' || c == '\\'; }

bool IsAsciiLetter(QChar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsAsciiDigit(QChar c) { return c >= '0' && c <= '9'; }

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
    while (i < text.size() && IsAsciiDigit(text.at(i)))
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

// The sheet part of a reference: one sheet's name, or the two ends of a run of sheets
// ("Sheet1:Sheet3"); a sheet's name holds no ":".
bool ReadSheets(QStringView names, FormulaRef* ref) {
    const qsizetype colon = names.indexOf(':');
    if (colon < 0) {
        ref->sheet = names.toString();
        return true;
    }
    ref->sheet = names.left(colon).toString();
    ref->lastSheet = names.mid(colon + 1).toString();
    return !ref->sheet.isEmpty() && !ref->lastSheet.isEmpty() && !ref->lastSheet.contains(':');
}

// The end of a run of name characters from i, with ":" and "!" inside it.
qsizetype RunEnd(const QString& f, qsizetype i) {
    while (i < f.size() && (IsWordChar(f.at(i)) || f.at(i) == ':' || f.at(i) == '!'))
        ++i;
    return i;
}

// A run followed by "(" is a function, by "[" a table.
bool IsCallOrTable(const QString& f, qsizetype end) { return end < f.size() && (f.at(end) == '(' || f.at(end) == '['); }

// The end of a number written from i (digits, decimals, an exponent), i when none is.
qsizetype NumberEnd(const QString& f, qsizetype i) {
    qsizetype j = i;
    while (j < f.size() && IsAsciiDigit(f.at(j)))
        ++j;
    const qsizetype whole = j - i;
    qsizetype decimals = 0;
    if (j < f.size() && f.at(j) == '.') {
        ++j;
        const qsizetype first = j;
        while (j < f.size() && IsAsciiDigit(f.at(j)))
            ++j;
        decimals = j - first;
    }
    if (whole == 0 && decimals == 0)
        return i;
    if (j < f.size() && (f.at(j) == 'e' || f.at(j) == 'E')) {
        qsizetype k = j + 1;
        if (k < f.size() && (f.at(k) == '+' || f.at(k) == '-'))
            ++k;
        const qsizetype first = k;
        while (k < f.size() && IsAsciiDigit(f.at(k)))
            ++k;
        if (k > first)
            j = k;
    }
    return j;
}

const char* const ErrorLiterals[] = {"#DIV/0!", "#N/A", "#NAME?", "#NULL!", "#NUM!", "#REF!", "#VALUE!"};

FormulaToken Token(TokenKind kind, qsizetype start, qsizetype end, const QString& text = {}) {
    FormulaToken t;
    t.kind = kind;
    t.start = start;
    t.end = end;
    t.text = text;
    return t;
}

// A name in quotes from i ('My sheet', '' for a quote inside): the index after its
// closing quote, -1 when it is not closed.
qsizetype QuotedName(const QString& f, qsizetype i, QString* name) {
    for (qsizetype j = i + 1; j < f.size(); ++j) {
        if (f.at(j) != '\'')
            *name += f.at(j);
        else if (j + 1 < f.size() && f.at(j + 1) == '\'')
            *name += f.at(++j);
        else
            return j + 1;
    }
    return -1;
}

// The reference after the sheets' "!" at start, as a token from i.
FormulaToken SheetReference(const QString& f, qsizetype i, qsizetype start, const QString& sheets) {
    const qsizetype end = RunEnd(f, start);
    FormulaToken t = Token(TokenKind::Unreadable, i, end);
    if (!IsCallOrTable(f, end) && ReadBody(QStringView(f).mid(start, end - start), &t.ref) &&
        ReadSheets(sheets, &t.ref))
        t.kind = TokenKind::Reference;
    return t;
}

// A quoted sheet name from i ('My sheet'!A1), or a run of sheets quoted whole ('Jan
// 26:Mar 26'!A1) or name by name ('Jan 26':'Mar 26'!A1, 'Jan 26':Mar!A1): the
// reference, or an unreadable token.
FormulaToken QuotedReference(const QString& f, qsizetype i) {
    const qsizetype n = f.size();
    QString name;
    qsizetype j = QuotedName(f, i, &name);
    if (j < 0)
        return Token(TokenKind::Unreadable, i, n);
    if (j + 1 < n && f.at(j) == ':' && !name.isEmpty()) {
        QString last;
        qsizetype k = j + 1;
        if (f.at(k) == '\'') {
            k = QuotedName(f, k, &last);
        } else {
            while (k < n && IsWordChar(f.at(k)))
                last += f.at(k++);
        }
        if (k > 0 && k < n && f.at(k) == '!' && !last.isEmpty())
            return SheetReference(f, i, k + 1, name + ':' + last);
        return Token(TokenKind::Unreadable, i, std::max(k, j));
    }
    if (j < n && f.at(j) == '!' && !name.isEmpty())
        return SheetReference(f, i, j + 1, name);
    return Token(TokenKind::Unreadable, i, j);
}

// A run of name characters from i: a reference, a number, a function's or other name.
FormulaToken Word(const QString& f, qsizetype i) {
    const qsizetype end = RunEnd(f, i);
    const QStringView run = QStringView(f).mid(i, end - i);
    // A run of sheets whose last name is quoted: Data:'Item weights'!B2.
    if (run.size() > 1 && run.endsWith(':') && end < f.size() && f.at(end) == '\'' && !run.chopped(1).contains(':') &&
        !run.contains('!')) {
        QString last;
        const qsizetype k = QuotedName(f, end, &last);
        if (k > 0 && k < f.size() && f.at(k) == '!' && !last.isEmpty())
            return SheetReference(f, i, k + 1, run.toString() + last);
        return Token(TokenKind::Unreadable, i, k < 0 ? f.size() : k);
    }
    if (!IsCallOrTable(f, end)) {
        FormulaToken t = Token(TokenKind::Reference, i, end);
        const qsizetype bang = run.lastIndexOf('!');
        if (bang != 0 && ReadBody(run.mid(bang + 1), &t.ref) && (bang < 0 || ReadSheets(run.left(bang), &t.ref)))
            return t;
    }
    if (IsAsciiDigit(f.at(i)) || f.at(i) == '.') {
        // A number may end before the run does ("1E" of "1E-3") and go on beyond it.
        const qsizetype numberEnd = NumberEnd(f, i);
        if (numberEnd >= end) {
            FormulaToken t = Token(TokenKind::Number, i, numberEnd);
            t.number = f.mid(i, numberEnd - i).toDouble();
            return t;
        }
        return Token(TokenKind::Unreadable, i, end);
    }
    const QString name = run.toString().toUpper();
    if (name.contains(':') || name.contains('!'))
        return Token(TokenKind::Unreadable, i, end);
    if (end < f.size() && f.at(end) == '(')
        return Token(TokenKind::Function, i, end, name);
    if (IsCallOrTable(f, end))
        return Token(TokenKind::Unreadable, i, end);
    if (name == QLatin1String("TRUE") || name == QLatin1String("FALSE"))
        return Token(TokenKind::Bool, i, end, name);
    return Token(TokenKind::Name, i, end, name);
}

}  // namespace

QList<FormulaToken> FormulaTokens(const QString& f) {
    QList<FormulaToken> tokens;
    qsizetype i = 0;
    const qsizetype n = f.size();
    while (i < n) {
        const QChar c = f.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == '"') {
            QString text;
            qsizetype j = i + 1;
            bool closed = false;
            for (; j < n; ++j) {
                if (f.at(j) == '"') {
                    if (j + 1 < n && f.at(j + 1) == '"') {
                        text += '"';
                        ++j;
                        continue;
                    }
                    closed = true;
                    break;
                }
                text += f.at(j);
            }
            tokens.append(Token(closed ? TokenKind::Text : TokenKind::Unreadable, i, std::min(j + 1, n), text));
            i = std::min(j + 1, n);
        } else if (c == '\'') {
            tokens.append(QuotedReference(f, i));
            i = tokens.last().end;
        } else if (c == '#') {
            // An error literal such as "#REF!" or "#N/A".
            qsizetype j = i + 1;
            while (j < n && (f.at(j).isLetterOrNumber() || f.at(j) == '/'))
                ++j;
            if (j < n && (f.at(j) == '!' || f.at(j) == '?'))
                ++j;
            const QString text = f.mid(i, j - i).toUpper();
            const bool known = std::any_of(std::begin(ErrorLiterals), std::end(ErrorLiterals),
                                           [&](const char* e) { return text == QLatin1String(e); });
            tokens.append(Token(known ? TokenKind::Error : TokenKind::Unreadable, i, j, text));
            i = j;
        } else if (c == '[') {
            // Another workbook's reference or a table's column: what follows belongs to it.
            const qsizetype close = f.indexOf(']', i);
            const qsizetype end = close < 0 ? n : RunEnd(f, close + 1);
            tokens.append(Token(TokenKind::Unreadable, i, end));
            i = end;
        } else if (IsWordChar(c)) {
            tokens.append(Word(f, i));
            i = tokens.last().end;
        } else if (c == '(' || c == ')' || c == ',') {
            tokens.append(Token(c == '(' ? TokenKind::Open : c == ')' ? TokenKind::Close : TokenKind::Comma, i, i + 1));
            ++i;
        } else if ((c == '<' || c == '>') && i + 1 < n && (f.at(i + 1) == '=' || (c == '<' && f.at(i + 1) == '>'))) {
            tokens.append(Token(TokenKind::Operator, i, i + 2, f.mid(i, 2)));
            i += 2;
        } else if (QStringView(u"+-*/^&%=<>").contains(c)) {
            tokens.append(Token(TokenKind::Operator, i, i + 1, QString(c)));
            ++i;
        } else {
            tokens.append(Token(TokenKind::Unreadable, i, i + 1));
            ++i;
        }
    }
    return tokens;
}
