#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// A whole number from a worksheet cell or a typed text: an integer, a number without a
// fraction (sheets hand numbers over as doubles), or a text of one with blanks around
// it. Nothing for anything else, an empty text included.
std::optional<int> wholeNumber(const QVariant& value);

// The same, raising a type-mismatch error that quotes what was given as `what`.
int requireWholeNumber(const QVariant& value, const QString& what);

// A value that holds a number type (not a text that reads as one).
bool isNumberType(const QVariant& value);
// A worksheet cell read into a 16-bit number column: a number or a text of one, a
// fraction rounded to the nearest whole number (halves to even), an empty cell (blanks
// included) 0. Nothing for a text that is no number or a value outside -32768..32767.
std::optional<int> sheetInteger(const QVariant& value);
// The same, raising a type-mismatch error that quotes the cell as `what`.
int requireSheetInteger(const QVariant& value, const QString& what);

// A text to store: never Null (the drivers bind a null QString as NULL), so an empty
// field is stored as the empty text.
QVariant textValue(const QString& text);
