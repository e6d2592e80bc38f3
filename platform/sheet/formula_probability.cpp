#include "platform/sheet/formula_probability.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Named, so that the names below stay apart from other files compiled with this one.
namespace ProbabilityFunctions {
namespace {

constexpr double Epsilon = std::numeric_limits<double>::epsilon();
constexpr double Tiny = 1e-300;
constexpr int MaxSteps = 10000;

// One step of the modified Lentz method for a continued fraction b0 + a1/(b1 + a2/(b2 + ...)):
// the factor by which the step changes its value, c and d carried to the next.
double LentzStep(double an, double bn, double& c, double& d) {
    d = an * d + bn;
    if (std::fabs(d) < Tiny)
        d = Tiny;
    c = bn + an / c;
    if (std::fabs(c) < Tiny)
        c = Tiny;
    d = 1 / d;
    return d * c;
}

// Σ x^n / (a (a+1) ... (a+n)), the series of P(a, x) for x below a + 1.
double GammaSeries(double a, double x) {
    double term = 1 / a, sum = term;
    for (int n = 1; n < MaxSteps; ++n) {
        term *= x / (a + n);
        sum += term;
        if (std::fabs(term) < std::fabs(sum) * Epsilon)
            break;
    }
    return sum * std::exp(a * std::log(x) - x - std::lgamma(a));
}

// The continued fraction of Q(a, x) for x from a + 1 on (modified Lentz).
double GammaFraction(double a, double x) {
    double b = x + 1 - a, c = 1 / Tiny, d = 1 / b, h = d;
    for (int n = 1; n < MaxSteps; ++n) {
        const double an = -n * (n - a);
        b += 2;
        const double step = LentzStep(an, b, c, d);
        h *= step;
        if (std::fabs(step - 1) < Epsilon)
            break;
    }
    return std::exp(a * std::log(x) - x - std::lgamma(a)) * h;
}

// The continued fraction of the incomplete beta function (modified Lentz).
double BetaFraction(double x, double a, double b) {
    const double qab = a + b, qap = a + 1, qam = a - 1;
    double c = 1, d = 1 - qab * x / qap;
    if (std::fabs(d) < Tiny)
        d = Tiny;
    d = 1 / d;
    double h = d;
    for (int m = 1; m < MaxSteps; ++m) {
        const int m2 = 2 * m;
        h *= LentzStep(m * (b - m) * x / ((qam + m2) * (a + m2)), 1, c, d);
        const double step = LentzStep(-(a + m) * (qab + m) * x / ((a + m2) * (qap + m2)), 1, c, d);
        h *= step;
        if (std::fabs(step - 1) < Epsilon)
            break;
    }
    return h;
}

// log(n!) - log(sqrt(2 pi n) (n/e)^n): from the logarithm of the gamma function for a
// small n, from its asymptotic series beyond.
double StirlingError(double n) {
    if (n <= 15)
        return std::lgamma(n + 1) - (n + 0.5) * std::log(n) + n - 0.5 * std::log(2 * M_PI);
    const double nn = n * n;
    constexpr double s0 = 1.0 / 12, s1 = 1.0 / 360, s2 = 1.0 / 1260, s3 = 1.0 / 1680, s4 = 1.0 / 1188;
    if (n > 500)
        return (s0 - s1 / nn) / n;
    if (n > 80)
        return (s0 - (s1 - s2 / nn) / nn) / n;
    if (n > 35)
        return (s0 - (s1 - (s2 - s3 / nn) / nn) / nn) / n;
    return (s0 - (s1 - (s2 - (s3 - s4 / nn) / nn) / nn) / nn) / n;
}

// x log(x / m) + m - x, by its series where x is near m and the terms would cancel.
double Deviance(double x, double m) {
    if (std::fabs(x - m) < 0.1 * (x + m)) {
        double v = (x - m) / (x + m);
        double s = (x - m) * v, ej = 2 * x * v;
        v *= v;
        for (int j = 1; j < 1000; ++j) {
            ej *= v;
            const double next = s + ej / (2 * j + 1);
            if (next == s)
                return next;
            s = next;
        }
        return s;
    }
    return x * std::log(x / m) + m - x;
}

}  // namespace
}  // namespace ProbabilityFunctions

double NormalProbability(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

// Wichura's algorithm AS 241 (PPND16), good to about 1e-16.
double NormalQuantile(double p) {
    const double q = p - 0.5;
    if (std::fabs(q) <= 0.425) {
        const double r = 0.180625 - q * q;
        return q *
               (((((((2509.0809287301226727 * r + 33430.575583588128105) * r + 67265.770927008700853) * r +
                    45921.953931549871457) *
                       r +
                   13731.693765509461125) *
                      r +
                  1971.5909503065514427) *
                     r +
                 133.14166789178437745) *
                    r +
                3.387132872796366608) /
               (((((((5226.495278852545925 * r + 28729.085735721942674) * r + 39307.89580009271061) * r +
                    21213.794301586595867) *
                       r +
                   5394.1960214247511077) *
                      r +
                  687.1870074920579083) *
                     r +
                 42.313330701600911252) *
                    r +
                1);
    }
    double r = q < 0 ? p : 1 - p;
    r = std::sqrt(-std::log(r));
    double z;
    if (r <= 5) {
        r -= 1.6;
        z = (((((((7.7454501427834140764e-4 * r + 0.0227238449892691845833) * r + 0.24178072517745061177) * r +
                 1.27045825245236838258) *
                    r +
                3.64784832476320460504) *
                   r +
               5.7694972214606914055) *
                  r +
              4.6303378461565452959) *
                 r +
             1.42343711074968357734) /
            (((((((1.05075007164441684324e-9 * r + 5.475938084995344946e-4) * r + 0.0151986665636164571966) * r +
                 0.14810397642748007459) *
                    r +
                0.68976733498510000455) *
                   r +
               1.6763848301838038494) *
                  r +
              2.05319162663775882187) *
                 r +
             1);
    } else {
        r -= 5;
        z = (((((((2.01033439929228813265e-7 * r + 2.71155556874348757815e-5) * r + 0.0012426609473880784386) * r +
                 0.026532189526576123093) *
                    r +
                0.29656057182850489123) *
                   r +
               1.7848265399172913358) *
                  r +
              5.4637849111641143699) *
                 r +
             6.6579046435011037772) /
            (((((((2.04426310338993978564e-15 * r + 1.4215117583164458887e-7) * r + 1.8463183175100546818e-5) * r +
                 7.868691311456132591e-4) *
                    r +
                0.0148753612908506148525) *
                   r +
               0.13692988092273580531) *
                  r +
              0.59983220655588793769) *
                 r +
             1);
    }
    return q < 0 ? -z : z;
}

double GammaLower(double a, double x) {
    if (x <= 0)
        return 0;
    return x < a + 1 ? ProbabilityFunctions::GammaSeries(a, x) : 1 - ProbabilityFunctions::GammaFraction(a, x);
}

double GammaUpper(double a, double x) {
    if (x <= 0)
        return 1;
    return x < a + 1 ? 1 - ProbabilityFunctions::GammaSeries(a, x) : ProbabilityFunctions::GammaFraction(a, x);
}

double BetaRegularized(double x, double a, double b) {
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    const double front =
        std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
    // The fraction converges fast below its mean; above, through I_x(a, b) = 1 - I_1-x(b, a).
    if (x < (a + 1) / (a + b + 2))
        return front * ProbabilityFunctions::BetaFraction(x, a, b) / a;
    return 1 - front * ProbabilityFunctions::BetaFraction(1 - x, b, a) / b;
}

double InverseOf(const std::function<double(double)>& cumulative, double p, double lo, double hi) {
    double flo = cumulative(lo) - p, fhi = cumulative(hi) - p;
    if (flo == 0)
        return lo;
    if (fhi == 0)
        return hi;
    if ((flo > 0) == (fhi > 0))
        return std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < 2000 && hi - lo > std::fabs(hi + lo) * ProbabilityFunctions::Epsilon; ++i) {
        // A secant step where it lands well inside, halving otherwise (Illinois-like safety).
        double mid = lo - flo * (hi - lo) / (fhi - flo);
        const double width = hi - lo;
        if (!(mid > lo + width / 16 && mid < hi - width / 16))
            mid = lo + width / 2;
        const double fmid = cumulative(mid) - p;
        if (fmid == 0)
            return mid;
        if ((fmid > 0) == (flo > 0)) {
            lo = mid;
            flo = fmid;
        } else {
            hi = mid;
            fhi = fmid;
        }
    }
    return std::fabs(flo) < std::fabs(fhi) ? lo : hi;
}

double BinomialTerm(double k, double n, double p) {
    if (p == 0)
        return k == 0 ? 1 : 0;
    if (p == 1)
        return k == n ? 1 : 0;
    const double q = 1 - p;
    if (k == 0)
        return std::exp(n * std::log1p(-p));
    if (k == n)
        return std::exp(n * std::log(p));
    // Loader's saddle-point form: the error terms of Stirling's formula and the deviances
    // from the mean, each small, where the logarithms of the factorials would cancel.
    const double lc = ProbabilityFunctions::StirlingError(n) - ProbabilityFunctions::StirlingError(k) -
                      ProbabilityFunctions::StirlingError(n - k) - ProbabilityFunctions::Deviance(k, n * p) -
                      ProbabilityFunctions::Deviance(n - k, n * q);
    const double lf = std::log(2 * M_PI) + std::log(k) + std::log1p(-k / n);
    return std::exp(lc - 0.5 * lf);
}
