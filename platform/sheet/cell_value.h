#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <functional>

// The error a formula gives, as a spreadsheet shows it ("#DIV/0!", "#REF!", "#NAME?",
// "Err:522" for a circular reference, ...). A cell value of its own type, so that no
// text is taken for an error; it reads as its text.
struct CellError {
    QString text;
    friend bool operator==(const CellError&, const CellError&) = default;
};
Q_DECLARE_METATYPE(CellError)

QVariant ErrorValue(const QString& text);
bool IsErrorValue(const QVariant& value);

// An entry starting with "=" and more is a formula: its text after the "=".
bool IsFormulaEntry(const QString& entry);

// What a typed entry that is no formula becomes: a number (C form, blanks around
// allowed), TRUE or FALSE (any case) as a Boolean, the empty text as no value, and
// anything else as text. A leading apostrophe keeps the rest as text.
QVariant ParseEntry(const QString& entry);
// A typed entry that is no formula as a spreadsheet reads it: as ParseEntry, and besides
// a date or time in the forms TextToDateTime reads, a percentage ("12%", "-2.5%") and a
// number with thousands separators ("1,234.5") as numbers, with the number format that
// shows them as typed; a number written with an exponent ("1.5E+3") takes the scientific
// format. No format for the others.
struct TypedEntry {
    QVariant value;
    QString numberFormat;
};
TypedEntry ReadTypedEntry(const QString& entry);
// Whether ParseEntry gives no value for the entry: the empty text or a lone apostrophe.
bool IsBlankEntry(QStringView entry);

// The entry that gives the value back: numbers in general form, Booleans as TRUE or
// FALSE, errors as their text, and a text that would be typed as something else (a
// formula or a date among them) behind an apostrophe.
QString EntryText(const QVariant& value);

// Equal values of the same type (a text "12" is not the number 12).
bool SameValue(const QVariant& a, const QVariant& b);

// A number in general form: at most 15 significant digits, no trailing zeros.
QString GeneralNumberText(double value);

// A number in general form fitted to a cell's room, as a spreadsheet's General format
// shows it: whole when it fits, else its fraction rounded to the digits that fit, else the
// scientific form with as many digits as fit, else as many "#" as fit (at least one).
QString FittedGeneralNumber(double value, const std::function<bool(const QString&)>& fits);
// "#" as many times as fit (at least once), for a number that has no form that fits.
QString NoRoomText(const std::function<bool(const QString&)>& fits);
