#pragma once

#include <QJsonArray>
#include <string>

// Cell values as openpyxl reads them from a workbook's stored results, for comparing the
// worksheet's results with another program's: [type, value], the type "n" for numbers
// (a date as its serial day), "s" texts, "b" Booleans, "e" errors.

// Python: def typed(cell) giving that pair for an openpyxl cell read with data_only.
extern const char TypedValueInPython[];

// Same type, texts and errors equal, numbers within 1e-12 of the larger.
bool SameTypedValue(const QJsonArray& a, const QJsonArray& b);
std::string TypedValueText(const QJsonArray& value);
