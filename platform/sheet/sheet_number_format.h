#pragma once

#include <QColor>
#include <QString>
#include <QVariant>
#include <optional>

// The number formats of a workbook's cells, as the .xlsx format writes them: up to four
// sections (positive; negative; zero; text), each with an optional colour ("[Red]",
// "[Color10]") and condition ("[>=100]"); literal text ("\x", "\"...\"", "_x" as a space,
// "*x" as nothing); digits ("0", "#", "?"), thousands and scaling commas, percent,
// exponents ("0.00E+00"), fractions ("# ?/?", "?/8"), elapsed times ("[h]:mm:ss") and
// dates, "@" for the text and "General". Each format is read once and kept per thread.

// What a value shows under a format: its text and the colour its section names (invalid
// for none).
struct ShownValue {
    QString text;
    QColor color;
};
// None when the format reads as no format.
std::optional<ShownValue> FormatValue(const QVariant& value, const QString& numberFormat);

// Whether a number format reads as one: at most four sections, its quotes and brackets
// closed, and in brackets only a colour, a condition, a currency or language, elapsed
// hours, minutes or seconds, or a native numbering.
bool IsReadableNumberFormat(const QString& numberFormat);

// A value as a cell shows it under its number format; a format that reads as none shows
// the value in general form.
QString DisplayText(const QVariant& value, const QString& numberFormat);
// The colour the format's section gives the value; invalid for none.
QColor DisplayColor(const QVariant& value, const QString& numberFormat);
