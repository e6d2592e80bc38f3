// Securities: COUPDAYBS, COUPDAYS, COUPDAYSNC, COUPNCD, COUPNUM, COUPPCD, PRICE, YIELD,
// DURATION, MDURATION, ACCRINT, ACCRINTM, DISC, INTRATE, RECEIVED, PRICEDISC, PRICEMAT,
// YIELDDISC, YIELDMAT, TBILLEQ, TBILLPRICE, TBILLYIELD, AMORLINC, AMORDEGRC.
#include "platform/sheet/formula_numbers.h"
#include "platform/sheet/formula_securities.h"

#include <cmath>

// Named, so that the names below stay apart from other files compiled with this one.
namespace BondLibrary {
namespace {

FormulaOperand Number(double v) { return FormulaValue::ofNumber(v); }

// A security from its settlement to its maturity, paying coupons 1, 2 or 4 times a year
// on the maturity's day of the month (on the last day of each month when it matures on
// one).
struct Coupons {
    QDate settlement;
    QDate maturity;
    int frequency = 1;
    DayBasis basis = DayBasis::Us30360;

    // The coupon date `k` periods before maturity.
    QDate before(int k) const { return CouponDate(maturity, -k, frequency); }
    // The periods from the settlement's coupon period to maturity: the last coupon date on
    // or before the settlement is before(count()).
    int count() const {
        int k = int(double(maturity.year() - settlement.year()) * frequency) - 1;
        k = std::max(k, 0);
        while (before(k + 1) > settlement)
            ++k;
        while (k > 0 && before(k) <= settlement)
            --k;
        return k + 1;
    }
    QDate previous() const { return before(count()); }
    QDate next() const { return before(count() - 1); }

    double periodDays() const { return CouponPeriodDays(previous(), next(), basis, frequency); }
    double daysSincePrevious() const { return DaysByBasis(previous(), settlement, basis); }
    double daysToNext() const {
        if (basis == DayBasis::Us30360 || basis == DayBasis::European30360)
            return periodDays() - daysSincePrevious();
        return DaysByBasis(settlement, next(), basis);
    }
};

// Settlement, maturity, frequency and basis from the arguments at those places.
Coupons CouponsOf(const FormulaArgs& a, int settlement, int maturity, int frequency, int basis) {
    Coupons c;
    c.settlement = SecurityDay(a, settlement);
    c.maturity = SecurityDay(a, maturity);
    const double f = a.integer(frequency);
    RequireInDomain(f == 1 || f == 2 || f == 4);
    c.frequency = int(f);
    c.basis = SecurityBasis(a, basis);
    RequireInDomain(c.settlement < c.maturity);
    return c;
}

Coupons CouponArgs(const FormulaArgs& a) { return CouponsOf(a, 0, 1, 2, 3); }

FormulaOperand CoupDayBs(const FormulaArgs& a) { return Number(CouponArgs(a).daysSincePrevious()); }
FormulaOperand CoupDays(const FormulaArgs& a) { return Number(CouponArgs(a).periodDays()); }
FormulaOperand CoupDaysNc(const FormulaArgs& a) { return Number(CouponArgs(a).daysToNext()); }
FormulaOperand CoupNcd(const FormulaArgs& a) { return Number(SerialOfDate(CouponArgs(a).next())); }
FormulaOperand CoupPcd(const FormulaArgs& a) { return Number(SerialOfDate(CouponArgs(a).previous())); }
FormulaOperand CoupNum(const FormulaArgs& a) { return Number(CouponArgs(a).count()); }

// The price per 100 of face value of a security paying `rate` a year, at a yield.
double PriceOf(const Coupons& c, double rate, double yield, double redemption) {
    const double f = c.frequency, e = c.periodDays(), dsc = c.daysToNext(), accrued = c.daysSincePrevious();
    const int n = c.count();
    const double coupon = 100 * rate / f;
    const double base = 1 + yield / f, first = dsc / e;
    double price = redemption / std::pow(base, n - 1 + first);
    for (int k = 1; k <= n; ++k)
        price += coupon / std::pow(base, k - 1 + first);
    return price - coupon * accrued / e;
}

FormulaOperand Price(const FormulaArgs& a) {
    const Coupons c = CouponsOf(a, 0, 1, 5, 6);
    const double rate = a.number(2), yield = a.number(3), redemption = a.number(4);
    RequireInDomain(rate >= 0 && yield >= 0 && redemption > 0);
    return Number(PriceOf(c, rate, yield, redemption));
}

// The yield at which the price is as given: in closed form within the last period,
// else by Newton's method on the price.
FormulaOperand Yield(const FormulaArgs& a) {
    const Coupons c = CouponsOf(a, 0, 1, 5, 6);
    const double rate = a.number(2), price = a.number(3), redemption = a.number(4);
    RequireInDomain(rate >= 0 && price > 0 && redemption > 0);
    const double f = c.frequency, e = c.periodDays(), dsc = c.daysToNext(), accrued = c.daysSincePrevious();
    if (c.count() == 1) {
        const double coupon = 100 * rate / f;
        const double paid = price + coupon * accrued / e;
        return Number((redemption + coupon - paid) / paid * f * e / dsc);
    }
    return Number(
        YieldForPrice([&](double y) { return PriceOf(c, rate, y, redemption); }, price, rate > 0 ? rate : 0.05));
}

// Macaulay's duration in years: the times of the payments weighted by their present
// values.
double DurationOf(const FormulaArgs& a) {
    const Coupons c = CouponsOf(a, 0, 1, 4, 5);
    const double coupon = a.number(2), yield = a.number(3);
    RequireInDomain(coupon >= 0 && yield >= 0);
    const double f = c.frequency, first = c.daysToNext() / c.periodDays();
    const int n = c.count();
    const double base = 1 + yield / f;
    double weighted = 0, total = 0;
    for (int k = 1; k <= n; ++k) {
        const double t = k - 1 + first;
        const double payment = 100 * coupon / f + (k == n ? 100 : 0);
        const double value = payment / std::pow(base, t);
        weighted += t * value;
        total += value;
    }
    return weighted / total / f;
}

FormulaOperand Duration(const FormulaArgs& a) { return Number(DurationOf(a)); }

FormulaOperand MDuration(const FormulaArgs& a) {
    const double duration = DurationOf(a);
    return Number(duration / (1 + a.number(3) / a.integer(4)));
}

// The interest accrued since the issue (or, calc_method FALSE, since the first interest
// date) of a security paying periodically.
FormulaOperand AccrInt(const FormulaArgs& a) {
    const QDate issue = SecurityDay(a, 0), firstInterest = SecurityDay(a, 1), settlement = SecurityDay(a, 2);
    const double rate = a.number(3);
    const double par = a.count() > 4 && !a.missing(4) ? a.number(4) : 1000;
    const double f = a.integer(5);
    const DayBasis basis = SecurityBasis(a, 6);
    const bool fromIssue = a.count() > 7 && !a.missing(7) ? a.truth(7, true) : true;
    RequireInDomain(rate > 0 && par > 0 && (f == 1 || f == 2 || f == 4) && issue < settlement);
    const QDate from = !fromIssue && settlement > firstInterest ? firstInterest : issue;
    return Number(par * rate * YearsOfStartYear(from, settlement, basis));
}

FormulaOperand AccrIntM(const FormulaArgs& a) {
    const QDate issue = SecurityDay(a, 0), settlement = SecurityDay(a, 1);
    const double rate = a.number(2);
    const double par = a.count() > 3 && !a.missing(3) ? a.number(3) : 1000;
    const DayBasis basis = SecurityBasis(a, 4);
    RequireInDomain(rate > 0 && par > 0);
    RequireInDomain(issue < settlement);
    return Number(par * rate * YearsOfStartYear(issue, settlement, basis));
}

// A security sold at a discount: settlement, maturity, two numbers, and the basis at 4.
struct Discounted {
    double years;       // as YEARFRAC counts them
    double startYears;  // actual days over the days of the settlement's year
    double first;
    double second;
};

Discounted DiscountedOf(const FormulaArgs& a) {
    const QDate settlement = SecurityDay(a, 0), maturity = SecurityDay(a, 1);
    const double first = a.number(2), second = a.number(3);
    const DayBasis basis = SecurityBasis(a, 4);
    RequireInDomain(first > 0 && second > 0);
    RequireInDomain(settlement < maturity);
    return {YearsByBasis(settlement, maturity, basis), YearsOfStartYear(settlement, maturity, basis), first, second};
}

FormulaOperand Disc(const FormulaArgs& a) {
    const Discounted d = DiscountedOf(a);  // price, redemption
    return Number((d.second - d.first) / d.second / d.years);
}

FormulaOperand IntRate(const FormulaArgs& a) {
    const Discounted d = DiscountedOf(a);  // investment, redemption
    return Number((d.second - d.first) / d.first / d.startYears);
}

FormulaOperand Received(const FormulaArgs& a) {
    const Discounted d = DiscountedOf(a);  // investment, discount
    const double left = 1 - d.second * d.startYears;
    RequireInDomain(left > 0);
    return Number(d.first / left);
}

FormulaOperand PriceDisc(const FormulaArgs& a) {
    const Discounted d = DiscountedOf(a);  // discount, redemption
    return Number(d.second * (1 - d.first * d.startYears));
}

FormulaOperand YieldDisc(const FormulaArgs& a) {
    const Discounted d = DiscountedOf(a);  // price, redemption
    return Number((d.second / d.first - 1) / d.years);
}

// A security paying its interest at maturity: settlement, maturity, issue, rate.
struct AtMaturity {
    double issueToMaturity;
    double issueToSettlement;
    double settlementToMaturity;
    double rate;
};

AtMaturity AtMaturityOf(const FormulaArgs& a) {
    const QDate settlement = SecurityDay(a, 0), maturity = SecurityDay(a, 1), issue = SecurityDay(a, 2);
    const double rate = a.number(3);
    const DayBasis basis = SecurityBasis(a, 5);
    RequireInDomain(rate >= 0 && issue <= settlement && settlement < maturity);
    return {YearsByBasis(issue, maturity, basis), YearsByBasis(issue, settlement, basis),
            YearsByBasis(settlement, maturity, basis), rate};
}

FormulaOperand PriceMat(const FormulaArgs& a) {
    const AtMaturity m = AtMaturityOf(a);
    const double yield = a.number(4);
    RequireInDomain(yield >= 0);
    return Number((100 + m.issueToMaturity * m.rate * 100) / (1 + m.settlementToMaturity * yield) -
                  m.issueToSettlement * m.rate * 100);
}

FormulaOperand YieldMat(const FormulaArgs& a) {
    const AtMaturity m = AtMaturityOf(a);
    const double price = a.number(4);
    RequireInDomain(price > 0);
    return Number(((1 + m.issueToMaturity * m.rate) / (price / 100 + m.issueToSettlement * m.rate) - 1) /
                  m.settlementToMaturity);
}

// A Treasury bill: the days from settlement to maturity, at most a year.
double BillDays(const FormulaArgs& a) {
    const QDate settlement = SecurityDay(a, 0), maturity = SecurityDay(a, 1);
    RequireInDomain(settlement < maturity && maturity <= settlement.addYears(1));
    return double(settlement.daysTo(maturity));
}

FormulaOperand TBillPrice(const FormulaArgs& a) {
    const double days = BillDays(a), discount = a.number(2);
    RequireInDomain(discount > 0);
    const double price = 100 * (1 - discount * days / 360);
    RequireInDomain(price > 0);
    return Number(price);
}

FormulaOperand TBillYield(const FormulaArgs& a) {
    const double days = BillDays(a), price = a.number(2);
    RequireInDomain(price > 0);
    return Number((100 - price) / price * 360 / days);
}

// The yield of a bill as a bond's, its days counted in 30-day months, and one more.
FormulaOperand TBillEq(const FormulaArgs& a) {
    BillDays(a);
    const double days = DaysByBasis(SecurityDay(a, 0), SecurityDay(a, 1), DayBasis::Us30360) + 1,
                 discount = a.number(2);
    RequireInDomain(discount > 0);
    return Number(365 * discount / (360 - discount * days));
}

// The French linear depreciation: the first period in proportion to the part of the
// year held, then the rate of the cost each period until the salvage value is reached.
FormulaOperand AmorLinc(const FormulaArgs& a) {
    const double cost = a.number(0);
    const QDate purchased = SecurityDay(a, 1), firstPeriod = SecurityDay(a, 2);
    const double salvage = a.number(3), period = a.integer(4), rate = a.number(5);
    const DayBasis basis = SecurityBasis(a, 6);
    RequireInDomain(cost > 0 && salvage >= 0 && salvage <= cost && period >= 0 && rate > 0 && purchased <= firstPeriod);
    const double full = cost * rate;
    const double first = YearsByBasis(purchased, firstPeriod, basis) * full;
    const double fullPeriods = std::floor((cost - salvage - first) / full);
    if (period == 0)
        return Number(first);
    if (period <= fullPeriods)
        return Number(full);
    if (period == fullPeriods + 1)
        return Number(cost - salvage - full * fullPeriods - first);
    return Number(0);
}

// The French declining depreciation: the rate raised by a coefficient of the asset's
// life, each period's amount rounded to a whole number, half of what is left in the
// period before the last.
FormulaOperand AmorDegrc(const FormulaArgs& a) {
    double cost = a.number(0);
    const QDate purchased = SecurityDay(a, 1), firstPeriod = SecurityDay(a, 2);
    const double salvage = a.number(3), period = a.integer(4);
    double rate = a.number(5);
    const DayBasis basis = SecurityBasis(a, 6);
    RequireInDomain(cost > 0 && salvage >= 0 && salvage <= cost && period >= 0 && rate > 0 && purchased <= firstPeriod);
    const double life = 1 / rate;
    rate *= life < 3 ? 1 : life < 5 ? 1.5 : life <= 6 ? 2 : 2.5;
    auto round = [](double v) { return RoundDecimals(v, 0, Rounding::Nearest); };
    double amount = round(YearsByBasis(purchased, firstPeriod, basis) * rate * cost);
    cost -= amount;
    double rest = cost - salvage;
    for (double n = 0; n < period; ++n) {
        amount = round(rate * cost);
        if (amount == 0)
            return Number(0);
        rest -= amount;
        if (rest < 0)
            return Number(period - n <= 1 ? round(cost * 0.5) : 0);
        cost -= amount;
    }
    return Number(amount);
}

const FormulaFunction Functions[] = {
    {"COUPDAYBS", 3, 4, CoupDayBs, true},
    {"COUPDAYS", 3, 4, CoupDays, true},
    {"COUPDAYSNC", 3, 4, CoupDaysNc, true},
    {"COUPNCD", 3, 4, CoupNcd, true},
    {"COUPPCD", 3, 4, CoupPcd, true},
    {"COUPNUM", 3, 4, CoupNum, true},
    {"PRICE", 6, 7, Price, true},
    {"YIELD", 6, 7, Yield, true},
    {"DURATION", 5, 6, Duration, true},
    {"MDURATION", 5, 6, MDuration, true},
    {"ACCRINT", 6, 8, AccrInt, true},
    {"ACCRINTM", 3, 5, AccrIntM, true},
    {"DISC", 4, 5, Disc, true},
    {"INTRATE", 4, 5, IntRate, true},
    {"RECEIVED", 4, 5, Received, true},
    {"PRICEDISC", 4, 5, PriceDisc, true},
    {"YIELDDISC", 4, 5, YieldDisc, true},
    {"PRICEMAT", 5, 6, PriceMat, true},
    {"YIELDMAT", 5, 6, YieldMat, true},
    {"TBILLPRICE", 3, 3, TBillPrice, true},
    {"TBILLYIELD", 3, 3, TBillYield, true},
    {"TBILLEQ", 3, 3, TBillEq, true},
    {"AMORLINC", 6, 7, AmorLinc, true},
    {"AMORDEGRC", 6, 7, AmorDegrc, true},
};

}  // namespace
}  // namespace BondLibrary

std::span<const FormulaFunction> BondFunctions() { return BondLibrary::Functions; }
