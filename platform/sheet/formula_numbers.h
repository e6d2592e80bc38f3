#pragma once

#include <QDate>
#include <QString>
#include <vector>

// Arithmetic as spreadsheets do it on binary doubles: two numbers that differ only in
// their last bits (2^-48 of their size) are equal, so that 0.1 + 0.2 = 0.3 and
// 0.1 + 0.2 - 0.3 gives 0; rounding works on the number as shown to 15 significant
// digits, so that ROUND(2.675, 2) gives 2.68 although the double lies just below it.

bool ApproxEqual(double a, double b);
// A sum or difference of two nearly equal numbers that cancel gives 0.
double ApproxAdd(double a, double b);
double ApproxSub(double a, double b);
// The number rounded to 15 significant digits.
double ApproxValue(double v);
double ApproxFloor(double v);

// Rounding to a number of decimals (negative: to tens, hundreds, ...): to the nearest
// with halves away from zero, away from zero, or toward zero.
enum class Rounding { Nearest, Up, Down };
double RoundDecimals(double v, int decimals, Rounding mode);

// A sum kept with the error of each addition (Neumaier), so that long columns of
// decimals add up as they would on paper. Every function that adds up numbers adds them
// here: once the running sum passes the largest number the result is not finite (and the
// function's value #NUM!), whatever comes after it.
class CompensatedSum {
public:
    void add(double v);
    double result() const;

private:
    double sum_ = 0;
    double error_ = 0;
};
double CompensatedTotal(const std::vector<double>& numbers);
// The mean of one number or more: their sum over their count, not finite when the sum is not.
double MeanOf(const std::vector<double>& numbers);

// A text read as a number the way a spreadsheet reads one typed into a formula: blanks
// around it, a sign, thousands separators in groups of three, decimals, an exponent, a
// "$" before it, brackets for a negative, "%" after it, or a date written yyyy-mm-dd
// (its serial day), or a date or time as TextToDateTime reads it. False for anything else,
// the empty text among them.
bool TextToNumber(const QString& text, double* number);

// A date, a time of day or both written as a text, as a spreadsheet reads one: the date
// "2024-01-15", "2024/1/15", "1/15/2024", "15-Jan-2024", "15 January 2024" or
// "Jan 15, 2024" (a year of two digits below 30 in the 2000s), the time "18:45",
// "18:45:30.5", "6:45 PM" or "6 PM"; its serial number. False for anything else. *format,
// when asked, gets the number format that shows the value as written ("yyyy-mm-dd",
// "d-mmm-yyyy", "h:mm AM/PM", ...).
bool TextToDateTime(const QString& text, double* serial, QString* format = nullptr);

// Dates as serial day numbers, day 0 being 30 December 1899 (as every spreadsheet counts
// from March 1900 on), or 1 January 1904 in a book of that date system (DateOrigin); a
// time of day is the fraction of its day.
double SerialOfDate(const QDate& date);
QDate DateOfSerial(double serial);
