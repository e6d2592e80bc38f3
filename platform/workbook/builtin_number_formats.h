#pragma once

#include <QString>

// The code of a number format a workbook names by its number alone (0 to 49), as a
// spreadsheet shows it for English (United States): 14 and 22 with the four-digit year,
// 5 to 8 and 42, 44 in dollars, 27 to 36 the short date or the time, 23 to 26 General.
// Empty for any other number.
QString BuiltInFormatCode(int id);
// The lowest number whose code that is, the number a save writes it under; 0 for General
// and for a code no number has.
int BuiltInFormatId(const QString& code);
