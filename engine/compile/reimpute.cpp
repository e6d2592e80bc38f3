/*
 * Recomputes the indices of parent rows as weighted means of their children's, using the price
 * chain's rolled-up weights. One pass over the rows is made for each level step, and results go
 * into the copy that later steps read, so an index written in one step feeds the next. The chain
 * and the index result are matched by row position and must have equal length.
 */
#include "engine/compile/reimpute.h"

#include "engine/compile/index_calculator.h"

#include <cmath>

namespace {

IndexResult reimpute(IndexResult out, const PriceChain& chain, int formula, int method) {
    const std::vector<PriceChainRow>& rows = chain.rows;
    const int n = int(rows.size());
    if (n == 0 || out.size() != n)
        throw AppError(CalcFault::TypeMismatch, QStringLiteral("Type mismatch"));
    const int m = GetMaxLevel(chain);
    const int rollUp = method == 2 ? 2 : 0;
    std::vector<ChainCell> weights;
    weights.reserve(size_t(n));
    for (const PriceChainRow& row : rows)
        weights.push_back(row.weight);
    weights = rollUpWeights(rows, std::move(weights), rollUp);
    const double w0 = weights[0].number();

    for (const auto& [level, d] : rollUpSteps(m, rollUp)) {
        const bool elementary = level == m - 1;
        const bool geometric = isGeometric(formula, elementary);
        int i = 0;
        while (i < n) {
            if (rows[size_t(i)].level != level) {
                ++i;
                continue;
            }
            const double W = weights[size_t(i)].number();
            // With weights 30 and 70 under W = 100 and indices 110 and 120, the arithmetic form
            // gives 0.3 * 110 + 0.7 * 120 = 117; the geometric form multiplies powers, hence the
            // start at 1.
            double acc = geometric ? 1.0 : 0.0;
            bool taken = false;
            int j = i + 1;
            for (; j < n; ++j) {
                const int lj = rows[size_t(j)].level;
                if (elementary ? lj != level + 1 : lj == level)
                    break;
                if (lj != level + d)
                    continue;
                const double w = weights[size_t(j)].number();
                // Written as a negation so that a NaN weight is skipped along with zero and
                // negative ones.
                if (!(w > 0.0))
                    continue;
                const double index = out.rows[size_t(j)].index().number();
                taken = true;
                if (geometric) {
                    if (index < 0.0)
                        throw AppError(CalcFault::InvalidCall, QStringLiteral("Invalid procedure call or argument"));
                    acc *= std::pow(index, w / W);
                } else {
                    acc += w / W * index;
                }
            }
            // A parent without a positively weighted child keeps the calculator's figures, and a
            // zero total weight is an error only once there is something to divide.
            if (taken) {
                if (w0 == 0.0)
                    throw AppError(CalcFault::DivisionByZero, QStringLiteral("Division by zero"));
                IndexResultRow& r = out.rows[size_t(i)];
                r[IndexResultRow::Index] = ChainCell(acc);
                r[IndexResultRow::UpdatedWeight] = ChainCell(W / w0 * acc);
                // Where LTPR(t-1) is 0 the calculator's STPR stays.
                if (r.ltprPrev().isNonZero())
                    r[IndexResultRow::Stpr] = ChainCell(100.0 * acc / r.ltprPrev().value);
            }
            // The row that ended the scan may itself be a parent of this level, so it is looked at
            // next.
            i = j;
        }
    }
    return out;
}

}  // namespace

IndexResult ReImpute::ReImputeFinal(const IndexResult& indexArray, const PriceChain& iResult, int ImputeFormula,
                                    int compileMethod) const {
    try {
        return reimpute(indexArray, iResult, ImputeFormula, compileMethod);
    } catch (const AppError& e) {
        throw e.withSource(QStringLiteral("ReImputeFinalIndexErr, ZOREngine"));
    }
}
