#pragma once

#include "platform/sheet/formula_functions.h"

#include <vector>

// Samples as the statistical functions read them from their arguments.

// The numbers of argument i computed as an array (CORREL(A1:A5*2, B1:B5)): texts,
// Booleans and empty cells passed over, an error stops the function.
std::vector<double> ArrayNumbers(const FormulaArgs& args, int i);

// The values of argument i computed as an array.
FormulaArray ArrayArgument(const FormulaArgs& args, int i);

// The numbers at the same places of two arguments of one size (#N/A otherwise), a place
// passed over where either holds no number.
struct NumberPairs {
    std::vector<double> y;
    std::vector<double> x;
};
NumberPairs PairedNumbers(const FormulaArgs& args, int iy, int ix);

// The sum of the squared distances from the mean.
double SquaredDeviationsOf(const std::vector<double>& numbers);
// The sum of the products of the distances of x and y from their means.
double CrossDeviationsOf(const std::vector<double>& x, const std::vector<double>& y);
