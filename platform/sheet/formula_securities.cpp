#include "platform/sheet/formula_securities.h"

#include "platform/sheet/formula_numbers.h"

#include <cmath>

void RequireInDomain(bool condition) {
    if (!condition)
        Fail(FormulaError::Num);
}

QDate SecurityDay(const FormulaArgs& args, int i) {
    const double serial = args.number(i);
    RequireInDomain(serial >= 0 && serial < 2958466);
    return DateOfSerial(std::trunc(serial));
}

DayBasis SecurityBasis(const FormulaArgs& args, int i) {
    DayBasis basis = DayBasis::Us30360;
    RequireInDomain(i >= args.count() || args.missing(i) || DayBasisOf(args.number(i), &basis));
    return basis;
}

QDate CouponDate(const QDate& anchor, int k, int frequency) {
    const QDate d = anchor.addMonths(k * 12 / frequency);
    if (anchor.day() == anchor.daysInMonth())
        return QDate(d.year(), d.month(), d.daysInMonth());
    return d;
}

double CouponPeriodDays(const QDate& start, const QDate& end, DayBasis basis, int frequency) {
    switch (basis) {
    case DayBasis::Actual: return double(start.daysTo(end));
    case DayBasis::Actual365: return 365.0 / frequency;
    default: return 360.0 / frequency;
    }
}
