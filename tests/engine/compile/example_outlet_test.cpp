// The example register compiled by outlet, against the reference calculation fed from
// the raw tables.
#include "engine/compile/calc_outlet.h"
#include "tests/engine/compile/register_loader.h"

namespace {

// The test computes each index twice from the same stored register: once through the engine's
// price chain and outlet calculation, once through the reference, which gets the tables as
// readRegister() found them. The reading shares no query with the engine, so a mistake in the
// engine's own reading shows up as a difference too.
class ExampleByOutlet : public CompileDbTest {
protected:
    void SetUp() override {
        CompileDbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be asked
        // for here before the example is loaded.
        if (!IsSkipped())
            loadExample();
    }

    // The register as the tables hold it, read with plain statements.
    TestRegister readRegister() {
        TestRegister reg;
        const QueryResult outlets = query("SELECT EstSN, EstID, EstName, GeographicCode, EstStatus FROM tblEst "
                                          "ORDER BY EstSN");
        for (int o = 0; o < outlets.rowCount(); ++o) {
            TestOutlet outlet{outlets.cell(o, 0).toInt(),    outlets.cell(o, 1).toString(),
                              outlets.cell(o, 2).toString(), outlets.cell(o, 3).toString(),
                              outlets.cell(o, 4).toInt(),    {}};
            // The order by code matters: a product must arrive before its varieties, because a
            // variety is attached to the product read last. The inner join leaves out items that
            // have no weight row.
            const QueryResult items = query(
                "SELECT p.[Code], p.IsProd, p.Excl_imputation, w.Weight FROM tblProd p "
                "JOIN tblProdWeight w ON w.EstSN = p.EstSN AND w.[Code] = p.[Code] WHERE p.EstSN = ? ORDER BY p.[Code]",
                {outlet.estSN});
            for (int i = 0; i < items.rowCount(); ++i) {
                const QString code = items.cell(i, 0).toString();
                if (items.cell(i, 1).toBool()) {
                    // A product carries its weight and its exclusion from imputation but no
                    // prices; those are read for varieties only.
                    outlet.products.push_back({code, items.cell(i, 3).toDouble(), {}, items.cell(i, 2).toBool()});
                    continue;
                }
                TestVariety v{code, items.cell(i, 3).toDouble(), {}};
                const QueryResult prices = query("SELECT [Date], Value1, Value1_Flag FROM tblPrice "
                                                 "WHERE EstSN = ? AND [Code] = ?",
                                                 {outlet.estSN, code});
                // Prices of every date are taken, in no set order and whatever their flag;
                // choosing months is left to the reference.
                for (int r = 0; r < prices.rowCount(); ++r)
                    v.prices.push_back(
                        {toDate(prices.cell(r, 0)), prices.cell(r, 1).toDouble(), prices.cell(r, 2).toString()});
                outlet.products.back().varieties.push_back(v);
            }
            reg.push_back(outlet);
        }
        return reg;
    }
};

TEST_P(ExampleByOutlet, EveryFormulaChainedAndNotAgreesWithTheReference) {
    const TestRegister reg = readRegister();
    // Three formulas, with and without imputed prices, chained and not: twelve runs over one
    // reading of the register.
    for (int formula : {1, 2, 5})
        for (bool include : {false, true})
            for (bool chained : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << "formula " << formula << " imputed " << include << " chained " << chained);
                CompileRequest r;
                // Chained runs have base and previous month both at 07/2002; the others keep a
                // base one month earlier, so base and previous prices differ.
                r.baseMonth = chained ? "07/2002" : "06/2002";
                r.prevMonth = "07/2002";
                r.currMonth = "08/2002";
                r.formula = formula;
                r.includeImputed = include;
                r.chained = chained;
                ZOREngine e = engine();
                const PriceChain chain = e.BldEstProdPrice(r);
                // Filled by CalcOutletMain and read below by chain row, four flags to a row.
                std::vector<ImputedFlags> flags;
                const IndexResult result =
                    e.CalcOutletMain(chain, r.baseMonth, r.prevMonth, r.currMonth, formula, flags, chained);
                ReferenceOptions o;
                o.base = monthToDate(r.baseMonth);
                o.prev = monthToDate(r.prevMonth);
                o.curr = monthToDate(r.currMonth);
                o.formula = formula;
                o.includeImputed = include;
                o.chained = chained;
                const auto expected = referenceByOutlet(reg, o);
                // Equal sizes, together with the lookup of every chain row below, also catch rows
                // that only the reference has. A mismatch ends the whole test, not just this
                // combination.
                ASSERT_EQ(int(expected.size()), chain.size());
                int flagged = 0;
                for (int i = 0; i < chain.size(); ++i) {
                    const PriceChainRow& row = chain.rows[size_t(i)];
                    const auto it = expected.find(referenceKey(row.label, row.level, row.code));
                    ASSERT_TRUE(it != expected.end()) << row.code.toStdString();
                    // Result rows and flags are matched to chain rows by position, while the
                    // reference is looked up by label, level and code.
                    const IndexResultRow& got = result.rows[size_t(i)];
                    EXPECT_NEAR(got.stpr().number(), it->second.stpr, 1e-9) << row.code.toStdString();
                    EXPECT_NEAR(got.updatedWeight().number(), it->second.weight, 1e-9) << row.code.toStdString();
                    EXPECT_NEAR(got.index().number(), it->second.index, 1e-9) << row.code.toStdString();
                    EXPECT_NEAR(got.ltprPrev().number(), it->second.ltpr, 1e-9) << row.code.toStdString();
                    for (int f = 0; f < 4; ++f) {
                        EXPECT_EQ(flags[size_t(i)][size_t(f)], it->second.flags[f]) << row.code.toStdString();
                        flagged += flags[size_t(i)][size_t(f)];
                    }
                }
                // Without this, a run in which neither side flagged anything would pass the flag
                // comparison. It is checked for each combination, those without imputed prices
                // included.
                EXPECT_GT(flagged, 0);  // the gaps of 07 and 08 were filled
            }
}

VAD_ALL_KINDS(ExampleByOutlet);

}  // namespace
