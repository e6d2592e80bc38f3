#pragma once

#include <QString>

class SheetBook;

// ".xlsx" workbooks: all sheets with their values, formats, column widths, row heights,
// hidden rows and columns, print areas, protection and view scales.
bool WriteXlsxBook(const SheetBook& book, const QString& path, QString* error);
// Reads a workbook into a new book; false with *error when the reader refuses it.
bool ReadXlsxBook(const QString& path, SheetBook* book, QString* error);

// A column width as workbooks store it (characters with the cell padding) in the
// worksheet's 1/256 of a character.
int ColumnWidthFromStored(double stored);
