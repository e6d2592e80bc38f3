// LINEST, LOGEST, TREND, GROWTH: least squares through known y and x, their results as
// arrays (a cell shows the first value, INDEX picks the others).
#include "platform/sheet/formula_functions.h"
#include "platform/sheet/formula_numbers.h"
#include "platform/sheet/formula_samples.h"

#include <cmath>

// Named, so that the names below stay apart from other files compiled with this one.
namespace RegressionLibrary {
namespace {

using Column = std::vector<double>;

// The numbers of an array, all of which must be numbers.
Column AllNumbers(const FormulaArray& array) {
    Column numbers;
    for (const FormulaValue& v : array.values) {
        if (v.isError())
            throw FormulaFailure{v};
        if (!v.isNumber())
            Fail(FormulaError::Value);
        numbers.push_back(v.number);
    }
    return numbers;
}

// Known y and the x variables, each of one value per y. A y of one column takes each
// column of x as a variable, a y of one row each row; a y of more rows and columns one x
// of its own shape.
struct Known {
    FormulaArray yShape;
    Column y;
    std::vector<Column> x;
    enum class Along { Columns, Rows, Whole } along = Along::Whole;
};

// The variables of an array of x laid as the known y lay theirs; #REF! when they do not
// fit `count` values each (0: any count).
std::vector<Column> Variables(const FormulaArray& array, Known::Along along, size_t count) {
    const Column numbers = AllNumbers(array);
    std::vector<Column> vars;
    if (along == Known::Along::Whole) {
        vars.push_back(numbers);
    } else if (along == Known::Along::Columns) {
        vars.assign(size_t(array.cols), Column(size_t(array.rows)));
        for (int r = 0; r < array.rows; ++r)
            for (int c = 0; c < array.cols; ++c)
                vars[size_t(c)][size_t(r)] = numbers[size_t(r) * size_t(array.cols) + size_t(c)];
    } else {
        for (int r = 0; r < array.rows; ++r)
            vars.emplace_back(numbers.begin() + ptrdiff_t(r) * array.cols,
                              numbers.begin() + ptrdiff_t(r + 1) * array.cols);
    }
    for (const Column& v : vars)
        if (count && v.size() != count)
            Fail(FormulaError::Ref);
    return vars;
}

Known KnownOf(const FormulaArgs& a, bool logarithms) {
    Known k;
    k.yShape = ArrayArgument(a, 0);
    k.y = AllNumbers(k.yShape);
    if (logarithms)
        for (double& v : k.y) {
            if (v <= 0)
                Fail(FormulaError::Num);
            v = std::log(v);
        }
    k.along = k.yShape.cols == 1   ? Known::Along::Columns
              : k.yShape.rows == 1 ? Known::Along::Rows
                                   : Known::Along::Whole;
    if (a.count() > 1 && !a.missing(1)) {
        const FormulaArray x = ArrayArgument(a, 1);
        if (k.along == Known::Along::Whole && (x.rows != k.yShape.rows || x.cols != k.yShape.cols))
            Fail(FormulaError::Ref);
        k.x = Variables(x, k.along, k.y.size());
    } else {
        Column counting(k.y.size());
        for (size_t i = 0; i < counting.size(); ++i)
            counting[i] = double(i + 1);
        k.x.push_back(counting);
    }
    return k;
}

// The least-squares fit: a slope per variable and the intercept, with what LINEST's
// statistics need.
struct Fit {
    Column slopes;
    double intercept = 0;
    Column slopeErrors;
    double interceptError = 0;
    double r2 = 0;
    double sey = 0;
    double f = 0;
    double df = 0;
    double ssReg = 0;
    double ssResid = 0;
};

// Through Householder's QR decomposition of the x (less their means when the line has an
// intercept): better conditioned than the normal equations.
Fit FitOf(const Known& k, bool withIntercept) {
    const size_t n = k.y.size(), p = k.x.size();
    const double cases = double(n);
    const double df = cases - double(p) - (withIntercept ? 1 : 0);
    if (df < 0)
        Fail(FormulaError::Num);
    Column means(p, 0);
    double yMean = 0;
    if (withIntercept) {
        for (size_t j = 0; j < p; ++j)
            means[j] = MeanOf(k.x[j]);
        yMean = MeanOf(k.y);
    }
    std::vector<Column> q(p, Column(n));
    Column rhs(n);
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = 0; j < p; ++j)
            q[j][i] = k.x[j][i] - means[j];
        rhs[i] = k.y[i] - yMean;
    }
    Column sizes(p);
    for (size_t j = 0; j < p; ++j) {
        double s = 0;
        for (double v : k.x[j])
            s += v * v;
        sizes[j] = std::sqrt(s);
    }
    // R above its diagonal kept in q[j][0..j-1], its diagonal apart.
    Column diagonal(p);
    for (size_t j = 0; j < p; ++j) {
        double norm = 0;
        for (size_t i = j; i < n; ++i)
            norm += q[j][i] * q[j][i];
        norm = std::sqrt(norm);
        // A variable that the others (or a constant) make up leaves no fit of its own.
        if (norm <= 1e-13 * sizes[j])
            Fail(FormulaError::Num);
        const double alpha = q[j][j] > 0 ? -norm : norm;
        q[j][j] -= alpha;  // the Householder vector v = x - alpha e_j
        double vv = 0;
        for (size_t i = j; i < n; ++i)
            vv += q[j][i] * q[j][i];
        auto reflect = [&](Column& c) {
            double s = 0;
            for (size_t i = j; i < n; ++i)
                s += q[j][i] * c[i];
            s = 2 * s / vv;
            for (size_t i = j; i < n; ++i)
                c[i] -= s * q[j][i];
        };
        for (size_t l = j + 1; l < p; ++l)
            reflect(q[l]);
        reflect(rhs);
        diagonal[j] = alpha;
    }
    // R b = Q'y, back substituted.
    Fit fit;
    fit.slopes.assign(p, 0);
    for (size_t j = p; j-- > 0;) {
        double s = rhs[j];
        for (size_t l = j + 1; l < p; ++l)
            s -= q[l][j] * fit.slopes[l];
        fit.slopes[j] = s / diagonal[j];
    }
    // R's inverse, upper triangular: (X'X)^-1 = R^-1 R^-T.
    std::vector<Column> inverse(p, Column(p, 0));
    for (size_t c = 0; c < p; ++c) {
        inverse[c][c] = 1 / diagonal[c];
        for (size_t j = c; j-- > 0;) {
            double s = 0;
            for (size_t l = j + 1; l <= c; ++l)
                s += q[l][j] * inverse[l][c];
            inverse[j][c] = -s / diagonal[j];
        }
    }
    fit.intercept = yMean;
    for (size_t j = 0; j < p; ++j)
        fit.intercept -= fit.slopes[j] * means[j];
    CompensatedSum resid, total;
    for (size_t i = 0; i < n; ++i) {
        double estimate = fit.intercept;
        for (size_t j = 0; j < p; ++j)
            estimate += fit.slopes[j] * k.x[j][i];
        resid.add((k.y[i] - estimate) * (k.y[i] - estimate));
        total.add((k.y[i] - yMean) * (k.y[i] - yMean));
    }
    fit.ssResid = resid.result();
    fit.ssReg = total.result() - fit.ssResid;
    fit.df = df;
    fit.r2 = total.result() == 0 ? 1 : fit.ssReg / total.result();
    const double variance = fit.ssResid / df;
    fit.sey = std::sqrt(variance);
    fit.f = fit.ssReg / double(p) / variance;
    fit.slopeErrors.assign(p, 0);
    double meansTerm = 0;
    for (size_t j = 0; j < p; ++j) {
        double s = 0, m = 0;
        for (size_t l = j; l < p; ++l)
            s += inverse[j][l] * inverse[j][l];
        for (size_t l = 0; l <= j; ++l)
            m += inverse[l][j] * means[l];
        meansTerm += m * m;
        fit.slopeErrors[j] = std::sqrt(variance * s);
    }
    fit.interceptError = std::sqrt(variance * (1 / cases + meansTerm));
    return fit;
}

FormulaValue NumberValue(double v) { return FormulaValue::ofNumber(v); }

// LINEST's array: the slopes, last variable first, and the intercept; with statistics
// four rows more (standard errors; r² and the standard error of y; F and the degrees of
// freedom; the regression's and the residual sums of squares), #N/A beyond them.
FormulaOperand Estimate(const FormulaArgs& a, bool exponential) {
    const Known k = KnownOf(a, exponential);
    const bool withIntercept = a.count() > 2 && !a.missing(2) ? a.truth(2, true) : true;
    const bool statistics = a.count() > 3 && !a.missing(3) ? a.truth(3, false) : false;
    const Fit fit = FitOf(k, withIntercept);
    const size_t p = k.x.size();
    auto coefficient = [&](double v) { return NumberValue(exponential ? std::exp(v) : v); };
    FormulaArray result;
    result.cols = int(p) + 1;
    result.rows = statistics ? 5 : 1;
    for (size_t j = p; j-- > 0;)
        result.values.push_back(coefficient(fit.slopes[j]));
    result.values.push_back(coefficient(fit.intercept));
    if (!statistics)
        return result;
    for (size_t j = p; j-- > 0;)
        result.values.push_back(NumberValue(fit.slopeErrors[j]));
    result.values.push_back(withIntercept ? NumberValue(fit.interceptError)
                                          : FormulaValue::ofError(FormulaError::NotAvailable));
    const double rows[3][2] = {{fit.r2, fit.sey}, {fit.f, fit.df}, {fit.ssReg, fit.ssResid}};
    for (const auto& row : rows) {
        result.values.push_back(NumberValue(row[0]));
        result.values.push_back(NumberValue(row[1]));
        for (size_t j = 2; j <= p; ++j)
            result.values.push_back(FormulaValue::ofError(FormulaError::NotAvailable));
    }
    return result;
}

FormulaOperand Linest(const FormulaArgs& a) { return Estimate(a, false); }
FormulaOperand Logest(const FormulaArgs& a) { return Estimate(a, true); }

// The y the fit gives for new x (the known x when not given), in the new x's shape: a
// value per row of them where each column is a variable, per column where each row is.
FormulaOperand Project(const FormulaArgs& a, bool exponential) {
    const Known k = KnownOf(a, exponential);
    const bool withIntercept = a.count() > 3 && !a.missing(3) ? a.truth(3, true) : true;
    const Fit fit = FitOf(k, withIntercept);
    FormulaArray shape;
    std::vector<Column> x;
    if (a.count() > 2 && !a.missing(2)) {
        shape = ArrayArgument(a, 2);
        const Known::Along along =
            k.x.size() == 1 && k.along != Known::Along::Whole && (shape.rows == 1 || shape.cols == 1)
                ? Known::Along::Whole
                : k.along;
        x = Variables(shape, along, 0);
        if (x.size() != k.x.size())
            Fail(FormulaError::Ref);
        if (along == Known::Along::Columns) {
            shape.cols = 1;
        } else if (along == Known::Along::Rows) {
            shape.rows = 1;
        }
    } else {
        shape = k.yShape;
        x = k.x;
    }
    FormulaArray result;
    result.rows = shape.rows;
    result.cols = shape.cols;
    for (size_t i = 0; i < x.front().size(); ++i) {
        double y = fit.intercept;
        for (size_t j = 0; j < x.size(); ++j)
            y += fit.slopes[j] * x[j][i];
        result.values.push_back(NumberValue(exponential ? std::exp(y) : y));
    }
    return result;
}

FormulaOperand Trend(const FormulaArgs& a) { return Project(a, false); }
FormulaOperand Growth(const FormulaArgs& a) { return Project(a, true); }

const FormulaFunction Functions[] = {
    {"LINEST", 1, 4, Linest, false},
    {"LOGEST", 1, 4, Logest, false},
    {"TREND", 1, 4, Trend, false},
    {"GROWTH", 1, 4, Growth, false},
};

}  // namespace
}  // namespace RegressionLibrary

std::span<const FormulaFunction> RegressionFunctions() { return RegressionLibrary::Functions; }
