#pragma once

#include <QString>

// The code of a number format a workbook names by its number alone (0 to 49), as a
// spreadsheet shows it for English (United States): 14 and 22 with the four-digit year,
// 5 to 8 and 42, 44 in dollars, 27 to 36 the short date or the time, 23 to 26 General.
// Empty for any other number.
QString BuiltInFormatCode(int id);
// The number a save writes a code under without defining it in the file: one whose code
// every reader knows the same, by the standard's table and as a spreadsheet shows it; 0
// for General and for any other code, which the file defines as its own (a code a workbook
// named by another number alone goes back under that number, CellFormat::languageFormatId).
int BuiltInFormatId(const QString& code);
