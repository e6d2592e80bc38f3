/*
 * Reads and checks the arguments of securities functions, steps through coupon dates and solves
 * for a yield. Values out of range end in the Num error through Fail.
 */
#include "platform/sheet/formula_securities.h"

#include "platform/sheet/formula_numbers.h"

#include <algorithm>
#include <cmath>

void RequireInDomain(bool condition) {
    if (!condition)
        Fail(FormulaError::Num);
}

QDate SecurityDay(const FormulaArgs& args, int i) {
    const double serial = args.number(i);
    // Checked before the fraction is cut, so -0.5 fails instead of becoming day 0.
    RequireInDomain(serial >= 0 && serial < 2958466);
    return DateOfSerial(std::trunc(serial));
}

DayBasis SecurityBasis(const FormulaArgs& args, int i) {
    DayBasis basis = DayBasis::Us30360;
    // An omitted basis short-circuits the lookup and keeps Us30360.
    RequireInDomain(i >= args.count() || args.missing(i) || DayBasisOf(args.number(i), &basis));
    return basis;
}

QDate CouponDate(const QDate& anchor, int k, int frequency) {
    const QDate d = anchor.addMonths(k * 12 / frequency);
    // An anchor at month's end keeps every coupon there: half a year after 28 February 2023 is 31
    // August, not the 28th.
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

double YieldForPrice(const std::function<double(double)>& priceAt, double price, double guess) {
    double y = guess;
    for (int i = 0; i < 100; ++i) {
        // The step for the central difference grows with y but never falls below 1e-7.
        const double h = std::max(1e-7, std::fabs(y) * 1e-7);
        const double slope = (priceAt(y + h) - priceAt(y - h)) / (2 * h);
        const double next = y - (priceAt(y) - price) / slope;
        // A flat slope ends the search with the last finite y, which must still pass the price
        // test below.
        if (!std::isfinite(next))
            break;
        if (std::fabs(next - y) <= 1e-15 * std::max(1.0, std::fabs(next)))
            return next;
        y = next;
    }
    // Settled within the last digits, if not to the last one.
    if (std::isfinite(y) && std::fabs(priceAt(y) - price) < 1e-9 * price)
        return y;
    Fail(FormulaError::Num);
}
