// The calculation rules on arrays made by hand, without a database.
#include "engine/compile/calc_outlet.h"
#include "engine/zor_engine.h"
#include "tests/engine/compile/chain_rows.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Checks the calculation by outlet, and the weight roll-up it is tested with, on small chains
// whose results can be worked out by hand. Most tests start from twoVarieties(), change one cell
// and run it through calc(), which drops the imputed flags; the test that needs the flags calls
// the engine itself. Rows are addressed by position: nation 0, outlet 1, product 2, varieties 3
// and 4. In chained runs the base cell is the row's starting index instead of a price.
PriceChainRow row(int level, const QString& code, ChainCell weight = {}, ChainCell b = {}, ChainCell p = {},
                  ChainCell c = {}) {
    return chainRow(level, code, weight, b, p, c);
}

// Nation, one outlet, one product with two varieties of weights 1 and 3, priced
// 10, 10, 11 and 20, 20, 20.
PriceChain twoVarieties() {
    PriceChain chain;
    chain.rows = {row(0, "00_Nation_All"), row(1, "01_Shop"), row(7, "P", 4.0), row(8, "Pa", 1.0, 10.0, 10.0, 11.0),
                  row(8, "Pb", 3.0, 20.0, 20.0, 20.0)};
    return chain;
}

IndexResult calc(const PriceChain& chain, int formula, bool chained = false) {
    std::vector<ImputedFlags> flags;
    return ZOREngine(kNoDatabase).CalcOutletMain(chain, "x", "y", "z", formula, flags, chained);
}

TEST(CalcRules, TwoVarietiesGiveTheWorkedProductIndex) {
    // Geometric: 100 * 1.1^(1/4); arithmetic: 100 * (1/4 * 1.1 + 3/4 * 1).
    const double geometric = 100.0 * std::pow(1.1, 0.25);
    EXPECT_NEAR(geometric, 102.4114, 5e-5);
    // The expected index of the product, then of the outlet. With one product in one outlet
    // nothing is left to average above the product, so the two agree under each formula; formulas
    // 2 and 5 are both geometric inside a product.
    struct Case {
        int formula;
        double product;
        double outlet;
    } cases[] = {{2, geometric, geometric}, {5, geometric, geometric}, {1, 102.5, 102.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const IndexResult r = calc(twoVarieties(), c.formula);
        // Pa goes from 10 to 11, an index of 110; Pb stays at 20, an index of 100.
        EXPECT_NEAR(r.rows[3].index().number(), 110.0, 1e-12);
        EXPECT_NEAR(r.rows[4].index().number(), 100.0, 1e-12);
        EXPECT_NEAR(r.rows[3].ltprPrev().number(), 100.0, 1e-12);
        EXPECT_NEAR(r.rows[2].ltprPrev().number(), 100.0, 1e-12);
        EXPECT_NEAR(r.rows[2].index().number(), c.product, 1e-9);
        // LTPR(t-1) is 100 because base and previous prices are equal, so STPR and index are the
        // same number.
        EXPECT_NEAR(r.rows[2].stpr().number(), c.product, 1e-9);
        EXPECT_NEAR(r.rows[1].index().number(), c.outlet, 1e-9);
        EXPECT_NEAR(r.rows[0].index().number(), c.outlet, 1e-9);
        // updated weights: share of the total weight times the index
        EXPECT_NEAR(r.rows[3].updatedWeight().number(), 0.25 * 110.0, 1e-9);
        EXPECT_NEAR(r.rows[0].updatedWeight().number(), c.outlet, 1e-9);
    }
}

TEST(CalcRules, ChainedOnTheSameMonthMakesIndexEqualSTPR) {
    PriceChain chain = twoVarieties();
    for (PriceChainRow& r : chain.rows)
        r.base = 100.0;
    const IndexResult r = calc(chain, 2, true);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(r.rows[size_t(i)].ltprPrev().number(), 100.0, 1e-12);
        EXPECT_NEAR(r.rows[size_t(i)].index().number(), r.rows[size_t(i)].stpr().number(), 1e-9);
    }
    EXPECT_NEAR(r.rows[0].index().number(), 100.0 * std::pow(1.1, 0.25), 1e-9);
}

TEST(CalcRules, ChainedOutletKeepsItsStoredStart) {
    PriceChain chain = twoVarieties();
    for (PriceChainRow& r : chain.rows)
        r.base = 100.0;
    // Only the outlet starts elsewhere. Its STPR is measured from that start: an index of 102.41
    // over 104 would give 98.47.
    chain.rows[1].base = 104.0;
    const IndexResult r = calc(chain, 2, true);
    EXPECT_NEAR(r.rows[1].ltprPrev().number(), 104.0, 1e-12);
    EXPECT_NEAR(r.rows[1].stpr().number(), 100.0 * r.rows[1].index().number() / 104.0, 1e-9);
}

TEST(CalcRules, AMissingPreviousPriceTakesItsProductsValuesFlagged) {
    PriceChain chain = twoVarieties();
    // A price of 0 counts as missing. Without it Pb has neither an STPR nor an LTPR(t-1) of its
    // own, so all four values come from the product row.
    chain.rows[4].prev = 0.0;  // Pb has no previous price
    std::vector<ImputedFlags> flags;
    const IndexResult r = ZOREngine(kNoDatabase).CalcOutletMain(chain, "", "", "", 2, flags);
    // The product is Pa alone: index 110.
    EXPECT_NEAR(r.rows[2].index().number(), 110.0, 1e-9);
    for (int f = 0; f < 4; ++f) {
        EXPECT_TRUE(flags[4][size_t(f)]) << f;
        EXPECT_NEAR(r.rows[4][f].number(), r.rows[2][f].number(), 1e-12) << f;
    }
    // Only the current price missing: it keeps its own LTPR(t-1), unflagged.
    chain = twoVarieties();
    chain.rows[4].curr = 0.0;
    // The same flags vector is passed again, so the last flag of Pb, set by the first run, must
    // now be cleared.
    const IndexResult r2 = ZOREngine(kNoDatabase).CalcOutletMain(chain, "", "", "", 2, flags);
    EXPECT_FALSE(flags[4][3]);
    EXPECT_NEAR(r2.rows[4].ltprPrev().number(), 100.0, 1e-12);
    // The flags stand in the order STPR, updated weight, index and LTPR(t-1); the first three
    // depend on the current price.
    EXPECT_TRUE(flags[4][0] && flags[4][1] && flags[4][2]);
}

TEST(CalcRules, BadInputGivesTheCriticalMessage) {
    // Four kinds of bad input: no variety row, a negative price, a null weight and no rows at all.
    // Each must end in the same error.
    PriceChain noVariety;
    noVariety.rows = {row(0, "00_Nation_All"), row(1, "01_Shop"), row(7, "P", 4.0, 1.0, 1.0, 1.0)};
    PriceChain negative = twoVarieties();
    negative.rows[3].curr = -11.0;
    PriceChain nullWeight = twoVarieties();
    nullWeight.rows[3].weight = ChainCell::null();
    PriceChain noRows;
    for (const PriceChain* chain : {&noVariety, &negative, &nullWeight, &noRows}) {
        try {
            calc(*chain, 2);
            // A non-fatal failure, so the remaining chains are still tried.
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.description(), CalcMessage::critical());
            EXPECT_EQ(e.source(), QStringLiteral("CalcOutLet, ZOREngine"));
        }
    }
}

TEST(CalcRules, MaxLevelAndWeightRollUp) {
    PriceChain chain;
    // An empty chain and a lone nation row both give 0, so the result does not tell them apart.
    EXPECT_EQ(GetMaxLevel(chain), 0);
    chain.rows = {row(0, "T")};
    EXPECT_EQ(GetMaxLevel(chain), 0);
    // outlet 1: P1 (2 + 3), P2 (no variety), P3 (2 + 3); outlet 2: P4 (4)
    chain.rows = {row(0, "T"),      row(1, "O1"),      row(7, "P1", 9.0), row(8, "a", 2.0),
                  row(8, "b", 3.0), row(7, "P2", 9.0), row(7, "P3", 9.0), row(8, "c", 2.0),
                  row(8, "d", 3.0), row(1, "O2"),      row(7, "P4", 1.0), row(8, "e", 4.0)};
    EXPECT_EQ(GetMaxLevel(chain), 8);
    const PriceChain out = SumLevelWeights(chain, 2);
    // Varieties keep their weights and each level above is summed anew: 2 + 3 = 5 for P1 and P3, 0
    // for P2, 5 + 0 + 5 = 10 for O1, 4 for O2 and 14 for the nation. The weights of 9 and 1 given
    // to the products are overwritten.
    const double expected[] = {14, 10, 5, 2, 3, 0, 5, 2, 3, 4, 4, 4};
    for (size_t i = 0; i < out.rows.size(); ++i)
        EXPECT_EQ(out.rows[i].weight, ChainCell(expected[i])) << i;
    EXPECT_EQ(chain.rows[2].weight, ChainCell(9.0));  // the caller's array is left alone
    // Without varieties (deepest level 7) no jump takes place: outlets sum level 2.
    PriceChain flat;
    // The products weigh 7 together, but they are at level 7 and no row is at level 2, so the
    // outlet and the nation get 0.
    flat.rows = {row(0, "T"), row(1, "O1"), row(7, "P1", 3.0), row(7, "P2", 4.0)};
    const PriceChain flatOut = SumLevelWeights(flat, 2);
    EXPECT_EQ(flatOut.rows[1].weight, ChainCell(0.0));
    EXPECT_EQ(flatOut.rows[0].weight, ChainCell(0.0));
}

TEST(CalcRules, AnAggregateSTPRIsItsIndexOverItsLTPR) {
    PriceChain chain = twoVarieties();
    for (PriceChainRow& r : chain.rows)
        r.base = 100.0;
    chain.rows[1].base = 101.0;
    // Pa's STPR is 110, so a start of about 93.64 brings it to 103; Pb does not move and starts at
    // 103. Any weighted mean of the two is 103, and over the outlet's start of 101 that is an STPR
    // of about 101.98.
    chain.rows[3].base = 103.0 * 100.0 / 110.0;  // a variety index of 103
    chain.rows[4].base = 103.0;
    const IndexResult r = calc(chain, 1, true);
    EXPECT_NEAR(r.rows[1].stpr().number(), 100.0 * r.rows[1].index().number() / 101.0, 1e-9);
}

}  // namespace
