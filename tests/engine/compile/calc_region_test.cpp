// The calculator by region on arrays made by hand.
#include "engine/zor_engine.h"
#include "tests/engine/compile/chain_rows.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Feeds hand-made price chains to the calculation by region and compares each row with figures
// worked out beforehand. appendRegion() adds eight rows, from the region at level 1 down to its
// variety at level 8, and twoRegions() puts a nation row above two such blocks. The regions
// therefore stand at rows 1 and 9, and the tests address rows by these positions, so a change in
// the layout moves every expected index.
PriceChainRow row(int level, const QString& code, ChainCell weight = {}, ChainCell b = {}, ChainCell p = {},
                  ChainCell c = {}) {
    return chainRow(level, code, weight, b, p, c);
}

// A region with its classification rows of levels 2 to 6 and one product of one
// variety of weight 1.
void appendRegion(PriceChain& chain, const QString& n, double b, double p, double c) {
    chain.rows.push_back(row(1, "0" + n + " _Region_All"));
    int level = 2;
    for (const char* code : {"11", "11.01", "11.01.1", "11.01.11", "11.01.11.1"})
        chain.rows.push_back(row(level++, code));
    chain.rows.push_back(row(7, "11.01.11.1_01", 1.0));
    chain.rows.push_back(row(8, "11.01.11.1_01a", 1.0, b, p, c));
}

PriceChain twoRegions() {
    PriceChain chain;
    chain.rows.push_back(row(0, "00_Nation_All"));
    // Base and previous prices are equal, so both regions start at 100; 10 to 11 gives an index of
    // 110, and 10 to 9 gives 90.
    appendRegion(chain, "1", 10, 10, 11);
    appendRegion(chain, "2", 10, 10, 9);
    return chain;
}

TEST(CalcByRegion, TwoRegionsOfTheWorkedExample) {
    const PriceChain chain = twoRegions();
    ASSERT_EQ(chain.rows[2].level, 2);
    ASSERT_EQ(chain.rows[6].level, 6);
    for (int formula : {1, 2, 5}) {
        SCOPED_TRACE(formula);
        std::vector<ImputedFlags> flags;
        const IndexResult r = ZOREngine(kNoDatabase).CalcLocMain(chain, "a", "b", "c", formula, flags);
        // The regions weigh the same. Formula 2 takes their geometric mean, about 99.4987;
        // formulas 1 and 5 take the arithmetic one, (110 + 90) / 2 = 100.
        const double nation = formula == 2 ? std::sqrt(110.0 * 90.0) : 100.0;
        EXPECT_NEAR(r.rows[1].index().number(), 110.0, 1e-9);
        EXPECT_NEAR(r.rows[9].index().number(), 90.0, 1e-9);
        // An updated weight is the share of the total weight times the index: half of 110 is 55
        // and half of 90 is 45. The nation's share is 1, so its updated weight equals its index.
        EXPECT_NEAR(r.rows[1].updatedWeight().number(), 55.0, 1e-9);
        EXPECT_NEAR(r.rows[9].updatedWeight().number(), 45.0, 1e-9);
        EXPECT_NEAR(r.rows[0].index().number(), nation, 1e-9);
        EXPECT_NEAR(r.rows[0].updatedWeight().number(), nation, 1e-9);
        EXPECT_NEAR(r.rows[0].stpr().number(), nation, 1e-9);
        EXPECT_NEAR(r.rows[0].ltprPrev().number(), 100.0, 1e-12);
        for (int i = 2; i <= 7; ++i)  // the classification rows and the product follow their variety
            EXPECT_NEAR(r.rows[size_t(i)].index().number(), 110.0, 1e-9) << i;
        // Every price is present, so no value is imputed, and there is one set of flags for each
        // row of the chain.
        EXPECT_EQ(flags, std::vector<ImputedFlags>(chain.rows.size(), ImputedFlags{false, false, false, false}));
    }
    EXPECT_NEAR(std::sqrt(110.0 * 90.0), 99.4987, 5e-5);
}

// Two products under different level-6 nodes of one region, weights 1 and 3: the
// region's second aggregation, over its level-2 row, gives what the first gave.
TEST(CalcByRegion, TheRegionAggregatedTwiceAgrees) {
    PriceChain chain;
    chain.rows = {row(0, "00_Nation_All"),
                  row(1, "01 _Region_All"),
                  row(2, "11"),
                  row(3, "11.01"),
                  row(4, "11.01.1"),
                  row(5, "11.01.11"),
                  row(6, "11.01.11.1"),
                  row(7, "11.01.11.1_01", 1.0),
                  row(8, "11.01.11.1_01a", 1.0, 10.0, 10.0, 11.0),
                  row(6, "11.01.11.2"),
                  row(7, "11.01.11.2_01", 3.0),
                  row(8, "11.01.11.2_01a", 3.0, 10.0, 10.0, 12.0)};
    for (int formula : {2, 5}) {
        std::vector<ImputedFlags> flags;
        const IndexResult r = ZOREngine(kNoDatabase).CalcLocMain(chain, "", "", "", formula, flags);
        // Shares are 1/4 and 3/4. Formula 5 gives 0.25 * 110 + 0.75 * 120 = 117.5, formula 2 about
        // 117.42, so the two cannot be confused.
        const double expected = formula == 2 ? std::pow(110.0, 0.25) * std::pow(120.0, 0.75) : 117.5;
        EXPECT_NEAR(r.rows[6].index().number(), 110.0, 1e-9);
        EXPECT_NEAR(r.rows[9].index().number(), 120.0, 1e-9);
        // Rows 0 to 5 lie above both level-6 nodes, so all of them must carry the same combined
        // index.
        for (int i : {0, 1, 2, 3, 4, 5})
            EXPECT_NEAR(r.rows[size_t(i)].index().number(), expected, 1e-9) << formula << " row " << i;
    }
}

TEST(CalcByRegion, ChainedOnTheSameMonthAndItsRefusals) {
    PriceChain chain = twoRegions();
    // In a chained run the base cell holds the index the row starts from, not a price; a start of
    // 100 makes index and STPR equal.
    for (PriceChainRow& r : chain.rows)
        r.base = 100.0;
    std::vector<ImputedFlags> flags;
    const IndexResult r = ZOREngine(kNoDatabase).CalcLocMain(chain, "", "", "", 2, flags, true);
    for (int i = 0; i < r.size(); ++i) {
        EXPECT_NEAR(r.rows[size_t(i)].ltprPrev().number(), 100.0, 1e-12);
        EXPECT_NEAR(r.rows[size_t(i)].index().number(), r.rows[size_t(i)].stpr().number(), 1e-9);
    }
    // The deepest row here is a product of level 7; without a variety row the calculation is
    // refused.
    PriceChain noVariety;
    noVariety.rows = {row(0, "00_Nation_All"), row(1, "01 _Region_All"), row(7, "P", 1.0, 1.0, 1.0, 1.0)};
    try {
        ZOREngine(kNoDatabase).CalcLocMain(noVariety, "", "", "", 2, flags);
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.description(), CalcMessage::critical());
        EXPECT_EQ(e.source(), QStringLiteral("CalcLocMain, ZOREngine"));
    }
}

}  // namespace
