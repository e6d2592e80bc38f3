#pragma once

#include <QString>
#include <QStringView>

// Cell addresses as workbooks write them: rows and columns count from 1, columns are
// lettered A to XFD ("A1", "$B$2", "C3:D4", "B:B", "2:5").
namespace CellAddress {

constexpr int MaxRow = 1048576;
constexpr int MaxCol = 16384;

// "A" for 1, "Z" for 26, "AA" for 27; empty outside 1 to MaxCol.
QString ColumnLetters(int col);
// 1 for "A" (either case); 0 when the text is not a column within MaxCol.
int ColumnNumber(QStringView letters);
// "B3" for row 3, column 2.
QString CellRef(int row, int col);
// Reads "B3" or "$B$3"; false when the text is no cell within the sheet's bounds.
bool ParseCellRef(QStringView text, int* row, int* col);

}  // namespace CellAddress

// A rectangle of cells, bounds included. An empty range has row1 == 0.
struct CellRange {
    int row1 = 0;
    int col1 = 0;
    int row2 = 0;
    int col2 = 0;

    bool isEmpty() const { return row1 <= 0; }
    bool contains(int row, int col) const { return row >= row1 && row <= row2 && col >= col1 && col <= col2; }
    int rows() const { return row2 - row1 + 1; }
    int cols() const { return col2 - col1 + 1; }
    bool wholeRows() const { return col1 == 1 && col2 == CellAddress::MaxCol; }
    bool wholeCols() const { return row1 == 1 && row2 == CellAddress::MaxRow; }
    friend bool operator==(const CellRange&, const CellRange&) = default;

    // "A1", "A1:C3", "B:D" for whole columns, "2:4" for whole rows.
    QString toString() const;
    // Reads the forms above, with or without "$"; the corners may come in any order.
    // An empty range when the text is none of them.
    static CellRange parse(QStringView text);
};
