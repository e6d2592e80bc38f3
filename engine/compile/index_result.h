#pragma once

#include "engine/compile/price_chain.h"

#include <array>
#include <vector>

// One row of the index result: relatives on a base of 100, for the same node as the
// price-chain row of the same number.
struct IndexResultRow {
    enum Field { Stpr = 0, UpdatedWeight = 1, Index = 2, LtprPrev = 3 };
    std::array<ChainCell, 4> fields;  // STPR, updated weight, index, LTPR(t-1)

    ChainCell& operator[](int f) { return fields[size_t(f)]; }
    const ChainCell& operator[](int f) const { return fields[size_t(f)]; }
    const ChainCell& stpr() const { return fields[Stpr]; }
    const ChainCell& updatedWeight() const { return fields[UpdatedWeight]; }
    const ChainCell& index() const { return fields[Index]; }
    const ChainCell& ltprPrev() const { return fields[LtprPrev]; }
};

// True at a field: the value was copied from an ancestor row by gap filling.
using ImputedFlags = std::array<bool, 4>;

struct IndexResult {
    std::vector<IndexResultRow> rows;
    std::vector<ImputedFlags> flags;  // the imputed-flag array, same rows

    bool isEmpty() const { return rows.empty(); }
    int size() const { return int(rows.size()); }
};

// The deepest level of any row; 0 when every level is 0 or less.
int GetMaxLevel(const PriceChain& chain);

// A copy of the chain in which each aggregate row's weight is the sum of its
// children's. Method 2 (by outlet): products take their varieties, outlets their
// products (levels 6 to 2 skipped), the total its outlets; any other method sums each
// level from the one just below. A weight that is no number fails.
PriceChain SumLevelWeights(const PriceChain& chain, int method);

// A weight as a roll-up adds it: empty counts 0; a weight that is no number fails.
double addableWeight(const ChainCell& weight);

// The (parent level, child offset) steps of the roll-up, deepest first: by outlet
// (method 2, deepest level 8) 7+1, then 1+6, then 0+1; otherwise each level from the
// one below.
std::vector<std::pair<int, int>> rollUpSteps(int maxLevel, int method);

// The same roll-up over the weights alone, as the calculators use it.
std::vector<ChainCell> rollUpWeights(const std::vector<PriceChainRow>& rows, std::vector<ChainCell> weights,
                                     int method);

// Run-time faults of the calculation, raised with the numbers the calculators keep.
namespace CalcFault {
constexpr int InvalidCall = 5;  // a geometric term over a negative ratio
constexpr int DivisionByZero = 11;
constexpr int TypeMismatch = 13;  // a text where a number belongs
}  // namespace CalcFault
