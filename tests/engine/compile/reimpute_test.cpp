// The constant-weight re-imputation on arrays made by hand.
#include "engine/zor_engine.h"
#include "tests/engine/compile/chain_rows.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Carries no prices: the by-product tests hand the calculator's values over ready made, so level
// and weight are enough.
PriceChainRow node(int level, double weight = 0) {
    PriceChainRow r;
    r.level = level;
    r.weight = weight;
    return r;
}

// The order of the four fields matters, since the tests also reach them by position from 0 to 3.
IndexResultRow values(double stpr, double weight, double index, double ltpr) {
    IndexResultRow r;
    r.fields = {stpr, weight, index, ltpr};
    return r;
}

// By product: classification nodes of levels 1 to 6 above N, which holds P1 (V1 of
// weight 1, V2 of weight 3 without a current price) and P2 (V3 of weight 4). The
// calculator's values: V2 gap-filled from P1 (110), N from weights 1 and 4.
struct ProductExample {
    PriceChain chain;
    IndexResult calc;
    ProductExample() {
        // Rows run top down, each parent before its children. Rows 0 to 6 are the levels above the
        // products, 7 is P1 with V1 and V2 at 8 and 9, and 10 is P2 with V3 at 11. The tests rely
        // on these positions.
        chain.rows = {node(0), node(1),    node(2),    node(3),    node(4),    node(5),
                      node(6), node(7, 4), node(8, 1), node(8, 3), node(7, 4), node(8, 4)};
        // V2's weight of 3 drops out with its missing price, so P1 counts 1 and P2 counts 4 of a
        // total of 5, giving the exponents 0.2 and 0.8.
        const double n = std::pow(110.0, 0.2) * std::pow(120.0, 0.8);
        for (int i = 0; i <= 6; ++i)
            calc.rows.push_back(values(n, n, n, 100));
        // The updated weight is the share of the total times the index: 1/5 of 110 is 22 here, and
        // 4/5 of 120 is 96 for P2.
        calc.rows.push_back(values(110, 110.0 / 5, 110, 100));      // P1
        calc.rows.push_back(values(110, 110.0 / 5, 110, 100));      // V1
        calc.rows.push_back(values(110, 110.0 / 5, 110, 100));      // V2, gap-filled
        calc.rows.push_back(values(120, 4 * 120.0 / 5, 120, 100));  // P2
        calc.rows.push_back(values(120, 4 * 120.0 / 5, 120, 100));  // V3
        calc.flags.assign(calc.rows.size(), ImputedFlags{false, false, false, false});
        // Only the last value, the LTPR, is V2's own; the other three were taken from P1.
        calc.flags[9] = {true, true, true, false};
    }
};

TEST(ReImpute, TheWorkedProductExample) {
    const ProductExample ex;
    EXPECT_NEAR(ex.calc.rows[6].index().number(), 117.9298, 5e-5);
    const IndexResult geo = ZOREngine(kNoDatabase).ReImputeFinal(ex.calc, ex.chain, 2, 0);
    // With V2's weight back, P1 and P2 each hold 4 of 8, so both exponents are 0.5 and the mean is
    // a plain square root.
    const double n = std::sqrt(110.0 * 120.0);  // weights 4 and 4
    EXPECT_NEAR(n, 114.8913, 5e-5);
    EXPECT_NEAR(geo.rows[7].index().number(), 110.0, 1e-9);
    EXPECT_NEAR(geo.rows[10].index().number(), 120.0, 1e-9);
    // Updated weights follow the new shares: 4/8 of 110 is 55, and 4/8 of 120 is 60.
    EXPECT_NEAR(geo.rows[7].updatedWeight().number(), 55.0, 1e-9);
    EXPECT_NEAR(geo.rows[10].updatedWeight().number(), 60.0, 1e-9);
    // Each of these rows has the whole weight below it, so its updated weight equals its index.
    // The STPR equals it too, because the LTPR stays at 100.
    for (int i = 0; i <= 6; ++i) {
        EXPECT_NEAR(geo.rows[size_t(i)].index().number(), n, 1e-9) << i;
        EXPECT_NEAR(geo.rows[size_t(i)].updatedWeight().number(), n, 1e-9) << i;
        EXPECT_NEAR(geo.rows[size_t(i)].stpr().number(), n, 1e-9) << i;
        EXPECT_NEAR(geo.rows[size_t(i)].ltprPrev().number(), 100.0, 1e-12) << i;
    }
    // Price rows keep the calculator's values.
    for (int i : {8, 9, 11}) {
        for (int f = 0; f < 4; ++f)
            EXPECT_EQ(geo.rows[size_t(i)][f], ex.calc.rows[size_t(i)][f]);
    }
    EXPECT_EQ(geo.flags, ex.calc.flags);
    // Formula 5 averages arithmetically above the products: (4 * 110 + 4 * 120) / 8 = 115.
    const IndexResult arith = ZOREngine(kNoDatabase).ReImputeFinal(ex.calc, ex.chain, 5, 0);
    EXPECT_NEAR(arith.rows[6].index().number(), 115.0, 1e-9);
    EXPECT_NEAR(arith.rows[0].index().number(), 115.0, 1e-9);
}

// By outlet, a case of our own: one outlet, P1 (Pa of weight 1 priced 10, 10, 11;
// Pb of weight 3 without a current price) and P2 (Pc of weight 4 priced 5, 5, 6).
// The calculator weighs P1 and P2 1 : 4; constant weights make it 4 : 4.
TEST(ReImpute, ByOutletTakesProductsAtTheirFullWeight) {
    auto row = [](int level, double w, ChainCell b = {}, ChainCell p = {}, ChainCell c = {}) {
        return chainRow(level, QString::number(level), w, b, p, c);
    };
    // Row 0 is the top, row 1 the outlet, row 2 is P1 with Pa and Pb at 3 and 4, and row 5 is P2
    // with Pc at 6.
    PriceChain chain;
    chain.rows = {row(0, 0),
                  row(1, 0),
                  row(7, 4),
                  row(8, 1, 10.0, 10.0, 11.0),
                  row(8, 3, 20.0, 20.0, {}),
                  row(7, 4),
                  row(8, 4, 5.0, 5.0, 6.0)};
    const ZOREngine e(kNoDatabase);
    for (int formula : {2, 5}) {
        std::vector<ImputedFlags> flags;
        const IndexResult calc = e.CalcOutletMain(chain, "", "", "", formula, flags);
        // The arithmetic value is 22 + 96 = 118 before re-imputation; equal weights bring it down
        // to 115.
        const double before = formula == 2 ? std::pow(110.0, 0.2) * std::pow(120.0, 0.8) : 0.2 * 110 + 0.8 * 120;
        EXPECT_NEAR(calc.rows[1].index().number(), before, 1e-9);
        const IndexResult re = e.ReImputeFinal(calc, chain, formula, 2);
        const double after = formula == 2 ? std::sqrt(110.0 * 120.0) : 115.0;
        EXPECT_NEAR(re.rows[2].index().number(), 110.0, 1e-9);
        EXPECT_NEAR(re.rows[1].index().number(), after, 1e-9);
        EXPECT_NEAR(re.rows[0].index().number(), after, 1e-9);
        EXPECT_NEAR(re.rows[0].updatedWeight().number(), after, 1e-9);
        EXPECT_NEAR(re.rows[2].updatedWeight().number(), 55.0, 1e-9);
        EXPECT_NEAR(re.rows[1].stpr().number(), after, 1e-9);
        // With every price present nothing changes.
        PriceChain full = chain;
        // Pb now has a price and keeps its weight of 3, so the calculator itself already weighs P1
        // and P2 4 : 4. Re-imputing must then give the same four values in every row.
        full.rows[4].curr = 20.0;
        const IndexResult fullCalc = e.CalcOutletMain(full, "", "", "", formula, flags);
        const IndexResult fullRe = e.ReImputeFinal(fullCalc, full, formula, 2);
        for (size_t i = 0; i < full.rows.size(); ++i)
            for (int f = 0; f < 4; ++f)
                EXPECT_NEAR(fullRe.rows[i][f].number(), fullCalc.rows[i][f].number(), 1e-9) << i << " " << f;
    }
}

TEST(ReImpute, AZeroLTPRKeepsTheCalculatorsSTPR) {
    ProductExample ex;
    // The STPR is 100 times the index over the LTPR, which cannot be formed with an LTPR of 0. The
    // value 117 differs from the old and the new index, so the test can tell that it was kept.
    ex.calc.rows[6][IndexResultRow::LtprPrev] = ChainCell(0.0);
    ex.calc.rows[6][IndexResultRow::Stpr] = ChainCell(117.0);
    const IndexResult re = ZOREngine(kNoDatabase).ReImputeFinal(ex.calc, ex.chain, 2, 0);
    EXPECT_NEAR(re.rows[6].stpr().number(), 117.0, 1e-12);
    EXPECT_NEAR(re.rows[6].index().number(), std::sqrt(110.0 * 120.0), 1e-9);
}

TEST(ReImpute, BadInputRaisesWithItsSource) {
    ProductExample ex;
    // Row 11 is V3, a price row below P2, so the bad index sits at the bottom of the chain and not
    // in a row that is recalculated.
    ex.calc.rows[11][IndexResultRow::Index] = ChainCell(-1.0);
    try {
        ZOREngine(kNoDatabase).ReImputeFinal(ex.calc, ex.chain, 2, 0);
        // FAIL() returns from the test, so a call that raises nothing is reported here.
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("ReImputeFinalIndexErr, ZOREngine"));
    }
}

}  // namespace
