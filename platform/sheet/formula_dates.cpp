// DATE, YEAR, MONTH, DAY, TODAY, NOW, WEEKDAY, EDATE, EOMONTH, DAYS, DATEDIF.
#include "platform/sheet/formula_dates.h"

#include "platform/sheet/formula_functions.h"
#include "platform/sheet/formula_numbers.h"

#include <QDateTime>

namespace DateLibrary {
namespace {

const QDate LastDate(9999, 12, 31);

}  // namespace
}  // namespace DateLibrary

QDate DateAt(const FormulaArgs& a, int i) {
    const double serial = a.number(i);
    if (serial < 0 || serial > SerialOfDate(DateLibrary::LastDate) + 1)
        Fail(FormulaError::Num);
    return DateOfSerial(serial);
}

FormulaOperand DateResult(const QDate& date) {
    const double serial = SerialOfDate(date);
    if (!date.isValid() || serial < 0 || date > DateLibrary::LastDate)
        Fail(FormulaError::Num);
    return FormulaValue::ofNumber(serial);
}

// Named, so that the names below stay apart from other files compiled with this one.
namespace DateLibrary {
namespace {

FormulaOperand Number(double v) { return FormulaValue::ofNumber(v); }

// Months and days beyond their ends run on into the next months and years; a year
// below 1900 counts from 1900.
FormulaOperand Date(const FormulaArgs& a) {
    double year = a.integer(0);
    const double month = a.integer(1), day = a.integer(2);
    if (year < 0 || year >= 10000)
        Fail(FormulaError::Num);
    if (year < 1900)
        year += 1900;
    if (std::fabs(month) > 120000 || std::fabs(day) > 4000000)
        Fail(FormulaError::Num);
    const QDate date = QDate(int(year), 1, 1).addMonths(int(month) - 1).addDays(qint64(day) - 1);
    const double serial = SerialOfDate(date);
    if (!date.isValid() || serial < 0 || date.year() >= 10000)
        Fail(FormulaError::Num);
    return Number(serial);
}

QDate DateOf(const FormulaArgs& a) { return DateAt(a, 0); }

// The day so many months on (back, when negative); past the end of the month, its last.
QDate MonthsOn(const FormulaArgs& a) {
    const QDate start = DateOf(a);
    const double months = a.integer(1);
    if (std::fabs(months) > 12 * 10000)
        Fail(FormulaError::Num);
    return start.addMonths(int(months));
}

FormulaOperand Year(const FormulaArgs& a) { return Number(DateOf(a).year()); }
FormulaOperand Month(const FormulaArgs& a) { return Number(DateOf(a).month()); }
FormulaOperand DayOf(const FormulaArgs& a) { return Number(DateOf(a).day()); }

// 1 Sunday to 7 Saturday; type 2 Monday 1 to Sunday 7; type 3 Monday 0 to Sunday 6;
// types 11 to 17 count from 1 on Monday to Sunday.
FormulaOperand Weekday(const FormulaArgs& a) {
    const int day = DateOf(a).dayOfWeek();  // Monday 1
    const double type = a.integer(1, 1);
    if (type == 1)
        return Number(day % 7 + 1);
    if (type == 2)
        return Number(day);
    if (type == 3)
        return Number(day - 1);
    if (type >= 11 && type <= 17)
        return Number((day - int(type - 10) + 7) % 7 + 1);
    Fail(FormulaError::Num);
}

FormulaOperand EDate(const FormulaArgs& a) { return DateResult(MonthsOn(a)); }

FormulaOperand EoMonth(const FormulaArgs& a) {
    const QDate d = MonthsOn(a);
    return DateResult(QDate(d.year(), d.month(), d.daysInMonth()));
}

// The days from the second date to the first, times of day dropped.
FormulaOperand Days(const FormulaArgs& a) {
    const QDate end = DateAt(a, 0);
    return Number(double(DateAt(a, 1).daysTo(end)));
}

// Whole years, months or days from one date to a later one: "Y", "M", "D"; "YM" the
// months beyond the whole years, "YD" the days beyond them, "MD" the days beyond the
// whole months (counted back from the end in the month before it, so that a start late
// in a month may give fewer than 0, as in a spreadsheet).
FormulaOperand DateDif(const FormulaArgs& a) {
    const QDate start = DateAt(a, 0), end = DateAt(a, 1);
    const QString unit = a.text(2).toUpper();
    if (start > end)
        Fail(FormulaError::Num);
    const int months = (end.year() - start.year()) * 12 + end.month() - start.month() - (end.day() < start.day());
    if (unit == QLatin1String("D"))
        return Number(double(start.daysTo(end)));
    if (unit == QLatin1String("M"))
        return Number(months);
    if (unit == QLatin1String("Y"))
        return Number(months / 12);
    if (unit == QLatin1String("YM"))
        return Number(months % 12);
    if (unit == QLatin1String("MD")) {
        if (end.day() >= start.day())
            return Number(end.day() - start.day());
        return Number(end.addMonths(-1).daysInMonth() - start.day() + end.day());
    }
    if (unit == QLatin1String("YD")) {
        QDate from = start.addYears(end.year() - start.year());
        if (from > end)
            from = start.addYears(end.year() - start.year() - 1);
        return Number(double(from.daysTo(end)));
    }
    Fail(FormulaError::Num);
}

FormulaOperand Today(const FormulaArgs&) { return Number(SerialOfDate(QDate::currentDate())); }

FormulaOperand Now(const FormulaArgs&) {
    const QDateTime now = QDateTime::currentDateTime();
    return Number(SerialOfDate(now.date()) + now.time().msecsSinceStartOfDay() / 86400000.0);
}

const FormulaFunction Functions[] = {
    {"DATE", 3, 3, Date, true},
    {"YEAR", 1, 1, Year, true},
    {"MONTH", 1, 1, Month, true},
    {"DAY", 1, 1, DayOf, true},
    {"TODAY", 0, 0, Today, false, true},
    {"NOW", 0, 0, Now, false, true},
    {"WEEKDAY", 1, 2, Weekday, true},
    {"EDATE", 2, 2, EDate, true},
    {"EOMONTH", 2, 2, EoMonth, true},
    {.name = "DAYS", .minArgs = 2, .maxArgs = 2, .compute = Days, .elementwise = true, .newerThanFormat = true},
    {"DATEDIF", 3, 3, DateDif, true},
};

}  // namespace
}  // namespace DateLibrary

std::span<const FormulaFunction> DateFunctions() { return DateLibrary::Functions; }
