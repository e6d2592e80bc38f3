/*
 * Checks the by-product compilation, in which classification nodes stand above the product and
 * variety rows of the outlets. A hand-made register with round prices lets the expected indices be
 * worked out on paper. Some tests examine the chain from BldProProdPrice, including its order, its
 * stored starting indices and the captions it reports. Others go through RunCompilation, which
 * builds, calculates and stores, and read the results by row position, so the 14-row layout in the
 * first test is the key to the numbers used later.
 */
#include "engine/compile/compilation_run.h"
#include "tests/engine/compile/register_loader.h"

#include <cmath>

namespace {

// One rice product priced by three outlets in two regions: N-1 has no variety (its
// product row comes right before N-2's of the same code), N-2 prices varieties of
// weights 1 and 3 at 10, 10, 11 and 20, 20, 20, S-3 one of weight 4 at 5, 5, 6. S-3's
// pasta product is excluded from imputation: its nodes are marked but it has no price.
TestRegister productRegister() {
    // Gives one Actual price in each of January, February and March 2002. In this register the
    // first two are always equal, so the whole price change falls between the previous and the
    // current month.
    auto series = [](double b, double p, double c) {
        return std::vector<TestObservation>{{QDate(2002, 1, 1), b, "Actual"},
                                            {QDate(2002, 2, 1), p, "Actual"},
                                            {QDate(2002, 3, 1), c, "Actual"}};
    };
    return {{1, "N-1", "North one", "North", 5, {{"11.01.11.1_01", 4, {}}}},
            {2,
             "N-2",
             "North two",
             "North",
             5,
             {{"11.01.11.1_01",
               4,
               {{"11.01.11.1_01a", 1, series(10, 10, 11)}, {"11.01.11.1_01b", 3, series(20, 20, 20)}}}}},
            {3,
             "S-3",
             "South three",
             "South",
             5,
             {{"11.01.11.1_01", 4, {{"11.01.11.1_01a", 4, series(5, 5, 6)}}},
              {"11.01.11.5_01", 2, {{"11.01.11.5_01a", 2, series(10, 10, 10)}}, true}}}};
}

// Stores the product register afresh for every test, so a test may delete prices or add report
// rows without affecting the next.
class CompileByProduct : public CompileDbTest {
protected:
    void SetUp() override {
        CompileDbTest::SetUp();
        if (IsSkipped())
            return;
        storeRegister(productRegister());
    }
    static CompileRequest request(int formula, bool chained = false) {
        return monthsRequest(CompileMethod::Product, formula, chained);
    }
};

TEST_P(CompileByProduct, BuildsTheClassificationAndOneProductRowPerOutlet) {
    const PriceChain chain = engine().BldProProdPrice(request(2));
    // Classification rows have no label and no serial number, which appear as a double space and a
    // final 0 in the expected texts.
    QStringList got;
    for (const PriceChainRow& r : chain.rows)
        got << QStringLiteral("%1 %2 %3 %4").arg(r.level).arg(r.label, r.code).arg(r.estSN.value_or(0));
    // The pasta node keeps its level-6 row; its product node leaves none.
    const QStringList expected = {"0  0 0",
                                  "1  1 0",
                                  "2  11 0",
                                  "3  11.01 0",
                                  "4  11.01.1 0",
                                  "5  11.01.11 0",
                                  "6  11.01.11.1 0",
                                  "7 N-1 11.01.11.1_01 1",
                                  "7 N-2 11.01.11.1_01 2",
                                  "8 N-2 11.01.11.1_01a 2",
                                  "8 N-2 11.01.11.1_01b 2",
                                  "7 S-3 11.01.11.1_01 3",
                                  "8 S-3 11.01.11.1_01a 3",
                                  "6  11.01.11.5 0"};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(chain.rows[0].desc, QStringLiteral("All Products"));
    EXPECT_EQ(chain.rows[6].desc, QStringLiteral("Rice"));
    EXPECT_EQ(chain.rows[9].desc, QStringLiteral("Item 11.01.11.1_01a"));
    EXPECT_EQ(chain.rows[9].weight, ChainCell(1.0));
    EXPECT_EQ(chain.rows[12].curr, ChainCell(6.0));
    EXPECT_EQ(chain.rows[12].base, ChainCell(5.0));
    EXPECT_TRUE(chain.rows[6].weight.isEmpty());
}

TEST_P(CompileByProduct, ChainLinkTellsTheOutletsOfOneCodeApart) {
    const QDate feb(2002, 2, 1);
    storeReportRow(feb, 4, 2, "N-2", 7, "11.01.11.1_01", 2, 104, "");
    storeReportRow(feb, 4, 2, "S-3", 7, "11.01.11.1_01", 3, 96, "");
    // A classification node is stored with an empty label and serial number 0, and must be found
    // again in that form.
    storeReportRow(feb, 4, 2, "", 6, "11.01.11.1", 0, 101, "");
    CompileRequest r = request(2, true);
    // The base must differ from the previous month here; with equal months every row would start
    // at 100 and the stored rows would go unread.
    r.baseMonth = "01/2002";
    const PriceChain chain = engine().BldProProdPrice(r);
    // The checks below go by position: row 6 is the rice node, and rows 7, 8 and 11 are the
    // products of N-1, N-2 and S-3.
    ASSERT_EQ(chain.rows.size(), 14u);
    EXPECT_EQ(chain.rows[8].base, ChainCell(104.0));
    EXPECT_EQ(chain.rows[11].base, ChainCell(96.0));
    EXPECT_EQ(chain.rows[6].base, ChainCell(101.0));
    EXPECT_EQ(chain.rows[7].base, ChainCell(100.0));  // N-1: same code, another outlet, nothing stored
}

TEST_P(CompileByProduct, IndicesOfTheHandWorkedRegister) {
    const double rice2 = 100.0 * std::pow(1.1, 0.25);  // N-2: weights 1 and 3
    // N-2's varieties stand at 110 and 100 with weights 1 and 3. Formula 1 averages them
    // arithmetically, (110 + 300) / 4 = 102.5; formulas 2 and 5 take the geometric mean, about
    // 102.41. Above the products N-2 and S-3 count half each: formula 2 stays geometric, about
    // 110.86, while formula 5 turns arithmetic, about 111.21.
    struct Case {
        int formula;
        double n2;
        double node;
    } cases[] = {
        {1, 102.5, 0.5 * 102.5 + 0.5 * 120},
        {2, rice2, std::sqrt(rice2 * 120)},
        {5, rice2, 0.5 * rice2 + 0.5 * 120},
    };
    for (const Case& c : cases) {
        for (bool chained : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.formula << " chained " << chained);
            const CompilationOutcome out = engine().RunCompilation(request(c.formula, chained));
            ASSERT_EQ(out.result.rows.size(), 14u);
            const IndexResult& r = out.result;
            const double variety[] = {110, 100, 120};
            // Each is the variety's share of the priced weight 1 + 3 + 4 = 8 times its index: 110
            // / 8 = 13.75, 300 / 8 = 37.5 and 480 / 8 = 60. N-1's product weight of 4 has no
            // priced variety and stays out of the total.
            const double varietyWeight[] = {13.75, 37.5, 60};
            const int varietyRow[] = {9, 10, 12};
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(r.rows[size_t(varietyRow[k])].index().number(), variety[k], 1e-9);
                EXPECT_NEAR(r.rows[size_t(varietyRow[k])].updatedWeight().number(), varietyWeight[k], 1e-9);
            }
            EXPECT_NEAR(r.rows[8].index().number(), c.n2, 1e-9);
            EXPECT_NEAR(r.rows[8].updatedWeight().number(), 0.5 * c.n2, 1e-9);
            EXPECT_NEAR(r.rows[11].index().number(), 120, 1e-9);
            EXPECT_NEAR(r.rows[11].updatedWeight().number(), 60, 1e-9);
            // Rows 0 to 6 form a single line from the top down to rice, the only node with prices,
            // so they all hold the same value and the full weight.
            for (int row = 0; row <= 6; ++row) {
                EXPECT_NEAR(r.rows[size_t(row)].index().number(), c.node, 1e-9) << row;
                EXPECT_NEAR(r.rows[size_t(row)].updatedWeight().number(), c.node, 1e-9) << row;
                // February's prices equal January's, so nothing has changed up to the previous
                // month.
                EXPECT_NEAR(r.rows[size_t(row)].ltprPrev().number(), 100, 1e-9) << row;
                EXPECT_NEAR(r.rows[size_t(row)].stpr().number(), c.node, 1e-9) << row;
            }
            // N-1's product row and the pasta node have no priced rows: their
            // parents' values, flagged.
            EXPECT_NEAR(r.rows[7].index().number(), c.node, 1e-9);
            EXPECT_TRUE(r.flags[7][IndexResultRow::Index]);
            EXPECT_NEAR(r.rows[13].index().number(), c.node, 1e-9);
            EXPECT_TRUE(r.flags[13][IndexResultRow::Index]);
            // The rice node has an index of its own, so it must not carry the flag of a value
            // taken from a parent.
            EXPECT_FALSE(r.flags[6][IndexResultRow::Index]);
        }
    }
    // One stored set per formula: the chained run replaced the plain one.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblReport WHERE CompileMethod = 4").toInt(), 3 * 14);
}

// Without its March price the variety of weight 3 drops out. Calculated weights shrink N-2 to 1
// against S-3's 4, hence the shares 0.2 and 0.8; constant weights keep N-2 at 4 against 4. For
// formula 5 that is 118 against 115.
TEST_P(CompileByProduct, ConstantWeightsKeepAVarietyWithoutItsCurrentPrice) {
    exec("DELETE FROM tblPrice WHERE EstSN = 2 AND [Code] = '11.01.11.1_01b' AND [Date] = ?", {QDate(2002, 3, 1)});
    struct Case {
        int formula;
        double calculated;
        double constant;
    } cases[] = {
        {2, std::pow(110.0, 0.2) * std::pow(120.0, 0.8), std::sqrt(110.0 * 120.0)},
        {5, 0.2 * 110 + 0.8 * 120, 0.5 * 110 + 0.5 * 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        CompileRequest r = request(c.formula);
        EXPECT_NEAR(engine().RunCompilation(r).result.rows[6].index().number(), c.calculated, 1e-9);
        r.constantWeights = true;
        const IndexResult res = engine().RunCompilation(r).result;
        EXPECT_NEAR(res.rows[8].index().number(), 110, 1e-9);
        // N-2 keeps its half share although only the variety at 110 is left to give the index: 0.5
        // * 110 = 55.
        EXPECT_NEAR(res.rows[8].updatedWeight().number(), 55, 1e-9);
        for (int row = 0; row <= 6; ++row)
            EXPECT_NEAR(res.rows[size_t(row)].index().number(), c.constant, 1e-9) << row;
    }
}

// The compilation window's preview frame follows the two steps of the build.
TEST_P(CompileByProduct, WritesItsCaptionsForTheCompilationWindow) {
    QStringList captions;
    // The callback runs during the build and appends to the local list, so the list shows both the
    // texts and their order.
    engine().BldProProdPrice(request(2), [&captions](const QString& caption) { captions << caption; });
    EXPECT_EQ(captions, QStringList({"Compiling the data, please wait ...", "Rebuilding the array, please wait..."}));
}

VAD_ALL_KINDS(CompileByProduct);

}  // namespace
