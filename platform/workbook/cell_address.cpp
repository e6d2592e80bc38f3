/*
 * Translates between 1-based row and column numbers and texts such as "AB12" or "A1:C3". Reading
 * goes through Split, which only separates letters from the rest; ColumnNumber and RowNumber then
 * check each part and answer 0 for a bad one. CellRange::parse tries cells first, then whole
 * columns or whole rows, and puts the corners in ascending order.
 */
#include "platform/workbook/cell_address.h"

#include <algorithm>

namespace CellAddress {

QString ColumnLetters(int col) {
    if (col < 1 || col > MaxCol)
        return {};
    QString letters;
    while (col > 0) {
        // Letters count from 1 with no zero digit, hence the minus 1: 28 gives "B", leaves 1, and
        // then gives "A", so "AB".
        const int rest = (col - 1) % 26;
        letters.prepend(QChar('A' + rest));
        col = (col - 1) / 26;
    }
    return letters;
}

int ColumnNumber(QStringView letters) {
    // Three letters at most also keep the sum small: "ZZZ" is 18278.
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int col = 0;
    for (QChar ch : letters) {
        const char16_t u = ch.toUpper().unicode();
        if (u < 'A' || u > 'Z')
            return 0;
        // The reverse of ColumnLetters: "AB" is 1 x 26 + 2 = 28.
        col = col * 26 + (u - 'A' + 1);
    }
    return col <= MaxCol ? col : 0;
}

QString CellRef(int row, int col) { return ColumnLetters(col) + QString::number(row); }

namespace {

// Splits "$AB$12" into its letters and digits; either part may be missing.
void Split(QStringView text, QStringView* letters, QStringView* digits) {
    qsizetype i = 0;
    if (i < text.size() && text[i] == '$')
        ++i;
    const qsizetype start = i;
    while (i < text.size() && text[i].isLetter())
        ++i;
    *letters = text.mid(start, i - start);
    // A "$" before the row is skipped only after letters; in "$12" the first test has already
    // taken it, and in "$$12" the second stays in the digits and is refused.
    if (i < text.size() && text[i] == '$' && !letters->isEmpty())
        ++i;
    *digits = text.mid(i);
}

int RowNumber(QStringView digits) {
    if (digits.isEmpty() || digits.size() > 7)
        return 0;
    // isDigit also accepts digits of other scripts; the second test leaves only 0 to 9.
    for (QChar ch : digits)
        if (!ch.isDigit() || ch.unicode() > '9')
            return 0;
    const int row = digits.toInt();
    return row >= 1 && row <= MaxRow ? row : 0;
}

}  // namespace

bool ParseCellRef(QStringView text, int* row, int* col) {
    QStringView letters, digits;
    Split(text.trimmed(), &letters, &digits);
    const int c = ColumnNumber(letters);
    const int r = RowNumber(digits);
    // row and col are written only when both parts are good.
    if (c == 0 || r == 0)
        return false;
    *row = r;
    *col = c;
    return true;
}

}  // namespace CellAddress

using namespace CellAddress;

QString CellRange::toString() const {
    if (isEmpty())
        return {};
    if (wholeCols())
        return ColumnLetters(col1) + ':' + ColumnLetters(col2);
    if (wholeRows())
        return QString::number(row1) + ':' + QString::number(row2);
    if (row1 == row2 && col1 == col2)
        return CellRef(row1, col1);
    return CellRef(row1, col1) + ':' + CellRef(row2, col2);
}

CellRange CellRange::parse(QStringView text) {
    text = text.trimmed();
    const qsizetype colon = text.indexOf(':');
    const QStringView first = colon < 0 ? text : text.left(colon);
    // Without a colon both corners are the same text, so "B2" becomes a range of one cell.
    const QStringView second = colon < 0 ? text : text.mid(colon + 1);
    CellRange r;
    int r1, c1, r2, c2;
    if (ParseCellRef(first, &r1, &c1) && ParseCellRef(second, &r2, &c2)) {
        // Corners may come in any order: "D5:B2" gives rows 2 to 5 and columns 2 to 4.
        r = {std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
        return r;
    }
    if (colon < 0)
        return r;  // a single column or row alone is no range
    QStringView l1, d1, l2, d2;
    Split(first.trimmed(), &l1, &d1);
    Split(second.trimmed(), &l2, &d2);
    // "C:A" becomes columns 1 to 3 over all rows. A mix such as "A:5" fits neither branch and
    // returns the range as it was first made.
    if (d1.isEmpty() && d2.isEmpty()) {
        c1 = ColumnNumber(l1);
        c2 = ColumnNumber(l2);
        if (c1 && c2)
            r = {1, std::min(c1, c2), MaxRow, std::max(c1, c2)};
    } else if (l1.isEmpty() && l2.isEmpty()) {
        r1 = RowNumber(d1);
        r2 = RowNumber(d2);
        if (r1 && r2)
            r = {std::min(r1, r2), 1, std::max(r1, r2), MaxCol};
    }
    return r;
}
