#include "platform/sheet/formula_day_count.h"

#include <cmath>

bool LastOfFebruary(const QDate& d) { return d.month() == 2 && d.day() == d.daysInMonth(); }

namespace {

// 30-day months the American way: the 31st counts as the 30th, the end's only when the
// start is the 30th or 31st; the last day of February as the 30th when the span starts
// on one.
double Us360(const QDate& start, const QDate& end) {
    int d1 = start.day(), d2 = end.day();
    if (d1 == 31 && d2 == 31) {
        d1 = d2 = 30;
    } else if (d1 == 31) {
        d1 = 30;
    } else if (d1 == 30 && d2 == 31) {
        d2 = 30;
    } else if (LastOfFebruary(start) && LastOfFebruary(end)) {
        d1 = d2 = 30;
    } else if (LastOfFebruary(start)) {
        d1 = 30;
    }
    return (end.year() - start.year()) * 360.0 + (end.month() - start.month()) * 30.0 + d2 - d1;
}

// 30-day months the European way: every 31st counts as the 30th.
double European360(const QDate& start, const QDate& end) {
    const int d1 = std::min(start.day(), 30), d2 = std::min(end.day(), 30);
    return (end.year() - start.year()) * 360.0 + (end.month() - start.month()) * 30.0 + d2 - d1;
}

// Whether a span of at most a year holds 29 February, or lies within a leap year.
bool HoldsLeapDay(const QDate& start, const QDate& end) {
    if (start.year() == end.year())
        return QDate::isLeapYear(start.year());
    for (int y = start.year(); y <= end.year(); ++y) {
        const QDate feb29(y, 2, 29);
        if (feb29.isValid() && feb29 >= start && feb29 <= end)
            return true;
    }
    return false;
}

}  // namespace

bool DayBasisOf(double basis, DayBasis* out) {
    const double b = std::trunc(basis);
    if (!(b >= 0 && b <= 4))
        return false;
    *out = DayBasis(int(b));
    return true;
}

double DaysByBasis(const QDate& start, const QDate& end, DayBasis basis) {
    switch (basis) {
    case DayBasis::Us30360: return Us360(start, end);
    case DayBasis::European30360: return European360(start, end);
    default: return double(start.daysTo(end));
    }
}

double YearDays(const QDate& start, const QDate& end, DayBasis basis) {
    switch (basis) {
    case DayBasis::Actual365: return 365;
    case DayBasis::Actual: {
        // Within a year: of 366 days when it holds 29 February; beyond: the mean length
        // of the years it touches.
        if (start.year() == end.year() || (end.year() == start.year() + 1 && start.addYears(1) >= end))
            return HoldsLeapDay(start, end) ? 366 : 365;
        const qint64 days = QDate(start.year(), 1, 1).daysTo(QDate(end.year() + 1, 1, 1));
        return double(days) / (end.year() - start.year() + 1);
    }
    default: return 360;
    }
}

double YearsByBasis(const QDate& start, const QDate& end, DayBasis basis) {
    return DaysByBasis(start, end, basis) / YearDays(start, end, basis);
}

double YearsOfStartYear(const QDate& start, const QDate& end, DayBasis basis) {
    if (basis == DayBasis::Actual)
        return double(start.daysTo(end)) / start.daysInYear();
    return YearsByBasis(start, end, basis);
}
