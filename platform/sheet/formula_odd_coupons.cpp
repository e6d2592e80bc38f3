// Securities whose first or last coupon period is odd: ODDFPRICE, ODDFYIELD, ODDLPRICE,
// ODDLYIELD. The odd period is cut into quasi-coupon periods of regular length; each
// counts its days over its regular length.
#include "platform/sheet/formula_numbers.h"
#include "platform/sheet/formula_securities.h"

#include <cmath>

// Named, so that the names below stay apart from other files compiled with this one.
namespace OddCouponLibrary {
namespace {

FormulaOperand Number(double v) { return FormulaValue::ofNumber(v); }

// The rate, yield or price, redemption, frequency and basis from argument `from` on.
struct Terms {
    double rate = 0;
    double third = 0;  // the yield, or the price
    double redemption = 0;
    int frequency = 1;
    DayBasis basis = DayBasis::Us30360;
};

Terms TermsOf(const FormulaArgs& a, int from) {
    Terms t;
    t.rate = a.number(from);
    t.third = a.number(from + 1);
    t.redemption = a.number(from + 2);
    const double f = a.integer(from + 3);
    RequireInDomain(f == 1 || f == 2 || f == 4);
    t.frequency = int(f);
    t.basis = SecurityBasis(a, from + 4);
    RequireInDomain(t.rate >= 0 && t.third >= 0 && t.redemption > 0);
    return t;
}

// The days of [from, to] within [start, end] as the basis counts them; 0 when they miss.
double DaysWithin(const QDate& from, const QDate& to, const QDate& start, const QDate& end, DayBasis basis) {
    const QDate a = std::max(from, start), b = std::min(to, end);
    return a < b ? DaysByBasis(a, b, basis) : 0;
}

// The odd first period from issue to the first coupon: the quasi-coupon periods back
// from the first coupon, each counting the days of the odd period within it, the days
// accrued to the settlement, and where the settlement lies.
struct OddFirst {
    double counted = 0;  // Σ DC_i / NL_i
    double accrued = 0;  // Σ A_i / NL_i
    double toNext = 0;   // DSC / E: the settlement's quasi-period still to run
    double whole = 0;    // Nq: quasi-periods after the settlement's up to the first coupon
    double coupons = 0;  // N: coupons after the first up to maturity
};

OddFirst OddFirstOf(const QDate& settlement, const QDate& maturity, const QDate& issue, const QDate& first,
                    const Terms& t) {
    RequireInDomain(issue < settlement && settlement < first && first <= maturity);
    OddFirst o;
    for (int k = 0;; --k) {
        const QDate end = CouponDate(first, k, t.frequency), start = CouponDate(first, k - 1, t.frequency);
        const double length = CouponPeriodDays(start, end, t.basis, t.frequency);
        o.counted += DaysWithin(issue, first, start, end, t.basis) / length;
        o.accrued += DaysWithin(issue, settlement, start, end, t.basis) / length;
        if (settlement >= start && settlement < end) {
            o.toNext = DaysByBasis(settlement, end, t.basis) / length;
            o.whole = -k;
        }
        if (start <= issue)
            break;
    }
    int n = 0;
    while (CouponDate(first, n + 1, t.frequency) <= maturity)
        ++n;
    RequireInDomain(CouponDate(first, n, t.frequency) == maturity);
    o.coupons = n;
    return o;
}

double OddFirstPrice(const OddFirst& o, const Terms& t, double yield) {
    const double coupon = 100 * t.rate / t.frequency, base = 1 + yield / t.frequency;
    double price = t.redemption / std::pow(base, o.coupons + o.whole + o.toNext) +
                   coupon * o.counted / std::pow(base, o.whole + o.toNext) - coupon * o.accrued;
    for (double k = 1; k <= o.coupons; ++k)
        price += coupon / std::pow(base, k + o.whole + o.toNext);
    return price;
}

OddFirst OddFirstArgs(const FormulaArgs& a, Terms* t) {
    *t = TermsOf(a, 4);
    return OddFirstOf(SecurityDay(a, 0), SecurityDay(a, 1), SecurityDay(a, 2), SecurityDay(a, 3), *t);
}

FormulaOperand OddFPrice(const FormulaArgs& a) {
    Terms t;
    const OddFirst o = OddFirstArgs(a, &t);
    return Number(OddFirstPrice(o, t, t.third));
}

FormulaOperand OddFYield(const FormulaArgs& a) {
    Terms t;
    const OddFirst o = OddFirstArgs(a, &t);
    RequireInDomain(t.third > 0);
    return Number(YieldForPrice([&](double y) { return OddFirstPrice(o, t, y); }, t.third, t.rate > 0 ? t.rate : 0.05));
}

// The odd last period from the last coupon to maturity, in quasi-coupon periods forward
// from the last coupon: the days of the period, those accrued to the settlement and
// those from it to maturity, each over its regular length.
struct OddLast {
    double counted = 0;  // Σ DC_i / NL_i
    double accrued = 0;  // Σ A_i / NL_i
    double toRun = 0;    // Σ DSC_i / NL_i
};

OddLast OddLastArgs(const FormulaArgs& a, Terms* t) {
    const QDate settlement = SecurityDay(a, 0), maturity = SecurityDay(a, 1), last = SecurityDay(a, 2);
    *t = TermsOf(a, 3);
    RequireInDomain(last < settlement && settlement < maturity);
    OddLast o;
    for (int k = 1;; ++k) {
        const QDate start = CouponDate(last, k - 1, t->frequency), end = CouponDate(last, k, t->frequency);
        const double length = CouponPeriodDays(start, end, t->basis, t->frequency);
        o.counted += DaysWithin(last, maturity, start, end, t->basis) / length;
        o.accrued += DaysWithin(last, settlement, start, end, t->basis) / length;
        o.toRun += DaysWithin(settlement, maturity, start, end, t->basis) / length;
        if (end >= maturity)
            break;
    }
    return o;
}

FormulaOperand OddLPrice(const FormulaArgs& a) {
    Terms t;
    const OddLast o = OddLastArgs(a, &t);
    const double coupon = 100 * t.rate / t.frequency;
    return Number((t.redemption + o.counted * coupon) / (1 + o.toRun * t.third / t.frequency) - o.accrued * coupon);
}

FormulaOperand OddLYield(const FormulaArgs& a) {
    Terms t;
    const OddLast o = OddLastArgs(a, &t);
    RequireInDomain(t.third > 0);
    const double coupon = 100 * t.rate / t.frequency;
    const double paid = t.third + o.accrued * coupon;
    return Number((t.redemption + o.counted * coupon - paid) / paid * t.frequency / o.toRun);
}

const FormulaFunction Functions[] = {
    {"ODDFPRICE", 8, 9, OddFPrice, true},
    {"ODDFYIELD", 8, 9, OddFYield, true},
    {"ODDLPRICE", 7, 8, OddLPrice, true},
    {"ODDLYIELD", 7, 8, OddLYield, true},
};

}  // namespace
}  // namespace OddCouponLibrary

std::span<const FormulaFunction> OddCouponFunctions() { return OddCouponLibrary::Functions; }
