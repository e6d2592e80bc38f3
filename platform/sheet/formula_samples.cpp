/*
 * Turns function arguments into plain numbers and sums of deviations for statistics. The readers
 * go through ArrayArgument and throw the first error value they meet as a FormulaFailure, so the
 * sums work on numbers alone.
 */
#include "platform/sheet/formula_samples.h"

#include "platform/sheet/formula_evaluator.h"
#include "platform/sheet/formula_numbers.h"

FormulaArray ArrayArgument(const FormulaArgs& args, int i) { return ArrayOf(args.arrayOperand(i), args.context()); }

std::vector<double> ArrayNumbers(const FormulaArgs& args, int i) {
    std::vector<double> numbers;
    for (const FormulaValue& v : ArrayArgument(args, i).values) {
        if (v.isError())
            throw FormulaFailure{v};
        if (v.isNumber())
            numbers.push_back(v.number);
    }
    return numbers;
}

NumberPairs PairedNumbers(const FormulaArgs& args, int iy, int ix) {
    const FormulaArray y = ArrayArgument(args, iy), x = ArrayArgument(args, ix);
    // Only the counts are compared, so a row of four pairs with a column of four.
    if (y.values.size() != x.values.size())
        Fail(FormulaError::NotAvailable);
    NumberPairs pairs;
    for (size_t k = 0; k < y.values.size(); ++k) {
        const FormulaValue &vy = y.values[k], &vx = x.values[k];
        if (vy.isError())
            throw FormulaFailure{vy};
        if (vx.isError())
            throw FormulaFailure{vx};
        // Both numbers are kept or neither is, which keeps y and x aligned by index.
        if (vy.isNumber() && vx.isNumber()) {
            pairs.y.push_back(vy.number);
            pairs.x.push_back(vx.number);
        }
    }
    return pairs;
}

double SquaredDeviationsOf(const std::vector<double>& numbers) { return CrossDeviationsOf(numbers, numbers); }

double CrossDeviationsOf(const std::vector<double>& x, const std::vector<double>& y) {
    const double mx = MeanOf(x), my = MeanOf(y);
    CompensatedSum s;
    // The loop runs over x, so y must be at least as long.
    for (size_t k = 0; k < x.size(); ++k)
        s.add((x[k] - mx) * (y[k] - my));
    return s.result();
}
