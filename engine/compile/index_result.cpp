/*
 * Rolls weights up a price chain, relying on each parent row standing directly before its
 * descendants. rollUpSteps lists the parent levels to fill, rollUpWeights runs those steps over a
 * bare list of weights, and SumLevelWeights puts the result into a copy of a chain. Steps go from
 * deep to shallow, so a sum at one level reads the sums just made below it.
 */
#include "engine/compile/index_result.h"

#include "platform/core/app_error.h"

#include <algorithm>

int GetMaxLevel(const PriceChain& chain) {
    int m = 0;
    for (const PriceChainRow& row : chain.rows)
        m = std::max(m, row.level);
    return m;
}

double addableWeight(const ChainCell& weight) {
    // One null or blank child weight stops the whole roll-up.
    if (weight.isNull() || weight.isBlank())
        throw AppError(CalcFault::TypeMismatch, QStringLiteral("Type mismatch"));
    return weight.number();
}

std::vector<std::pair<int, int>> rollUpSteps(int maxLevel, int method) {
    std::vector<std::pair<int, int>> steps;
    int level = maxLevel - 1;
    int d = 1;
    while (level >= 0) {
        steps.emplace_back(level, d);
        // The jump needs level 7 itself, so a chain no deeper than level 7 goes level by level
        // even under method 2.
        if (method == 2 && level == 7) {
            level = 1;
            d = 6;
        } else if (method == 2 && d == 6) {
            level = 0;
            d = 1;
        } else {
            --level;
        }
    }
    return steps;
}

std::vector<ChainCell> rollUpWeights(const std::vector<PriceChainRow>& rows, std::vector<ChainCell> weights,
                                     int method) {
    const int n = int(rows.size());
    int m = 0;
    for (const PriceChainRow& row : rows)
        m = std::max(m, row.level);
    for (const auto& [level, d] : rollUpSteps(m, method)) {
        int i = 0;
        while (i < n) {
            if (rows[size_t(i)].level != level) {
                ++i;
                continue;
            }
            double sum = 0.0;
            int j = i + 1;
            for (; j < n && rows[size_t(j)].level > level; ++j)
                if (rows[size_t(j)].level == level + d)
                    sum += addableWeight(weights[size_t(j)]);
            // A row with no child at the wanted level gets 0, replacing whatever weight it had.
            weights[size_t(i)] = ChainCell(sum);
            i = j;
        }
    }
    return weights;
}

PriceChain SumLevelWeights(const PriceChain& chain, int method) {
    std::vector<ChainCell> weights;
    weights.reserve(chain.rows.size());
    for (const PriceChainRow& row : chain.rows)
        weights.push_back(row.weight);
    weights = rollUpWeights(chain.rows, std::move(weights), method);
    PriceChain out = chain;
    for (size_t i = 0; i < out.rows.size(); ++i)
        out.rows[i].weight = weights[i];
    return out;
}
