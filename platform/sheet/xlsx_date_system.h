#pragma once

#include <QString>

// A workbook of the 1904 date system counts its serial days from 1 January 1904, the
// worksheet from 1900 as the functions of its formulas do: a date read from such a book
// moves on by these days, and back when it is written.
constexpr double Days1900To1904 = 1462;

// Whether a number format shows a day (a year, a month or a day of the month): the
// numbers that are dates, whose serial days depend on the date system. A time of day
// alone or a duration ("[h]:mm") is the same in both.
bool ShowsDate(const QString& numberFormat);
