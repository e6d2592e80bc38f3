#pragma once

#include <QString>

// A serial day number of the book's date system (DateOrigin) shown under one section of a
// date or time format as the .xlsx format writes it: "yy"/"yyyy" (and "e") the year; "m" to "mmmmm"
// the month (its number, name or first letter), or minutes after hours or before
// seconds; "d" to "dddd" the day or weekday; "h", "s" with ".0" to ".000" after them;
// "AM/PM" and "A/P" a twelve-hour clock. Texts in quotes, after a backslash or anything
// else not a letter of the format stand as written; brackets show only a currency.
// A time is cut, not rounded, to the unit it shows, except that a time that rounds to
// the next day shows that day's start.
QString DateTimeText(double serial, const QString& code);
