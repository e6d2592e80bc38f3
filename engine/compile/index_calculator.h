#pragma once

#include "engine/compile/index_result.h"

#include <functional>

// One aggregation step: the rows of the parent level are aggregated from their
// children of the child level. Elementary: the children are the rows directly
// following the parent while their level is the child level. Otherwise they are the
// following rows of the child level up to the next row of the parent level or
// higher, rows of other levels being passed over.
struct LevelPair {
    int parent;
    int child;
    bool elementary;
};

// What sets one calculator apart: its pairs in the order they run, the ancestor rule
// of gap filling (-1: no parent) and the roll-up method of the weights.
struct CalcScheme {
    std::vector<LevelPair> pairs;
    std::function<int(int)> parentLevel;
    int rollUpMethod = 0;
};

// Whether a pair takes weighted geometric means under a formula.
bool isGeometric(int formula, bool elementary);

// The calculation shared by the calculators: missing prices, the roll-up, the
// elementary relatives, the pairs, gap filling and the STPR of the aggregates. Raises
// the run-time fault it meets (CalcFault numbers); the calculator wraps it.
IndexResult calculateIndex(const PriceChain& chain, int formula, bool chained, const CalcScheme& scheme);
