// WORKDAY, WORKDAY.INTL, NETWORKDAYS, NETWORKDAYS.INTL, DAYS360, WEEKNUM, YEARFRAC.
#include "platform/sheet/formula_dates.h"
#include "platform/sheet/formula_day_count.h"
#include "platform/sheet/formula_numbers.h"

#include <set>

// Named, so that the names below stay apart from other files compiled with this one.
namespace CalendarLibrary {
namespace {

FormulaOperand Number(double v) { return FormulaValue::ofNumber(v); }

// Which days of the week (1 Monday to 7 Sunday) are no working days.
struct Weekend {
    bool off[8] = {};
};

// Saturday and Sunday when not given; a number 1 to 7 for two days (1 Saturday and
// Sunday, 2 Sunday and Monday, ...), 11 to 17 for one (11 Sunday, 12 Monday, ...); or
// seven characters 0 and 1 from Monday on, 1 for a day off. Every day off (everyDayOff
// allowed) leaves no working day to count; else it is #VALUE!.
Weekend WeekendOf(const FormulaArgs& a, int i, bool everyDayOff = false) {
    Weekend w;
    if (i >= a.count() || a.missing(i)) {
        w.off[6] = w.off[7] = true;
        return w;
    }
    const FormulaValue v = a.value(i);
    if (v.isText()) {
        static const QRegularExpression days(QStringLiteral("^[01]{7}$"));
        if (!days.match(v.text).hasMatch() || (v.text == QLatin1String("1111111") && !everyDayOff))
            Fail(FormulaError::Value);
        for (int d = 0; d < 7; ++d)
            w.off[d + 1] = v.text.at(d) == '1';
        return w;
    }
    const double n = std::trunc(NumberOf(v));
    if (n >= 1 && n <= 7) {
        w.off[(int(n) + 4) % 7 + 1] = w.off[(int(n) + 5) % 7 + 1] = true;
    } else if (n >= 11 && n <= 17) {
        w.off[(int(n) - 5) % 7 + 1] = true;
    } else {
        Fail(FormulaError::Num);
    }
    return w;
}

// The holidays of argument i, as days.
std::set<qint64> Holidays(const FormulaArgs& a, int i) {
    std::set<qint64> days;
    if (i < a.count() && !a.missing(i))
        for (double h : NumbersOf(a, i)) {
            if (h < 0)
                Fail(FormulaError::Num);
            days.insert(DateOfSerial(h).toJulianDay());
        }
    return days;
}

bool IsWorkday(const QDate& d, const Weekend& w, const std::set<qint64>& holidays) {
    return !w.off[d.dayOfWeek()] && !holidays.contains(d.toJulianDay());
}

// The working days from one date to another, both counted; fewer than 0 when the second
// comes first.
FormulaOperand CountWorkdays(const FormulaArgs& a, const Weekend& w, int holidaysAt) {
    QDate from = DateAt(a, 0), to = DateAt(a, 1);
    const std::set<qint64> holidays = Holidays(a, holidaysAt);
    const bool backwards = from > to;
    if (backwards)
        std::swap(from, to);
    const int perWeek = int(std::count(w.off + 1, w.off + 8, false));
    const qint64 days = from.daysTo(to) + 1;
    qint64 workdays = days / 7 * perWeek;
    for (QDate d = from.addDays(days / 7 * 7); d <= to; d = d.addDays(1))
        workdays += !w.off[d.dayOfWeek()];
    for (qint64 h : holidays) {
        const QDate d = QDate::fromJulianDay(h);
        workdays -= d >= from && d <= to && !w.off[d.dayOfWeek()];
    }
    return Number(double(backwards ? -workdays : workdays));
}

FormulaOperand NetworkDays(const FormulaArgs& a) { return CountWorkdays(a, WeekendOf(a, 99), 2); }
FormulaOperand NetworkDaysIntl(const FormulaArgs& a) { return CountWorkdays(a, WeekendOf(a, 2, true), 3); }

// The working day so many working days on (back, when fewer than 0); the start itself
// for 0.
FormulaOperand AddWorkdays(const FormulaArgs& a, const Weekend& w, int holidaysAt) {
    QDate d = DateAt(a, 0);
    const double days = a.integer(1);
    const std::set<qint64> holidays = Holidays(a, holidaysAt);
    if (std::fabs(days) > 3660000)
        Fail(FormulaError::Num);
    const int step = days < 0 ? -1 : 1;
    for (double left = std::fabs(days); left > 0; --left) {
        do {
            d = d.addDays(step);
            if (d.year() < 1899 || d.year() > 9999)
                Fail(FormulaError::Num);
        } while (!IsWorkday(d, w, holidays));
    }
    return DateResult(d);
}

FormulaOperand Workday(const FormulaArgs& a) { return AddWorkdays(a, WeekendOf(a, 99), 2); }
FormulaOperand WorkdayIntl(const FormulaArgs& a) { return AddWorkdays(a, WeekendOf(a, 2), 3); }

// Days counted as twelve months of 30 days: in the European way the 31st counts as the
// 30th; in the American way so does the last day of February starting the span, and a
// 31st ending it only when the start is the 30th or later.
double Days360(const QDate& start, const QDate& end, bool european) {
    if (european)
        return DaysByBasis(start, end, DayBasis::European30360);
    int d1 = start.day(), d2 = end.day();
    if (d1 == 31 || LastOfFebruary(start))
        d1 = 30;
    if (d2 == 31 && d1 == 30)
        d2 = 30;
    return (end.year() - start.year()) * 360.0 + (end.month() - start.month()) * 30.0 + d2 - d1;
}

FormulaOperand Days360Of(const FormulaArgs& a) {
    const QDate start = DateAt(a, 0), end = DateAt(a, 1);
    return Number(Days360(start, end, a.truth(2, false)));
}

// The week of the year, the first being the one of 1 January: weeks from Sunday (type 1
// or 17), Monday (2 or 11), Tuesday (12) to Saturday (16); type 21 counts ISO weeks.
FormulaOperand WeekNum(const FormulaArgs& a) {
    const QDate d = DateAt(a, 0);
    const double type = a.integer(1, 1);
    if (type == 21)
        return Number(d.weekNumber());
    int first = 0;  // 1 Monday to 7 Sunday
    if (type == 1 || type == 17)
        first = 7;
    else if (type == 2 || type == 11)
        first = 1;
    else if (type >= 12 && type <= 16)
        first = int(type) - 10;
    else
        Fail(FormulaError::Num);
    const QDate january = QDate(d.year(), 1, 1);
    const qint64 before = (january.dayOfWeek() - first + 7) % 7;
    return Number(double((january.daysTo(d) + before) / 7 + 1));
}

// The fraction of a year between two dates by a basis: 0 30/360 American, 1 actual
// days over the year's, 2 actual/360, 3 actual/365, 4 30/360 European.
FormulaOperand YearFrac(const FormulaArgs& a) {
    QDate start = DateAt(a, 0), end = DateAt(a, 1);
    DayBasis basis = DayBasis::Us30360;
    if (!DayBasisOf(a.number(2, 0), &basis))
        Fail(FormulaError::Num);
    if (start > end)
        std::swap(start, end);
    return Number(YearsByBasis(start, end, basis));
}

const FormulaFunction Functions[] = {
    {"NETWORKDAYS", 2, 3, NetworkDays, false}, {"NETWORKDAYS.INTL", 2, 4, NetworkDaysIntl, false},
    {"WORKDAY", 2, 3, Workday, false},         {"WORKDAY.INTL", 2, 4, WorkdayIntl, false},
    {"DAYS360", 2, 3, Days360Of, true},        {"WEEKNUM", 1, 2, WeekNum, true},
    {"YEARFRAC", 2, 3, YearFrac, true},
};

}  // namespace
}  // namespace CalendarLibrary

std::span<const FormulaFunction> CalendarFunctions() { return CalendarLibrary::Functions; }
