#pragma once

#include <QString>

// Writes a workbook of one sheet "Hand" part by part with Python's zipfile, its sheet's
// <sheetData> as given: workbooks as other programs write them, shared formulas and
// inline strings among them. Stored (not deflated) parts on request.
bool WriteHandMadeWorkbook(const QString& path, const QString& sheetData, bool stored = false);
