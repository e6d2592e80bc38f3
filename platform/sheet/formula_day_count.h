#pragma once

#include <QDate>

// The ways of counting days and years between two dates that financial functions take
// as their "basis": 0 30/360 the American way, 1 actual days over actual years, 2
// actual/360, 3 actual/365, 4 30/360 the European way.
enum class DayBasis { Us30360 = 0, Actual = 1, Actual360 = 2, Actual365 = 3, European30360 = 4 };

// Whether the date is the last day of February (28th or, in a leap year, 29th).
bool LastOfFebruary(const QDate& d);

// Argument basis as a number 0 to 4 (a fraction dropped); false for any other.
bool DayBasisOf(double basis, DayBasis* out);

// The days from start to end as the basis counts them (30-day months for 0 and 4).
double DaysByBasis(const QDate& start, const QDate& end, DayBasis basis);

// The years from start to end (start not after end) as YEARFRAC counts them.
double YearsByBasis(const QDate& start, const QDate& end, DayBasis basis);

// The same, actual days counted over the days of the start's year (the securities sold
// at a discount and interest paid at maturity).
double YearsOfStartYear(const QDate& start, const QDate& end, DayBasis basis);

// The days of a year in the basis (360, 365 or, for actual years, of the year or years
// the span touches).
double YearDays(const QDate& start, const QDate& end, DayBasis basis);
