#pragma once

#include <functional>

// The special functions behind the distributions, to the last digits a double holds.

// The normal distribution's cumulative probability, and the z of a probability (0 < p < 1).
double NormalProbability(double z);
double NormalQuantile(double p);

// The regularized incomplete gamma function P(a, x), and 1 - P(a, x) without the
// cancellation of the subtraction (a > 0, x >= 0).
double GammaLower(double a, double x);
double GammaUpper(double a, double x);

// The regularized incomplete beta function I_x(a, b) (a, b > 0, 0 <= x <= 1).
double BetaRegularized(double x, double a, double b);

// The x in [lo, hi] where an increasing cumulative probability reaches p: halving the
// interval, with a secant step where it falls inside. NaN when p lies outside what the
// function gives at the ends.
double InverseOf(const std::function<double(double)>& cumulative, double p, double lo, double hi);

// The probability of k successes in n trials of probability p, from the logarithms where
// the factors leave the range of a number.
double BinomialTerm(double k, double n, double p);
