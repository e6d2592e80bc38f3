// DATE, YEAR, MONTH, DAY, TODAY, NOW, WEEKDAY.
#include "platform/sheet/formula_functions.h"
#include "platform/sheet/formula_numbers.h"

#include <QDateTime>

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

QDate DateOf(const FormulaArgs& a) {
    const double serial = a.number(0);
    if (serial < 0 || serial > SerialOfDate(QDate(9999, 12, 31)) + 1)
        Fail(FormulaError::Num);
    return DateOfSerial(serial);
}

FormulaOperand Year(const FormulaArgs& a) { return Number(DateOf(a).year()); }
FormulaOperand Month(const FormulaArgs& a) { return Number(DateOf(a).month()); }
FormulaOperand Day(const FormulaArgs& a) { return Number(DateOf(a).day()); }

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

FormulaOperand Today(const FormulaArgs&) { return Number(SerialOfDate(QDate::currentDate())); }

FormulaOperand Now(const FormulaArgs&) {
    const QDateTime now = QDateTime::currentDateTime();
    return Number(SerialOfDate(now.date()) + now.time().msecsSinceStartOfDay() / 86400000.0);
}

const FormulaFunction Functions[] = {
    {"DATE", 3, 3, Date, true},       {"YEAR", 1, 1, Year, true},          {"MONTH", 1, 1, Month, true},
    {"DAY", 1, 1, Day, true},         {"TODAY", 0, 0, Today, false, true}, {"NOW", 0, 0, Now, false, true},
    {"WEEKDAY", 1, 2, Weekday, true},
};

}  // namespace
}  // namespace DateLibrary

std::span<const FormulaFunction> DateFunctions() { return DateLibrary::Functions; }
