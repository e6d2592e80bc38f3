#pragma once

#include <QString>
#include <QVariant>

// Number display formats of the grids ("#.##", "0.00", "#,##0.0"): '0' is a digit that is
// always shown, '#' one shown only when it carries a value, ',' asks for thousands
// separators, a '%' at the end shows the value in hundredths with the sign. The value itself is kept unchanged; only its display uses the format.
QString FormatNumber(double value, const QString& format);

// True when the value holds a number type (not a text that reads as one).
bool IsNumberValue(const QVariant& value);

// Reads a number from a grid value: numbers as they are, texts in the user's locale or
// in the plain C form. False when the value holds no number (empty texts included).
bool ReadNumber(const QVariant& value, double* number);
