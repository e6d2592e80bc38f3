// The distributions under the names the ".xlsx" format knows: BETADIST, BETAINV,
// BINOMDIST, CHIDIST, CHIINV, CHITEST, CONFIDENCE, CRITBINOM, EXPONDIST, FDIST, FINV,
// FTEST, GAMMADIST, GAMMAINV, GAMMALN, HYPGEOMDIST, LOGINV, LOGNORMDIST, NEGBINOMDIST,
// NORMDIST, NORMINV, NORMSDIST, NORMSINV, POISSON, TDIST, TINV, TTEST, WEIBULL, ZTEST.
#include "platform/sheet/formula_functions.h"
#include "platform/sheet/formula_numbers.h"
#include "platform/sheet/formula_probability.h"
#include "platform/sheet/formula_samples.h"

#include <cmath>

// Named, so that the names below stay apart from other files compiled with this one.
namespace DistributionLibrary {
namespace {

FormulaOperand Number(double v) { return FormulaValue::ofNumber(v); }

void Require(bool condition) {
    if (!condition)
        Fail(FormulaError::Num);
}

// An inverse as a result: #N/A where the search found none.
FormulaOperand Found(double x) {
    if (std::isnan(x))
        Fail(FormulaError::NotAvailable);
    return Number(x);
}

// The x from 0 up where an increasing probability reaches p, the upper end of the search
// doubled until it holds the answer.
double InverseFromZero(const std::function<double(double)>& cumulative, double p, double start) {
    double hi = start;
    for (int i = 0; i < 2000 && cumulative(hi) < p; ++i)
        hi *= 2;
    return InverseOf(cumulative, p, 0, hi);
}

// The degrees of freedom of argument i, a fraction dropped: from 1 to below 10^10.
double Freedom(const FormulaArgs& a, int i) {
    const double df = a.integer(i);
    Require(df >= 1 && df < 1e10);
    return df;
}

constexpr double SqrtTwoPi = 2.506628274631000502415765;

FormulaOperand NormDist(const FormulaArgs& a) {
    const double x = a.number(0), mean = a.number(1), sd = a.number(2);
    const bool cumulative = a.truth(3, false);
    Require(sd > 0);
    const double z = (x - mean) / sd;
    return Number(cumulative ? NormalProbability(z) : std::exp(-z * z / 2) / (SqrtTwoPi * sd));
}

FormulaOperand NormSDist(const FormulaArgs& a) { return Number(NormalProbability(a.number(0))); }

FormulaOperand NormInv(const FormulaArgs& a) {
    const double p = a.number(0), mean = a.number(1), sd = a.number(2);
    Require(p > 0 && p < 1 && sd > 0);
    return Number(mean + sd * NormalQuantile(p));
}

FormulaOperand NormSInv(const FormulaArgs& a) {
    const double p = a.number(0);
    Require(p > 0 && p < 1);
    return Number(NormalQuantile(p));
}

FormulaOperand LogNormDist(const FormulaArgs& a) {
    const double x = a.number(0), mean = a.number(1), sd = a.number(2);
    Require(x > 0 && sd > 0);
    return Number(NormalProbability((std::log(x) - mean) / sd));
}

FormulaOperand LogInv(const FormulaArgs& a) {
    const double p = a.number(0), mean = a.number(1), sd = a.number(2);
    Require(p > 0 && p < 1 && sd > 0);
    return Number(std::exp(mean + sd * NormalQuantile(p)));
}

FormulaOperand ExponDist(const FormulaArgs& a) {
    const double x = a.number(0), lambda = a.number(1);
    const bool cumulative = a.truth(2, false);
    Require(x >= 0 && lambda > 0);
    return Number(cumulative ? 1 - std::exp(-lambda * x) : lambda * std::exp(-lambda * x));
}

FormulaOperand Weibull(const FormulaArgs& a) {
    const double x = a.number(0), alpha = a.number(1), beta = a.number(2);
    const bool cumulative = a.truth(3, false);
    Require(x >= 0 && alpha > 0 && beta > 0);
    const double power = std::pow(x / beta, alpha);
    if (cumulative)
        return Number(1 - std::exp(-power));
    return Number(alpha / std::pow(beta, alpha) * std::pow(x, alpha - 1) * std::exp(-power));
}

FormulaOperand GammaDist(const FormulaArgs& a) {
    const double x = a.number(0), alpha = a.number(1), beta = a.number(2);
    const bool cumulative = a.truth(3, false);
    Require(x >= 0 && alpha > 0 && beta > 0);
    if (cumulative)
        return Number(GammaLower(alpha, x / beta));
    if (x == 0) {
        Require(alpha >= 1);
        return Number(alpha == 1 ? 1 / beta : 0);
    }
    return Number(std::exp((alpha - 1) * std::log(x) - x / beta - alpha * std::log(beta) - std::lgamma(alpha)));
}

FormulaOperand GammaInv(const FormulaArgs& a) {
    const double p = a.number(0), alpha = a.number(1), beta = a.number(2);
    Require(p >= 0 && p < 1 && alpha > 0 && beta > 0);
    if (p == 0)
        return Number(0);
    return Found(beta * InverseFromZero([&](double x) { return GammaLower(alpha, x); }, p, alpha));
}

FormulaOperand GammaLn(const FormulaArgs& a) {
    const double x = a.number(0);
    Require(x > 0);
    return Number(std::lgamma(x));
}

// The beta distribution between the bounds A and B (0 and 1 when not given).
struct BetaBounds {
    double lower = 0;
    double upper = 1;
};

BetaBounds BoundsOf(const FormulaArgs& a) {
    BetaBounds b;
    b.lower = a.count() > 3 && !a.missing(3) ? a.number(3) : 0;
    b.upper = a.count() > 4 && !a.missing(4) ? a.number(4) : 1;
    Require(b.lower < b.upper);
    return b;
}

FormulaOperand BetaDist(const FormulaArgs& a) {
    const double x = a.number(0), alpha = a.number(1), beta = a.number(2);
    const BetaBounds b = BoundsOf(a);
    Require(alpha > 0 && beta > 0 && x >= b.lower && x <= b.upper);
    return Number(BetaRegularized((x - b.lower) / (b.upper - b.lower), alpha, beta));
}

FormulaOperand BetaInv(const FormulaArgs& a) {
    const double p = a.number(0), alpha = a.number(1), beta = a.number(2);
    const BetaBounds b = BoundsOf(a);
    Require(alpha > 0 && beta > 0 && p > 0 && p <= 1);
    const double x = InverseOf([&](double t) { return BetaRegularized(t, alpha, beta); }, p, 0, 1);
    if (std::isnan(x))
        Fail(FormulaError::NotAvailable);
    return Number(b.lower + x * (b.upper - b.lower));
}

// The chance of more than x under the chi-squared distribution.
double ChiUpper(double x, double df) { return GammaUpper(df / 2, x / 2); }

FormulaOperand ChiDist(const FormulaArgs& a) {
    const double x = a.number(0), df = Freedom(a, 1);
    Require(x >= 0);
    return Number(ChiUpper(x, df));
}

FormulaOperand ChiInv(const FormulaArgs& a) {
    const double p = a.number(0), df = Freedom(a, 1);
    Require(p > 0 && p <= 1);
    return Found(InverseFromZero([&](double x) { return -ChiUpper(x, df); }, -p, df));
}

// The chance of more than |t| (one tail) under Student's t distribution.
double TUpper(double t, double df) { return BetaRegularized(df / (df + t * t), df / 2, 0.5) / 2; }

FormulaOperand TDist(const FormulaArgs& a) {
    const double x = a.number(0), df = Freedom(a, 1), tails = a.integer(2);
    Require(x >= 0 && (tails == 1 || tails == 2));
    return Number(tails * TUpper(x, df));
}

FormulaOperand TInv(const FormulaArgs& a) {
    const double p = a.number(0), df = Freedom(a, 1);
    Require(p > 0 && p <= 1);
    return Found(InverseFromZero([&](double t) { return -2 * TUpper(t, df); }, -p, 1));
}

// The chance of more than x under the F distribution.
double FUpper(double x, double df1, double df2) { return BetaRegularized(df2 / (df2 + df1 * x), df2 / 2, df1 / 2); }

FormulaOperand FDist(const FormulaArgs& a) {
    const double x = a.number(0), df1 = Freedom(a, 1), df2 = Freedom(a, 2);
    Require(x >= 0);
    return Number(FUpper(x, df1, df2));
}

FormulaOperand FInv(const FormulaArgs& a) {
    const double p = a.number(0), df1 = Freedom(a, 1), df2 = Freedom(a, 2);
    Require(p > 0 && p <= 1);
    return Found(InverseFromZero([&](double x) { return -FUpper(x, df1, df2); }, -p, 1));
}

// Beyond so many trials the terms of a tail are added only while they count, and the
// fewest successes for a probability are found by halving.
constexpr double ManyTrials = 1000;

// The chance of at most k successes in n trials: the terms added from k down; of many
// trials with k above the mean, 1 less the terms from k + 1 up, which fall from there.
double BinomialCumulative(double k, double n, double p) {
    if (k >= n)
        return 1;
    if (n <= ManyTrials) {
        CompensatedSum s;
        for (double i = 0; i <= k; ++i)
            s.add(BinomialTerm(i, n, p));
        return std::min(1.0, s.result());
    }
    const bool upper = k > n * p;
    CompensatedSum s;
    for (double i = upper ? k + 1 : k; i >= 0 && i <= n; i += upper ? 1 : -1) {
        const double term = BinomialTerm(i, n, p);
        s.add(term);
        // Away from the mean the terms only fall.
        if (term == 0 || term < s.result() * 1e-17)
            break;
    }
    return upper ? 1 - s.result() : std::min(1.0, s.result());
}

FormulaOperand BinomDist(const FormulaArgs& a) {
    const double k = a.integer(0), n = a.integer(1), p = a.number(2);
    const bool cumulative = a.truth(3, false);
    Require(n >= 0 && k >= 0 && k <= n && p >= 0 && p <= 1);
    if (!cumulative)
        return Number(BinomialTerm(k, n, p));
    return Number(BinomialCumulative(k, n, p));
}

// The fewest successes whose cumulative binomial probability reaches alpha: counted up
// term by term, or of many trials found by halving.
FormulaOperand CritBinom(const FormulaArgs& a) {
    const double n = a.integer(0), p = a.number(1), alpha = a.number(2);
    Require(n >= 0 && p >= 0 && p <= 1 && alpha >= 0 && alpha <= 1);
    if (n > ManyTrials) {
        double lo = 0, hi = n;
        while (lo < hi) {
            const double mid = std::floor((lo + hi) / 2);
            if (BinomialCumulative(mid, n, p) >= alpha)
                hi = mid;
            else
                lo = mid + 1;
        }
        return Number(lo);
    }
    CompensatedSum s;
    for (double k = 0; k < n; ++k) {
        s.add(BinomialTerm(k, n, p));
        if (s.result() >= alpha)
            return Number(k);
    }
    return Number(n);
}

FormulaOperand NegBinomDist(const FormulaArgs& a) {
    const double failures = a.integer(0), successes = a.integer(1), p = a.number(2);
    Require(failures >= 0 && successes >= 1 && p >= 0 && p <= 1);
    // C(f+s-1, s-1) p^s (1-p)^f: the binomial term of f among f+s-1 trials, times p.
    return Number(BinomialTerm(failures, failures + successes - 1, 1 - p) * p);
}

FormulaOperand Poisson(const FormulaArgs& a) {
    const double x = a.integer(0), mean = a.number(1);
    const bool cumulative = a.truth(2, false);
    Require(x >= 0 && mean >= 0);
    if (mean == 0)
        return Number(cumulative || x == 0 ? 1 : 0);
    if (cumulative)
        return Number(GammaUpper(x + 1, mean));
    if (x <= 1000) {
        double term = std::exp(-mean);
        for (double i = 1; i <= x; ++i)
            term *= mean / i;
        if (std::isnormal(term))
            return Number(term);
    }
    return Number(std::exp(x * std::log(mean) - mean - std::lgamma(x + 1)));
}

double LogChoose(double n, double k) { return std::lgamma(n + 1) - std::lgamma(k + 1) - std::lgamma(n - k + 1); }

// The chance of s successes in a sample of n from a population of N holding M successes.
FormulaOperand HypGeomDist(const FormulaArgs& a) {
    const double s = a.integer(0), n = a.integer(1), m = a.integer(2), total = a.integer(3);
    Require(s >= 0 && n >= 0 && m >= 0 && s <= n && s <= m && n <= total && m <= total && n - s <= total - m);
    if (total > 1e7)
        return Number(std::exp(LogChoose(m, s) + LogChoose(total - m, n - s) - LogChoose(total, n)));
    // C(M, s) C(N-M, n-s) / C(N, n) as the product of its factors, the power of two kept
    // apart so that it neither overflows nor underflows: each of the n drawn is one of
    // the M or one of the rest, in C(n, s) orders.
    double p = 1;
    int exponent = 0;
    auto times = [&](double factor) {
        int e = 0;
        p = std::frexp(p * factor, &e);
        exponent += e;
    };
    for (double i = 0; i < s; ++i)
        times((m - i) / (total - i));
    for (double i = 0; i < n - s; ++i)
        times((total - m - i) / (total - s - i));
    const double fewer = std::min(s, n - s);
    for (double i = 1; i <= fewer; ++i)
        times((n - fewer + i) / i);
    return Number(std::ldexp(p, exponent));
}

FormulaOperand Confidence(const FormulaArgs& a) {
    const double alpha = a.number(0), sd = a.number(1), n = a.integer(2);
    Require(alpha > 0 && alpha < 1 && sd > 0 && n >= 1);
    return Number(-NormalQuantile(alpha / 2) * sd / std::sqrt(n));
}

// The one-tailed chance of a mean as far above x as the sample's, with the standard
// deviation given or the sample's own.
FormulaOperand ZTest(const FormulaArgs& a) {
    const std::vector<double> n = ArrayNumbers(a, 0);
    const double x = a.number(1);
    if (n.size() < 2 && (a.count() < 3 || a.missing(2)))
        Fail(FormulaError::DivByZero);
    const double mean = MeanOf(n);
    const double sigma =
        a.count() > 2 && !a.missing(2) ? a.number(2) : std::sqrt(SquaredDeviationsOf(n) / double(n.size() - 1));
    if (n.empty() || sigma == 0)
        Fail(FormulaError::DivByZero);
    return Number(1 - NormalProbability((mean - x) / (sigma / std::sqrt(double(n.size())))));
}

// The chance of the chi-squared statistic of observed against expected counts.
FormulaOperand ChiTest(const FormulaArgs& a) {
    const FormulaArray observed = ArrayArgument(a, 0), expected = ArrayArgument(a, 1);
    if (observed.rows != expected.rows || observed.cols != expected.cols)
        Fail(FormulaError::NotAvailable);
    CompensatedSum chi;
    for (size_t k = 0; k < observed.values.size(); ++k) {
        const FormulaValue &o = observed.values[k], &e = expected.values[k];
        if (o.isError())
            throw FormulaFailure{o};
        if (e.isError())
            throw FormulaFailure{e};
        if (!o.isNumber() || !e.isNumber())
            continue;
        if (e.number == 0)
            Fail(FormulaError::DivByZero);
        chi.add((o.number - e.number) * (o.number - e.number) / e.number);
    }
    const double rows = observed.rows, cols = observed.cols;
    const double df = rows > 1 && cols > 1 ? (rows - 1) * (cols - 1) : rows * cols - 1;
    Require(df >= 1);
    return Number(ChiUpper(chi.result(), df));
}

// The two-tailed chance of the ratio of the two samples' variances.
FormulaOperand FTest(const FormulaArgs& a) {
    const std::vector<double> one = ArrayNumbers(a, 0), two = ArrayNumbers(a, 1);
    if (one.size() < 2 || two.size() < 2)
        Fail(FormulaError::DivByZero);
    const double v1 = SquaredDeviationsOf(one) / double(one.size() - 1);
    const double v2 = SquaredDeviationsOf(two) / double(two.size() - 1);
    if (v1 == 0 || v2 == 0)
        Fail(FormulaError::DivByZero);
    const double upper = FUpper(v1 / v2, double(one.size() - 1), double(two.size() - 1));
    return Number(2 * std::min(upper, 1 - upper));
}

// Student's t test of two samples: paired (type 1), of equal variances (2) or of
// unequal ones (3); one or two tails.
FormulaOperand TTest(const FormulaArgs& a) {
    const double tails = a.integer(2), type = a.integer(3);
    Require((tails == 1 || tails == 2) && type >= 1 && type <= 3);
    double t = 0, df = 0;
    if (type == 1) {
        const NumberPairs p = PairedNumbers(a, 0, 1);
        std::vector<double> d;
        for (size_t k = 0; k < p.y.size(); ++k)
            d.push_back(p.y[k] - p.x[k]);
        if (d.size() < 2)
            Fail(FormulaError::DivByZero);
        const double sd = std::sqrt(SquaredDeviationsOf(d) / double(d.size() - 1));
        if (sd == 0)
            Fail(FormulaError::DivByZero);
        t = MeanOf(d) / (sd / std::sqrt(double(d.size())));
        df = double(d.size() - 1);
    } else {
        const std::vector<double> one = ArrayNumbers(a, 0), two = ArrayNumbers(a, 1);
        if (one.size() < 2 || two.size() < 2)
            Fail(FormulaError::DivByZero);
        const double n1 = double(one.size()), n2 = double(two.size());
        const double ss1 = SquaredDeviationsOf(one), ss2 = SquaredDeviationsOf(two);
        const double diff = MeanOf(one) - MeanOf(two);
        if (type == 2) {
            df = n1 + n2 - 2;
            const double pooled = (ss1 + ss2) / df;
            if (pooled == 0)
                Fail(FormulaError::DivByZero);
            t = diff / std::sqrt(pooled * (1 / n1 + 1 / n2));
        } else {
            const double e1 = ss1 / (n1 - 1) / n1, e2 = ss2 / (n2 - 1) / n2;
            if (e1 + e2 == 0)
                Fail(FormulaError::DivByZero);
            t = diff / std::sqrt(e1 + e2);
            df = (e1 + e2) * (e1 + e2) / (e1 * e1 / (n1 - 1) + e2 * e2 / (n2 - 1));
        }
    }
    return Number(tails * TUpper(std::fabs(t), df));
}

const FormulaFunction Functions[] = {
    {"NORMDIST", 4, 4, NormDist, true},
    {"NORMSDIST", 1, 1, NormSDist, true},
    {"NORMINV", 3, 3, NormInv, true},
    {"NORMSINV", 1, 1, NormSInv, true},
    {"LOGNORMDIST", 3, 3, LogNormDist, true},
    {"LOGINV", 3, 3, LogInv, true},
    {"EXPONDIST", 3, 3, ExponDist, true},
    {"WEIBULL", 4, 4, Weibull, true},
    {"GAMMADIST", 4, 4, GammaDist, true},
    {"GAMMAINV", 3, 3, GammaInv, true},
    {"GAMMALN", 1, 1, GammaLn, true},
    {"BETADIST", 3, 5, BetaDist, true},
    {"BETAINV", 3, 5, BetaInv, true},
    {"CHIDIST", 2, 2, ChiDist, true},
    {"CHIINV", 2, 2, ChiInv, true},
    {"TDIST", 3, 3, TDist, true},
    {"TINV", 2, 2, TInv, true},
    {"FDIST", 3, 3, FDist, true},
    {"FINV", 3, 3, FInv, true},
    {"BINOMDIST", 4, 4, BinomDist, true},
    {"CRITBINOM", 3, 3, CritBinom, true},
    {"NEGBINOMDIST", 3, 3, NegBinomDist, true},
    {"POISSON", 3, 3, Poisson, true},
    {"HYPGEOMDIST", 4, 4, HypGeomDist, true},
    {"CONFIDENCE", 3, 3, Confidence, true},
    {"ZTEST", 2, 3, ZTest, false},
    {"CHITEST", 2, 2, ChiTest, false},
    {"FTEST", 2, 2, FTest, false},
    {"TTEST", 4, 4, TTest, false},
};

}  // namespace
}  // namespace DistributionLibrary

std::span<const FormulaFunction> DistributionFunctions() { return DistributionLibrary::Functions; }
