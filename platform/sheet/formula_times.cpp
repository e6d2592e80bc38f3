// DATEVALUE, TIMEVALUE, TIME, HOUR, MINUTE, SECOND: times of day as fractions of a day.
#include "platform/sheet/formula_functions.h"
#include "platform/sheet/formula_numbers.h"

#include <cmath>

// Named, so that the names below stay apart from other files compiled with this one.
namespace TimeLibrary {
namespace {

constexpr double SecondsPerDay = 86400;

FormulaOperand Number(double v) { return FormulaValue::ofNumber(v); }

// The serial number a text argument writes; a number is no text here.
double DateTimeText(const FormulaArgs& a) {
    const FormulaValue v = a.value(0);
    if (v.isError())
        throw FormulaFailure{v};
    double serial = 0;
    if (!v.isText() || !TextToDateTime(v.text, &serial))
        Fail(FormulaError::Value);
    return serial;
}

FormulaOperand DateValue(const FormulaArgs& a) { return Number(std::floor(DateTimeText(a))); }

FormulaOperand TimeValue(const FormulaArgs& a) {
    const double serial = DateTimeText(a);
    return Number(serial - std::floor(serial));
}

// Hours, minutes and seconds beyond their ends run on; a whole day and more is dropped.
FormulaOperand Time(const FormulaArgs& a) {
    const double hours = a.integer(0), minutes = a.integer(1), seconds = a.integer(2);
    if (std::fabs(hours) > 32767 || std::fabs(minutes) > 32767 || std::fabs(seconds) > 32767)
        Fail(FormulaError::Num);
    const double total = hours * 3600 + minutes * 60 + seconds;
    if (total < 0)
        Fail(FormulaError::Num);
    return Number(std::fmod(total, SecondsPerDay) / SecondsPerDay);
}

// The seconds since midnight of a serial number, to the nearest second.
int SecondOfDay(const FormulaArgs& a) {
    const double serial = a.number(0);
    if (serial < 0)
        Fail(FormulaError::Num);
    const double seconds = std::round(ApproxValue((serial - std::floor(serial)) * SecondsPerDay));
    return int(std::fmod(seconds, SecondsPerDay));
}

FormulaOperand Hour(const FormulaArgs& a) { return Number(SecondOfDay(a) / 3600); }
FormulaOperand Minute(const FormulaArgs& a) { return Number(SecondOfDay(a) / 60 % 60); }
FormulaOperand Second(const FormulaArgs& a) { return Number(SecondOfDay(a) % 60); }

const FormulaFunction Functions[] = {
    {"DATEVALUE", 1, 1, DateValue, true}, {"TIMEVALUE", 1, 1, TimeValue, true}, {"TIME", 3, 3, Time, true},
    {"HOUR", 1, 1, Hour, true},           {"MINUTE", 1, 1, Minute, true},       {"SECOND", 1, 1, Second, true},
};

}  // namespace
}  // namespace TimeLibrary

std::span<const FormulaFunction> TimeFunctions() { return TimeLibrary::Functions; }
