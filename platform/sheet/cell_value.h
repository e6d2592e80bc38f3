#pragma once

#include <QString>
#include <QVariant>

// What a typed entry becomes: a number (C form, blanks around allowed), TRUE or FALSE
// (any case) as a Boolean, the empty text as no value, and anything else as text. A
// leading apostrophe keeps the rest as text; an entry starting with "=" stays text, as
// the worksheet computes no formulas.
QVariant ParseEntry(const QString& entry);

// The entry that gives the value back: numbers in general form, Booleans as TRUE or
// FALSE, and a text that would read as something else behind an apostrophe.
QString EntryText(const QVariant& value);

// Equal values of the same type (a text "12" is not the number 12).
bool SameValue(const QVariant& a, const QVariant& b);

// A number in general form: at most 15 significant digits, no trailing zeros.
QString GeneralNumberText(double value);

// A value as a cell shows it under its number format ("General", "0.00", "#,##0",
// "0%", "@", "mm-dd-yy" and the like, with an optional second section for negatives).
QString DisplayText(const QVariant& value, const QString& numberFormat);
