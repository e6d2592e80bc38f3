#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// Number display formats of the grids ("#.##", "0.00", "#,##0.0"): '0' is a digit that is
// always shown, '#' one shown only when it carries a value, ',' asks for thousands
// separators, a '%' at the end shows the value in hundredths with the sign. The value itself is kept unchanged; only its display uses the format.
QString FormatNumber(double value, const QString& format);

// A format read once, for many values.
struct NumberFormatParts {
    int maxDecimals = 0;
    int minDecimals = 0;
    int wholeZeros = 0;  // digits before the point always shown
    bool thousands = false;
    bool percent = false;
};
NumberFormatParts ParseNumberFormat(const QString& format);
QString FormatNumber(double value, const NumberFormatParts& format);

// The characters FormatNumber makes of a value, counted without making the text: never
// fewer than it makes, and a digit more where rounding may carry into a new one. None
// for a value too large to count so (or not finite).
struct NumberShape {
    int digits = 0;
    int separators = 0;
    bool point = false;
    bool minus = false;
    bool percent = false;
};
std::optional<NumberShape> ShapeOfNumber(double value, const NumberFormatParts& format);

// True when the value holds a number type (not a text that reads as one).
bool IsNumberValue(const QVariant& value);

// Reads a number from a grid value: numbers as they are, texts in the user's locale or
// in the plain C form. False when the value holds no number (empty texts included).
bool ReadNumber(const QVariant& value, double* number);
