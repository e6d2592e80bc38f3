#pragma once

#include <QByteArray>
#include <QString>

class SheetBook;

// ".xlsx" workbooks: all sheets with their values, formulas, formats, column widths, row
// heights, hidden rows and columns, print areas, protection and view scales. The
// workbook's bytes, for the file to be written as the other formats are.
bool EncodeXlsxBook(const SheetBook& book, QByteArray* bytes, QString* error);
// Reads a workbook into a new book; false with *error when the reader refuses it.
bool ReadXlsxBook(const QString& path, SheetBook* book, QString* error);

// A column width as workbooks store it (characters with the cell padding, to a whole
// pixel) in the worksheet's 1/256 of a character, and back; and a width measured in
// digits with the padding, not rounded.
int ColumnWidthFromStored(double stored);
double StoredColumnWidth(int width256);
int ColumnWidthFromDigits(double digits);
