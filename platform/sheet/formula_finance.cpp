// Annuities, cash flows and depreciation: PV, FV, PMT, NPER, RATE, IPMT, PPMT, CUMIPMT,
// CUMPRINC, ISPMT, NPV, IRR, MIRR, XNPV, XIRR, EFFECT, NOMINAL, FVSCHEDULE, SLN, SYD, DB,
// DDB, VDB, DOLLARDE, DOLLARFR.
#include "platform/sheet/formula_functions.h"
#include "platform/sheet/formula_numbers.h"
#include "platform/sheet/formula_samples.h"

#include <cmath>

// Named, so that the names below stay apart from other files compiled with this one.
namespace FinanceLibrary {
namespace {

FormulaOperand Number(double v) { return FormulaValue::ofNumber(v); }

void Require(bool condition) {
    if (!condition)
        Fail(FormulaError::Num);
}

// An optional argument, `absent` when not given or left empty.
double Optional(const FormulaArgs& a, int i, double absent) {
    return i < a.count() && !a.missing(i) ? a.number(i) : absent;
}

// Payments at the start of each period (type 1) or at the end (0, or anything else but 0).
bool AtStart(const FormulaArgs& a, int i) { return Optional(a, i, 0) != 0; }

// The future value of a present value and payments.
double FutureValue(double rate, double nper, double pmt, double pv, bool atStart) {
    if (rate == 0)
        return -(pv + pmt * nper);
    const double growth = std::pow(1 + rate, nper);
    return -(pv * growth + pmt * (1 + rate * (atStart ? 1 : 0)) * (growth - 1) / rate);
}

double PresentValue(double rate, double nper, double pmt, double fv, bool atStart) {
    if (rate == 0)
        return -(fv + pmt * nper);
    const double growth = std::pow(1 + rate, nper);
    return -(fv + pmt * (1 + rate * (atStart ? 1 : 0)) * (growth - 1) / rate) / growth;
}

double Payment(double rate, double nper, double pv, double fv, bool atStart) {
    if (rate == 0)
        return -(pv + fv) / nper;
    const double growth = std::pow(1 + rate, nper);
    return -(pv * growth + fv) * rate / ((1 + rate * (atStart ? 1 : 0)) * (growth - 1));
}

FormulaOperand Fv(const FormulaArgs& a) {
    return Number(FutureValue(a.number(0), a.number(1), a.number(2), Optional(a, 3, 0), AtStart(a, 4)));
}

FormulaOperand Pv(const FormulaArgs& a) {
    return Number(PresentValue(a.number(0), a.number(1), a.number(2), Optional(a, 3, 0), AtStart(a, 4)));
}

FormulaOperand Pmt(const FormulaArgs& a) {
    const double nper = a.number(1);
    if (nper == 0)
        Fail(FormulaError::Num);
    return Number(Payment(a.number(0), nper, a.number(2), Optional(a, 3, 0), AtStart(a, 4)));
}

FormulaOperand Nper(const FormulaArgs& a) {
    const double rate = a.number(0), pmt = a.number(1), pv = a.number(2), fv = Optional(a, 3, 0);
    const bool atStart = AtStart(a, 4);
    if (rate == 0) {
        if (pmt == 0)
            Fail(FormulaError::Num);
        return Number(-(pv + fv) / pmt);
    }
    const double due = pmt * (1 + rate * (atStart ? 1 : 0));
    const double ratio = (due - fv * rate) / (due + pv * rate);
    Require(ratio > 0 && rate > -1);
    return Number(std::log(ratio) / std::log1p(rate));
}

// The interest of period `per`: that the balance at the end of the period before earns,
// none in the first period of payments at its start.
double InterestOf(double rate, double per, double nper, double pv, double fv, bool atStart) {
    const double pmt = Payment(rate, nper, pv, fv, atStart);
    if (atStart && per == 1)
        return 0;
    const double interest = FutureValue(rate, per - 1, pmt, pv, atStart) * rate;
    return atStart ? interest / (1 + rate) : interest;
}

FormulaOperand Ipmt(const FormulaArgs& a) {
    const double rate = a.number(0), per = a.number(1), nper = a.number(2), pv = a.number(3);
    Require(per >= 1 && per <= nper);
    return Number(InterestOf(rate, per, nper, pv, Optional(a, 4, 0), AtStart(a, 5)));
}

FormulaOperand Ppmt(const FormulaArgs& a) {
    const double rate = a.number(0), per = a.number(1), nper = a.number(2), pv = a.number(3);
    const double fv = Optional(a, 4, 0);
    const bool atStart = AtStart(a, 5);
    Require(per >= 1 && per <= nper);
    return Number(Payment(rate, nper, pv, fv, atStart) - InterestOf(rate, per, nper, pv, fv, atStart));
}

// The interest (or, `principal`, the repayment) paid from one period to another.
FormulaOperand Cumulative(const FormulaArgs& a, bool principal) {
    const double rate = a.number(0), nper = a.integer(1), pv = a.number(2);
    const double first = a.integer(3), last = a.integer(4), type = a.number(5);
    Require(rate > 0 && nper > 0 && pv > 0 && first >= 1 && last >= first && last <= nper && (type == 0 || type == 1));
    const bool atStart = type == 1;
    const double pmt = Payment(rate, nper, pv, 0, atStart);
    CompensatedSum s;
    for (double per = first; per <= last; ++per) {
        const double interest = InterestOf(rate, per, nper, pv, 0, atStart);
        s.add(principal ? pmt - interest : interest);
    }
    return Number(s.result());
}

FormulaOperand CumIpmt(const FormulaArgs& a) { return Cumulative(a, false); }
FormulaOperand CumPrinc(const FormulaArgs& a) { return Cumulative(a, true); }

// The interest of a period of a loan repaid in equal parts.
FormulaOperand Ispmt(const FormulaArgs& a) {
    const double rate = a.number(0), per = a.number(1), nper = a.number(2), pv = a.number(3);
    if (nper == 0)
        Fail(FormulaError::DivByZero);
    return Number(pv * rate * (per / nper - 1));
}

// Σ values_i / (1 + rate)^i, from i = 1.
double NetPresentValue(double rate, const std::vector<double>& values) {
    CompensatedSum s;
    double discount = 1;
    for (double v : values) {
        discount *= 1 + rate;
        s.add(v / discount);
    }
    return s.result();
}

FormulaOperand Npv(const FormulaArgs& a) {
    const double rate = a.number(0);
    if (rate == -1)
        Fail(FormulaError::DivByZero);
    std::vector<double> values;
    for (int i = 1; i < a.count(); ++i) {
        const std::vector<double> more = NumbersOf(a, i);
        values.insert(values.end(), more.begin(), more.end());
    }
    return Number(NetPresentValue(rate, values));
}

// The root of f by Newton's method from a guess, f' given along; NaN when it does not
// settle within the steps.
template <typename WithSlope>
double NewtonRoot(WithSlope f, double guess) {
    double x = guess;
    for (int i = 0; i < 100; ++i) {
        double slope = 0;
        const double value = f(x, &slope);
        if (!std::isfinite(value) || !std::isfinite(slope) || slope == 0)
            return std::nan("");
        const double next = x - value / slope;
        if (std::fabs(next - x) <= 1e-15 * std::max(1.0, std::fabs(next)) || value == 0)
            return next;
        x = next;
    }
    return std::nan("");
}

// A cash flow has at least one payment in and one out.
void RequireBothSigns(const std::vector<double>& values) {
    bool in = false, out = false;
    for (double v : values) {
        in = in || v > 0;
        out = out || v < 0;
    }
    Require(in && out);
}

FormulaOperand Irr(const FormulaArgs& a) {
    const std::vector<double> values = ArrayNumbers(a, 0);
    const double guess = Optional(a, 1, 0.1);
    RequireBothSigns(values);
    // Σ v_i (1+r)^-i, from i = 0.
    const double rate = NewtonRoot(
        [&](double r, double* slope) {
            double value = 0, d = 0;
            for (size_t i = 0; i < values.size(); ++i) {
                const double t = double(i);
                value += values[i] * std::pow(1 + r, -t);
                d += -t * values[i] * std::pow(1 + r, -t - 1);
            }
            *slope = d;
            return value;
        },
        guess);
    Require(std::isfinite(rate));
    return Number(rate);
}

// The rate at which the flows in, reinvested, and the flows out, financed, meet.
FormulaOperand Mirr(const FormulaArgs& a) {
    const std::vector<double> values = ArrayNumbers(a, 0);
    const double finance = a.number(1), reinvest = a.number(2);
    const double n = double(values.size());
    std::vector<double> in, out;
    for (double v : values) {
        in.push_back(v > 0 ? v : 0);
        out.push_back(v < 0 ? v : 0);
    }
    const double outValue = NetPresentValue(finance, out) * (1 + finance);
    const double inValue = NetPresentValue(reinvest, in) * (1 + reinvest);
    if (outValue == 0 || inValue == 0 || n < 2)
        Fail(FormulaError::DivByZero);
    return Number(std::pow(-inValue * std::pow(1 + reinvest, n - 1) / outValue, 1 / (n - 1)) - 1);
}

// Flows and their days, of one count, none before the first day.
struct DatedFlows {
    std::vector<double> values;
    std::vector<double> years;  // from the first day, in years of 365 days
};

DatedFlows DatedFlowsOf(const FormulaArgs& a, int values, int dates) {
    DatedFlows f;
    f.values = ArrayNumbers(a, values);
    const std::vector<double> days = ArrayNumbers(a, dates);
    Require(days.size() == f.values.size() && !days.empty());
    const double first = std::trunc(days.front());
    for (double d : days) {
        Require(d >= 0 && std::trunc(d) >= first);
        f.years.push_back((std::trunc(d) - first) / 365);
    }
    return f;
}

double DatedValue(const DatedFlows& f, double rate, double* slope) {
    double value = 0, d = 0;
    for (size_t i = 0; i < f.values.size(); ++i) {
        value += f.values[i] / std::pow(1 + rate, f.years[i]);
        d += -f.years[i] * f.values[i] / std::pow(1 + rate, f.years[i] + 1);
    }
    if (slope)
        *slope = d;
    return value;
}

FormulaOperand Xnpv(const FormulaArgs& a) {
    const double rate = a.number(0);
    const DatedFlows f = DatedFlowsOf(a, 1, 2);
    Require(rate > -1);
    return Number(DatedValue(f, rate, nullptr));
}

FormulaOperand Xirr(const FormulaArgs& a) {
    const DatedFlows f = DatedFlowsOf(a, 0, 1);
    const double guess = Optional(a, 2, 0.1);
    RequireBothSigns(f.values);
    const double rate = NewtonRoot([&](double r, double* slope) { return DatedValue(f, r, slope); }, guess);
    Require(std::isfinite(rate) && rate > -1);
    return Number(rate);
}

// The yearly rate of a nominal rate compounded so many times a year, and back.
FormulaOperand Effect(const FormulaArgs& a) {
    const double nominal = a.number(0), times = a.integer(1);
    Require(nominal > 0 && times >= 1);
    return Number(std::pow(1 + nominal / times, times) - 1);
}

FormulaOperand Nominal(const FormulaArgs& a) {
    const double effect = a.number(0), times = a.integer(1);
    Require(effect > 0 && times >= 1);
    return Number(times * (std::pow(1 + effect, 1 / times) - 1));
}

FormulaOperand FvSchedule(const FormulaArgs& a) {
    double value = a.number(0);
    a.forEachValueIn(1, [&](const FormulaValue& v, bool direct) {
        if (v.isError())
            throw FormulaFailure{v};
        if (v.isNumber() || direct)
            value *= 1 + NumberOf(v);
        else if (!v.isEmpty())
            Fail(FormulaError::Value);
    });
    return Number(value);
}

FormulaOperand Sln(const FormulaArgs& a) {
    const double cost = a.number(0), salvage = a.number(1), life = a.number(2);
    if (life == 0)
        Fail(FormulaError::DivByZero);
    return Number((cost - salvage) / life);
}

// The sum of the years' digits: the later the period, the less.
FormulaOperand Syd(const FormulaArgs& a) {
    const double cost = a.number(0), salvage = a.number(1), life = a.number(2), per = a.number(3);
    Require(life > 0 && per > 0 && per <= life);
    return Number((cost - salvage) * (life - per + 1) * 2 / (life * (life + 1)));
}

// The fixed-declining balance: a rate rounded to three decimals; the first year counts
// the months the asset was held, the year after the last the months left.
FormulaOperand Db(const FormulaArgs& a) {
    const double cost = a.number(0), salvage = a.number(1), life = a.integer(2), period = a.integer(3);
    const double months = a.count() > 4 ? a.integer(4) : 12;
    Require(cost >= 0 && salvage >= 0 && life > 0 && period > 0 && months >= 1 && months <= 12 &&
            period <= life + (months < 12 ? 1 : 0));
    if (cost == 0)
        return Number(0);
    const double rate = RoundDecimals(1 - std::pow(salvage / cost, 1 / life), 3, Rounding::Nearest);
    double total = cost * rate * months / 12;
    double depreciation = total;
    for (double p = 2; p <= period; ++p) {
        depreciation = (cost - total) * rate;
        if (p == life + 1)
            depreciation *= (12 - months) / 12;
        total += depreciation;
    }
    return Number(depreciation);
}

// The double-declining balance (or by another factor) of a period, never below the
// salvage value: what the periods before left, at the rate factor / life; a fraction of a
// period counts in proportion in the powers.
FormulaOperand Ddb(const FormulaArgs& a) {
    const double cost = a.number(0), salvage = a.number(1), life = a.number(2), period = a.number(3);
    const double factor = Optional(a, 4, 2);
    Require(cost >= 0 && salvage >= 0 && life > 0 && period > 0 && period <= life && factor > 0);
    const double rate = std::min(1.0, factor / life);
    const double before = rate == 1 ? (period > 1 ? cost : 0) : cost * (1 - std::pow(1 - rate, period - 1));
    return Number(std::max(0.0, std::min((cost - before) * rate, cost - salvage - before)));
}

// The declining balance from one point of the life to another, parts of periods in
// proportion; switched to straight-line depreciation of what is left once that is more,
// unless told not to.
FormulaOperand Vdb(const FormulaArgs& a) {
    const double cost = a.number(0), salvage = a.number(1), life = a.number(2);
    const double start = a.number(3), end = a.number(4), factor = Optional(a, 5, 2);
    const bool noSwitch = a.truth(6, false);
    Require(cost >= 0 && salvage >= 0 && salvage <= cost && life > 0 && start >= 0 && end >= start && end <= life &&
            factor > 0);
    CompensatedSum s;
    double total = 0;
    bool straight = false;
    const double periods = std::ceil(life);
    for (double p = 1; p <= periods && p - 1 < end; ++p) {
        const double length = std::min(p, life) - (p - 1);
        const double value = cost - total;
        double depreciation = value * factor / life * length;
        if (!noSwitch) {
            const double line = (value - salvage) / (life - (p - 1)) * length;
            straight = straight || line > depreciation;
            if (straight)
                depreciation = line;
        }
        depreciation = std::max(0.0, std::min(depreciation, value - salvage));
        const double from = std::max(start, p - 1), to = std::min(end, p);
        if (to > from)
            s.add(depreciation * (to - from) / length);
        total += depreciation;
    }
    return Number(s.result());
}

// A price written as a whole and a fraction's numerator (1.02 with 16ths is 1 2/16), in
// decimals, and back.
double FractionDigits(const FormulaArgs& a) {
    const double fraction = a.integer(1);
    Require(fraction >= 0);
    if (fraction == 0)
        Fail(FormulaError::DivByZero);
    return std::pow(10.0, std::ceil(std::log10(fraction)));
}

FormulaOperand DollarDe(const FormulaArgs& a) {
    const double x = a.number(0), scale = FractionDigits(a), fraction = a.integer(1);
    const double whole = std::trunc(x);
    return Number(whole + (x - whole) * scale / fraction);
}

FormulaOperand DollarFr(const FormulaArgs& a) {
    const double x = a.number(0), scale = FractionDigits(a), fraction = a.integer(1);
    const double whole = std::trunc(x);
    return Number(whole + (x - whole) * fraction / scale);
}

// The rate at which the payments pay off the present value to the future one.
FormulaOperand Rate(const FormulaArgs& a) {
    const double nper = a.number(0), pmt = a.number(1), pv = a.number(2), fv = Optional(a, 3, 0);
    const bool atStart = AtStart(a, 4);
    const double guess = Optional(a, 5, 0.1);
    Require(nper > 0);
    const double type = atStart ? 1 : 0;
    // FV of everything as a function of the rate, and its slope. (1+r)^n - 1 is taken
    // through log1p and expm1, and the annuity's slope near 0 from its series, where the
    // plain forms lose their digits and the search never settles on a rate at or near 0.
    const double rate = NewtonRoot(
        [&](double r, double* slope) {
            const double h = nper * std::log1p(r);
            const double g = std::exp(h), dg = nper * g / (1 + r);
            const double annuity = r == 0 ? nper : std::expm1(h) / r;
            double dAnnuity = 0;
            if (std::fabs(r) * std::max(1.0, std::fabs(nper)) < 1e-3) {
                // (g - 1) / r = Σ C(n, k+1) r^k: its slope to the fourth term.
                const double c2 = nper * (nper - 1) / 2, c3 = c2 * (nper - 2) / 3, c4 = c3 * (nper - 3) / 4,
                             c5 = c4 * (nper - 4) / 5;
                dAnnuity = c2 + r * (2 * c3 + r * (3 * c4 + r * 4 * c5));
            } else {
                dAnnuity = (dg * r - std::expm1(h)) / (r * r);
            }
            *slope = pv * dg + pmt * (type * annuity + (1 + r * type) * dAnnuity);
            return pv * g + pmt * (1 + r * type) * annuity + fv;
        },
        guess);
    Require(std::isfinite(rate) && rate > -1);
    return Number(rate);
}

constexpr int Many = 255;

const FormulaFunction Functions[] = {
    {"FV", 3, 5, Fv, true},
    {"PV", 3, 5, Pv, true},
    {"PMT", 3, 5, Pmt, true},
    {"NPER", 3, 5, Nper, true},
    {"RATE", 3, 6, Rate, true},
    {"IPMT", 4, 6, Ipmt, true},
    {"PPMT", 4, 6, Ppmt, true},
    {"CUMIPMT", 6, 6, CumIpmt, true},
    {"CUMPRINC", 6, 6, CumPrinc, true},
    {"ISPMT", 4, 4, Ispmt, true},
    {"NPV", 2, Many, Npv, false},
    {"IRR", 1, 2, Irr, false},
    {"MIRR", 3, 3, Mirr, false},
    {"XNPV", 3, 3, Xnpv, false},
    {"XIRR", 2, 3, Xirr, false},
    {"EFFECT", 2, 2, Effect, true},
    {"NOMINAL", 2, 2, Nominal, true},
    {"FVSCHEDULE", 2, 2, FvSchedule, false},
    {"SLN", 3, 3, Sln, true},
    {"SYD", 4, 4, Syd, true},
    {"DB", 4, 5, Db, true},
    {"DDB", 4, 5, Ddb, true},
    {"VDB", 5, 7, Vdb, true},
    {"DOLLARDE", 2, 2, DollarDe, true},
    {"DOLLARFR", 2, 2, DollarFr, true},
};

}  // namespace
}  // namespace FinanceLibrary

std::span<const FormulaFunction> FinanceFunctions() { return FinanceLibrary::Functions; }
