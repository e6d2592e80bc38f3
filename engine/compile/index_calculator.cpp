/*
 * Turns a built price chain into index rows: weights are rolled up the tree, relatives are set on
 * the priced rows, and each level pair of the scheme then aggregates children into parents.
 * Results left at 0 are filled from ancestors afterwards, and Stpr above the deepest level is
 * derived last from the other two figures. Rows must stand in tree order, a parent before its
 * children, because children are found by scanning forward. The steps share one weight array and
 * one result array, so each relies on those before it.
 */
#include "engine/compile/index_calculator.h"

#include "engine/compile/calc_common.h"
#include "platform/core/app_error.h"

#include <cmath>

bool isGeometric(int formula, bool elementary) {
    if (formula == 2)
        return true;
    if (formula == 5)
        return elementary;
    return false;
}

namespace {

using Row = IndexResultRow;

// A missing price: 0 or empty. A text cannot be compared with 0.
bool isMissing(const ChainCell& c) {
    if (c.isBlank())
        throw AppError(CalcFault::TypeMismatch, QStringLiteral("Type mismatch"));
    return c.isZero();
}

// A weighted sum or a weighted product of ratios. Ratios 1.1 and 1.2 with exponents of 0.5 give
// 1.15 arithmetically and about 1.149 geometrically. The taken mark tells an empty product, whose
// value is still 1, from a real result of 1.
struct Accumulator {
    bool geometric;
    double value;
    bool taken = false;

    Accumulator(bool geo, double start) : geometric(geo), value(start) {}
    void take(double ratio, double exponent) {
        taken = true;
        if (!geometric) {
            value += exponent * ratio;
            return;
        }
        // A negative ratio has no real power for a fractional exponent; std::pow would give NaN,
        // which would spread through all the levels above.
        if (ratio < 0 && exponent != std::floor(exponent))
            throw AppError(CalcFault::InvalidCall, QStringLiteral("Invalid procedure call or argument"));
        value *= std::pow(ratio, exponent);
    }
};

// Indices of the children of parent row i under a pair.
template <class F>
int forEachChild(const std::vector<PriceChainRow>& rows, int i, const LevelPair& pair, F&& f) {
    const int n = int(rows.size());
    int j = i + 1;
    // An elementary pair stops at the first row that is not of the child's level. The other pairs
    // skip over rows in between and stop at the parent's level or higher, or, with untilSameLevel,
    // only at the parent's own level.
    if (pair.elementary) {
        for (; j < n && rows[size_t(j)].level == pair.child; ++j)
            f(j);
        return j;
    }
    for (; j < n; ++j) {
        const int level = rows[size_t(j)].level;
        if (pair.untilSameLevel ? level == pair.parent : level <= pair.parent)
            break;
        if (level == pair.child)
            f(j);
    }
    return j;
}

// Each parent's weight becomes the sum of its children's, pair by pair in order.
std::vector<ChainCell> rollUpByPairs(const std::vector<PriceChainRow>& rows, std::vector<ChainCell> weights,
                                     const std::vector<LevelPair>& pairs) {
    const int n = int(rows.size());
    for (const LevelPair& pair : pairs)
        for (int i = 0; i < n; ++i) {
            if (rows[size_t(i)].level != pair.parent)
                continue;
            // Sums are written in place, so a later pair adds up what an earlier one stored.
            // Children of 10, 0 and 30 give 40; a parent without children gets 0.
            double sum = 0.0;
            forEachChild(rows, i, pair, [&](int j) { sum += addableWeight(weights[size_t(j)]); });
            weights[size_t(i)] = ChainCell(sum);
        }
    return weights;
}

void aggregate(const std::vector<PriceChainRow>& rows, const std::vector<double>& w, std::vector<Row>& res,
               const LevelPair& pair, int formula, bool chained, const CalcScheme& scheme) {
    const bool geo = isGeometric(formula, pair.elementary);
    const double w0 = w[0];
    const int n = int(rows.size());
    for (int i = 0; i < n; ++i) {
        if (rows[size_t(i)].level != pair.parent)
            continue;
        const double W = w[size_t(i)];
        Accumulator a(geo, geo ? 1.0 : 0.0), b(geo, chained ? 0.0 : (geo ? 1.0 : 0.0)), c(geo, geo ? 1.0 : 0.0);
        double chainedSum = 0.0;
        forEachChild(rows, i, pair, [&](int j) {
            const PriceChainRow& child = rows[size_t(j)];
            Row& cr = res[size_t(j)];
            const double wj = w[size_t(j)];
            // The child's share of its parent: a weight of 10 under 40 gives 0.25. A parent weight
            // of 0 gives a share of 0 instead of a division by zero.
            const double e = W != 0.0 ? wj / W : 0.0;
            // The weight tested with a term: the parent's, or the child's own.
            const bool weighed = scheme.testParentWeight ? W != 0.0 : wj != 0.0;
            if (pair.elementary) {
                if (child.curr.isNonZero() && child.prev.isNonZero() && weighed)
                    a.take(child.curr.value / child.prev.value, e);
                if (!chained && child.base.isNonZero() && child.prev.isNonZero() && weighed)
                    b.take(child.prev.value / child.base.value, e);
            } else {
                const bool stprTaken = cr.stpr().isNonZero() && wj != 0.0 && weighed;
                if (stprTaken)
                    a.take(cr.stpr().value / 100.0, e);
                // The scheme decides whether the LtprPrev term depends on the child's own value or
                // simply goes along with the Stpr term.
                const bool ltprTaken = scheme.ltprTermOnOwnValue ? cr.ltprPrev().isNonZero() && wj != 0.0 : stprTaken;
                if (!chained && ltprTaken)
                    b.take(cr.ltprPrev().number() / 100.0, e);
            }
            if (chained)
                chainedSum += cr.updatedWeight().number();
            if (cr.index().isNonZero() && wj != 0.0) {
                // Index values enter on their scale of 100, so the parent's index needs no factor
                // of 100 as the two ratio terms do. With weight 10, total weight 200 and index
                // 110, the updated weight is 5.5.
                c.take(cr.index().value, e);
                cr[Row::UpdatedWeight] = ChainCell(wj / w0 * cr.index().value);
            }
        });
        Row& pr = res[size_t(i)];
        // A parent without a single term gets 0, which fillGaps later reads as a gap to fill.
        pr[Row::Stpr] = ChainCell(a.taken ? 100.0 * a.value : 0.0);
        if (!chained)
            pr[Row::LtprPrev] = ChainCell(b.taken ? 100.0 * b.value : 0.0);
        pr[Row::Index] = ChainCell(c.taken ? c.value : 0.0);
        if (chained)
            pr[Row::UpdatedWeight] = ChainCell(chainedSum);
        // For these rows the weight scaled by the row's own index replaces the chained sum stored
        // just above.
        if ((pair.parent == 0 && i == 0) || (pair.parent >= 1 && pair.parent <= scheme.ownWeightLevel)) {
            if (w0 == 0.0)
                throw AppError(CalcFault::DivisionByZero, QStringLiteral("Division by zero"));
            pr[Row::UpdatedWeight] = ChainCell(W / w0 * pr.index().number());
        }
    }
}

// Each row takes, for a field that is 0, the value of its nearest ancestor whose value
// is non-zero; rows are visited from the last to the first.
void fillGaps(const std::vector<PriceChainRow>& rows, std::vector<Row>& res, std::vector<ImputedFlags>& flags,
              const std::function<int(int)>& parentLevel) {
    const int n = int(rows.size());
    // above[i][l]: the nearest row before i at level l, or -1.
    constexpr int kLevels = 9;
    std::vector<std::array<int, kLevels>> above(static_cast<size_t>(n));
    std::array<int, kLevels> last;
    last.fill(-1);
    for (int i = 0; i < n; ++i) {
        above[size_t(i)] = last;
        const int l = rows[size_t(i)].level;
        if (l >= 0 && l < kLevels)
            last[size_t(l)] = i;
    }
    // UpdatedWeight and Index are filled together, and only UpdatedWeight is tested: where it is
    // 0, the index is replaced as well, even if it had a value.
    const std::vector<std::vector<int>> passes = {{Row::Stpr}, {Row::LtprPrev}, {Row::UpdatedWeight, Row::Index}};
    for (const std::vector<int>& fields : passes) {
        const int tested = fields.front();
        // Going backwards, a row is filled before its ancestors are, so it copies calculated
        // values and never one that was itself filled in this pass.
        for (int i = n - 1; i >= 0; --i) {
            if (!res[size_t(i)][tested].isZero())
                continue;
            int l = parentLevel(rows[size_t(i)].level);
            int from = i;
            while (l >= 0 && l < kLevels) {
                const int k = above[size_t(from)][size_t(l)];
                if (k < 0)
                    break;
                if (res[size_t(k)][tested].isNonZero()) {
                    for (int f : fields) {
                        res[size_t(i)][f] = res[size_t(k)][f];
                        flags[size_t(i)][size_t(f)] = true;
                    }
                    break;
                }
                l = parentLevel(l);
                // The next lookup starts from the ancestor just reached, which keeps the walk on
                // that ancestor's own branch.
                from = k;
            }
        }
    }
}

}  // namespace

IndexResult calculateIndex(const PriceChain& chain, int formula, bool chained, const CalcScheme& scheme) {
    const std::vector<PriceChainRow>& rows = chain.rows;
    const int n = int(rows.size());
    if (n == 0)
        throw AppError(CalcFault::TypeMismatch, QStringLiteral("Type mismatch"));
    IndexResult result;
    result.rows.assign(size_t(n), Row{});
    result.flags.assign(size_t(n), ImputedFlags{false, false, false, false});
    std::vector<Row>& res = result.rows;
    const int m = GetMaxLevel(chain);

    std::vector<ChainCell> weights;
    weights.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const PriceChainRow& row = rows[size_t(i)];
        weights.push_back(row.weight);
        // In a chained run the base holds the stored index and serves as LtprPrev at every level;
        // aggregate then leaves that field alone.
        if (chained)
            res[size_t(i)][Row::LtprPrev] = row.base;
        if (row.level == m) {
            // One missing price of the three is enough to take a deepest row out. Its weight must
            // become 0 before the roll-up, or the sums above would still include it.
            const bool missing = (isMissing(row.base) || isMissing(row.prev) || isMissing(row.curr)) ||
                                 row.code.size() < scheme.pricedCodeLength;
            if (missing) {
                weights.back() = ChainCell(0.0);
                for (int f = 0; f < 4; ++f)
                    res[size_t(i)][f] = ChainCell(0.0);
            }
        }
    }
    const std::vector<ChainCell> rolled = scheme.rollUpByPairs
                                              ? rollUpByPairs(rows, std::move(weights), scheme.pairs)
                                              : rollUpWeights(rows, std::move(weights), scheme.rollUpMethod);
    std::vector<double> w(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        w[size_t(i)] = rolled[size_t(i)].number();

    const int relativesLevel = scheme.relativesOnVarieties ? ChainLevel::Variety : m;
    for (int i = 0; i < n; ++i) {
        const PriceChainRow& row = rows[size_t(i)];
        if (row.level != relativesLevel)
            continue;
        // A row that lacks only its current price still gets LtprPrev here, but no Stpr and so no
        // index of its own.
        if (row.prev.isNonZero() && row.curr.isNonZero())
            res[size_t(i)][Row::Stpr] = ChainCell(100.0 * row.curr.value / row.prev.value);
        if (row.base.isNonZero() && row.prev.isNonZero())
            res[size_t(i)][Row::LtprPrev] = chained ? row.base : ChainCell(100.0 * row.prev.value / row.base.value);
    }
    for (int i = 0; i < n; ++i) {
        if (rows[size_t(i)].level != m)
            continue;
        Row& r = res[size_t(i)];
        // With prices 40, 50 and 55, LtprPrev is 125 and Stpr 110, so the index is 137.5, which
        // equals 100 * 55 / 40.
        if (r.ltprPrev().isNonZero() && r.stpr().isNonZero())
            r[Row::Index] = ChainCell(r.ltprPrev().value * r.stpr().value / 100.0);
    }

    for (const LevelPair& pair : scheme.pairs)
        aggregate(rows, w, res, pair, formula, chained, scheme);

    // Must follow the aggregation, which produces the ancestors' values, and precede the last
    // step, which reads the filled figures.
    fillGaps(rows, res, result.flags, scheme.parentLevel);

    for (int i = 0; i < n; ++i) {
        if (rows[size_t(i)].level >= m)
            continue;
        Row& r = res[size_t(i)];
        // Replaces the aggregated Stpr so that the three figures of a row agree: index 137.5 over
        // LtprPrev 125 gives 110. Where LtprPrev is 0, the earlier Stpr stays.
        if (r.ltprPrev().isNonZero())
            r[Row::Stpr] = ChainCell(100.0 * r.index().number() / r.ltprPrev().value);
    }
    return result;
}

IndexResult runCalculator(const PriceChain& chain, int formula, bool chained, const CalcScheme& scheme,
                          const QString& source, std::vector<ImputedFlags>& iFlag) {
    // Stands outside the try block, so an error raised here keeps its own message; one from the
    // calculation keeps only its number. The caller's flags change only on success.
    checkChainState(chain, source);
    try {
        IndexResult result = calculateIndex(chain, formula, chained, scheme);
        iFlag = result.flags;
        return result;
    } catch (const AppError& e) {
        throw AppError(e.number(), CalcMessage::critical(), source);
    }
}
