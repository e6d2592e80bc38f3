#pragma once

#include <QString>

// The days between the serial days 0 of the two date systems: a book of the 1904 system
// counts its dates these days fewer (DateOrigin). The worksheet's own files of format 3
// kept such a book's dates in the days of 1900.
constexpr double Days1900To1904 = 1462;

// Whether a number format shows a day (a year, a month or a day of the month): the
// numbers that are dates, whose serial days depend on the date system. A time of day
// alone or a duration ("[h]:mm") is the same in both.
bool ShowsDate(const QString& numberFormat);
