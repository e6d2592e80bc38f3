#pragma once

#include "engine/compile/index_result.h"

#include <functional>

// One aggregation step: the rows of the parent level are aggregated from their
// children of the child level. Elementary: the children are the rows directly
// following the parent while their level is the child level. Otherwise they are the
// following rows of the child level up to the next row of the parent level or
// higher (untilSameLevel: up to the next row of the parent level itself), rows of
// other levels being passed over.
struct LevelPair {
    int parent;
    int child;
    bool elementary;
    bool untilSameLevel = false;
};

// What sets one calculator apart: its pairs in the order they run, the ancestor rule
// of gap filling (-1: no parent) and how the weights roll up: by the roll-up method,
// or (rollUpByPairs) over the pairs themselves in their order. The elementary STPR
// and LTPR(t-1) are taken on the deepest level, or on the variety rows.
struct CalcScheme {
    std::vector<LevelPair> pairs;
    std::function<int(int)> parentLevel;
    int rollUpMethod = 0;
    bool rollUpByPairs = false;
    bool relativesOnVarieties = false;
    // The term conditions test the parent's weight W too (by product they do not).
    bool testParentWeight = true;
    // A higher pair's LTPR(t-1) term is taken when the child's LTPR(t-1) is non-zero,
    // rather than with its STPR term.
    bool ltprTermOnOwnValue = false;
    // The rows of levels 1 to this one get their own updated weight after their
    // aggregation, as the total does.
    int ownWeightLevel = 0;
    // A row of the deepest level whose code is shorter counts as missing a price.
    int pricedCodeLength = 0;
};

// Whether a pair takes weighted geometric means under a formula.
bool isGeometric(int formula, bool elementary);

// The calculation shared by the calculators: missing prices, the roll-up, the
// elementary relatives, the pairs, gap filling and the STPR of the aggregates. Raises
// the run-time fault it meets (CalcFault numbers); the calculator wraps it.
IndexResult calculateIndex(const PriceChain& chain, int formula, bool chained, const CalcScheme& scheme);

// A calculator's whole call: refuses a cancelled build or a chain without its previous
// compilation with their own messages, calculates, hands the flags to iFlag, and
// raises any fault of the data as "Critical input data error." with the source given.
IndexResult runCalculator(const PriceChain& chain, int formula, bool chained, const CalcScheme& scheme,
                          const QString& source, std::vector<ImputedFlags>& iFlag);
