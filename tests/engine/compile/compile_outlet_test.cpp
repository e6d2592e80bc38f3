/*
 * Checks the by-outlet compilation in its two stages: BldEstProdPrice turns a request into a
 * PriceChain, and CalcOutletMain turns that chain into index rows and flags. Several tests look at
 * the chain alone, at its row order, monthly averages, imputed prices and the index a chained row
 * starts from. Two tests pass a chain that was not built on to the calculation, which must refuse
 * it with a message that fits the chain's state. The last test runs both stages over a table of
 * cases and compares each row with a separate reference calculation made from the same register.
 */
#include "engine/compile/calc_outlet.h"
#include "tests/engine/compile/register_loader.h"

#include <cmath>

namespace {

// Every test starts from the small register stored in the database, so rows can be expected by
// literal outlet label and code. Stored report rows are not part of the set-up; a test that needs
// an earlier index stores it itself.
class CompileByOutlet : public CompileDbTest {
protected:
    void SetUp() override {
        CompileDbTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so control still comes back
        // here. Without the check the register would be stored for a test that is already skipped.
        if (!IsSkipped())
            storeRegister(smallRegister());
    }
    // The previous and current months are fixed at February and March 2002; only the base month
    // varies. With chained set, the default base of January differs from the previous month and
    // calls for stored indices, while a base of "02/2002" equals it and needs none.
    CompileRequest request(int formula, bool includeImputed, bool chained, const QString& base = "01/2002") {
        CompileRequest r;
        r.baseMonth = base;
        r.prevMonth = QStringLiteral("02/2002");
        r.currMonth = QStringLiteral("03/2002");
        r.formula = formula;
        r.includeImputed = includeImputed;
        r.chained = chained;
        return r;
    }
    // Returns the first row with this label and code, without comparing level or serial number.
    // The pointer goes into chain.rows, so it is good only while that chain lives and its rows are
    // not changed.
    const PriceChainRow* find(const PriceChain& chain, const QString& label, const QString& code) {
        for (const PriceChainRow& row : chain.rows)
            if (row.label == label && row.code == code)
                return &row;
        // A null result is itself an expected answer: tests use it to prove that an outlet or
        // variety was left out of the chain.
        return nullptr;
    }
};

TEST_P(CompileByOutlet, BuildsOneRowPerOutletProductAndVarietyInOrder) {
    const PriceChain chain = engine().BldEstProdPrice(request(2, false, false));
    ASSERT_EQ(chain.state, ChainState::Built);
    QStringList got;
    for (const PriceChainRow& row : chain.rows)
        got << QStringLiteral("%1 %2 %3").arg(row.level).arg(row.label, row.code);
    // Each outlet's level 1 row is followed by its level 7 products, and each product by its level
    // 8 varieties. The comparison covers order as well as content, so a right set of rows in
    // another order fails.
    const QStringList expected = {"0 All 00_Nation_All",  "1 A-1 01_Alpha",       "7 A-1 11.01.11.1_01",
                                  "8 A-1 11.01.11.1_01a", "8 A-1 11.01.11.1_01b", "7 A-1 11.01.11.1_02",
                                  "8 A-1 11.01.11.1_02a", "8 A-1 11.01.11.1_02b", "1 B-2 02_Beta",
                                  "7 B-2 11.01.11.1_01",  "8 B-2 11.01.11.1_01a", "8 B-2 11.01.11.1_01b",
                                  "7 B-2 11.02.11.1_01",  "8 B-2 11.02.11.1_01a", "1 C-3 03_Gamma",
                                  "7 C-3 11.02.11.1_01",  "8 C-3 11.02.11.1_01a"};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(chain.rows[0].desc, QStringLiteral("All Outlets"));
    EXPECT_EQ(chain.rows[1].desc, QStringLiteral("Alpha"));
    EXPECT_FALSE(chain.rows[1].estSN.has_value());
    // The fallback of -1 turns a missing serial number into a failed comparison instead of an
    // exception.
    EXPECT_EQ(chain.rows[3].estSN.value_or(-1), 1);
    EXPECT_EQ(chain.rows[3].weight, ChainCell(1.0));
    EXPECT_EQ(host.statuses.last(), QStringLiteral("Ready..."));
}

TEST_P(CompileByOutlet, PlacesMonthlyAveragesAndFlagsByTheImputedOption) {
    for (bool include : {false, true}) {
        SCOPED_TRACE(include);
        const PriceChain chain = engine().BldEstProdPrice(request(2, include, false));
        const PriceChainRow* beta = find(chain, "B-2", "11.02.11.1_01a");
        ASSERT_TRUE(beta);
        EXPECT_NEAR(beta->base.value, 4.1, 1e-12);  // two days of one month
        EXPECT_EQ(beta->baseFlag.value_or("-"), QStringLiteral("Actual"));
        // February's price for this variety is an imputed one. With imputed prices included it
        // arrives as 4 with its flag; without them both the cell and the flag must be absent, not
        // 0 or an empty text.
        if (include) {
            EXPECT_EQ(beta->prev, ChainCell(4.0));
            EXPECT_EQ(beta->prevFlag.value_or("-"), QStringLiteral("Imputed"));
        } else {
            EXPECT_TRUE(beta->prev.isEmpty());
            EXPECT_FALSE(beta->prevFlag.has_value());
        }
        const PriceChainRow* gamma = find(chain, "C-3", "11.02.11.1_01a");
        ASSERT_TRUE(gamma);
        // Here an imputed price is present, yet leaving it out does not empty the month: March
        // still has 103 and the flag Actual. Including it moves the value to 104 and the flag to
        // Imputed.
        EXPECT_EQ(gamma->curr, ChainCell(include ? 104.0 : 103.0));
        EXPECT_EQ(gamma->currFlag.value_or("-"), include ? QStringLiteral("Imputed") : QStringLiteral("Actual"));
        const PriceChainRow* zero = find(chain, "A-1", "11.01.11.1_02b");
        ASSERT_TRUE(zero);
        EXPECT_EQ(zero->prev, ChainCell(0.0));  // a stored 0 stays 0
        const PriceChainRow* gap = find(chain, "B-2", "11.01.11.1_01b");
        ASSERT_TRUE(gap);
        EXPECT_TRUE(gap->curr.isEmpty());
        EXPECT_TRUE(find(chain, "A-1", "11.03.11.1_01a") == nullptr);  // excluded from imputation
        EXPECT_TRUE(find(chain, "D-4", "11.01.11.1_01a") == nullptr);  // inactive outlet
    }
}

// No report row is stored here, yet the state is Built: when the base month is also the previous
// month, the chain begins at 100 and has nothing to look up.
TEST_P(CompileByOutlet, ChainedOnTheSameMonthStartsEveryRowAt100) {
    const PriceChain chain = engine().BldEstProdPrice(request(2, false, true, "02/2002"));
    ASSERT_EQ(chain.state, ChainState::Built);
    for (const PriceChainRow& row : chain.rows)
        EXPECT_EQ(row.base, ChainCell(100.0)) << row.code.toStdString();
}

// January as base and February as previous month require February's stored indices, and none
// exist. The build reports this through the state without throwing; the error comes only when the
// chain is handed to CalcOutletMain.
TEST_P(CompileByOutlet, ChainedWithoutAStoredPreviousMonthIsRefusedWithItsOwnMessage) {
    ZOREngine e = engine();
    const CompileRequest r = request(2, false, true);
    const PriceChain chain = e.BldEstProdPrice(r);
    EXPECT_EQ(chain.state, ChainState::NoStoredPrevious);
    for (const PriceChainRow& row : chain.rows)
        EXPECT_TRUE(row.base.isBlank());
    std::vector<ImputedFlags> flags;
    try {
        e.CalcOutletMain(chain, r.baseMonth, r.prevMonth, r.currMonth, 2, flags, true);
        FAIL() << "no error";
    } catch (const AppError& err) {
        EXPECT_EQ(err.description(), CalcMessage::noStoredPrevious());
        EXPECT_EQ(err.source(), QStringLiteral("CalcOutLet, ZOREngine"));
    }
}

// Cancelling leaves no partial chain, but the state survives with the empty result. CalcOutletMain
// relies on that state to answer with the cancelled message and not with another refusal.
TEST_P(CompileByOutlet, ACancelledBuildIsEmptyClearsTheFlagAndIsRefusedAsCancelled) {
    // The user closes the build's display once the prices are read.
    host.cancelOnceShowing = QStringLiteral("Compile VAD Index by Outlet");
    ZOREngine e = engine();
    const CompileRequest r = request(2, false, false);
    const PriceChain chain = e.BldEstProdPrice(r);
    EXPECT_EQ(chain.state, ChainState::Cancelled);
    EXPECT_TRUE(chain.isEmpty());
    // The build uses up the cancel request, so the flag is already down when the calculation is
    // called; the refusal below therefore comes from the chain itself.
    EXPECT_FALSE(host.cancelRequested());
    EXPECT_EQ(host.statuses.last(), QStringLiteral("Ready..."));
    std::vector<ImputedFlags> flags;
    try {
        e.CalcOutletMain(chain, r.baseMonth, r.prevMonth, r.currMonth, 2, flags, false);
        FAIL() << "no error";
    } catch (const AppError& err) {
        EXPECT_EQ(err.description(), CalcMessage::cancelled());
    }
}

// The chain link finds each row's own stored index: label, level, code and serial
// number all take part.
TEST_P(CompileByOutlet, ChainLinkMatchesLabelLevelCodeAndSerialNumber) {
    const QDate feb(2002, 2, 1);
    // The arguments after the month are the compile method, the formula, then label, level, code,
    // serial number, index and flag. The value 555 is a decoy: it would show up in a base cell if
    // the label were ignored.
    storeReportRow(feb, 2, 2, "X-9", 8, "11.01.11.1_01a", 1, 555, "Actual");  // another label, same code and SN
    storeReportRow(feb, 2, 2, "A-1", 8, "11.01.11.1_01a", 1, 105, "Actual");
    storeReportRow(feb, 2, 2, "B-2", 7, "11.01.11.1_01", 2, 103, "Actual");
    storeReportRow(feb, 2, 2, "A-1", 8, "11.01.11.1_01b", 1, 98, "Imputed");
    storeReportRow(feb, 2, 5, "A-1", 8, "11.01.11.1_02a", 1, 77, "Actual");  // another formula
    for (bool include : {false, true}) {
        const PriceChain chain = engine().BldEstProdPrice(request(2, include, true));
        ASSERT_EQ(chain.state, ChainState::Built);
        EXPECT_EQ(find(chain, "A-1", "11.01.11.1_01a")->base, ChainCell(105.0));
        // B-2 has the same variety code as the rows stored for X-9 and A-1 but no row of its own,
        // so it starts at 100.
        EXPECT_EQ(find(chain, "B-2", "11.01.11.1_01a")->base, ChainCell(100.0));
        EXPECT_EQ(find(chain, "B-2", "11.01.11.1_01")->base, ChainCell(103.0));
        // The stored 103 has this product code and level but belongs to B-2 with serial number 2,
        // so A-1's product also falls back to 100.
        EXPECT_EQ(find(chain, "A-1", "11.01.11.1_01")->base, ChainCell(100.0));
        EXPECT_EQ(find(chain, "A-1", "11.01.11.1_02a")->base, ChainCell(100.0));
        // A stored index flagged Imputed is a valid start only when the request includes imputed
        // prices. The same row gives 98 with its flag in one pass, and 100 without a flag in the
        // other.
        EXPECT_EQ(find(chain, "A-1", "11.01.11.1_01b")->base, ChainCell(include ? 98.0 : 100.0));
        EXPECT_EQ(find(chain, "A-1", "11.01.11.1_01b")->baseFlag.value_or("-"),
                  include ? QStringLiteral("Imputed") : QStringLiteral("-"));
    }
}

// One table of cases: each formula, imputed prices included or not, chained or not,
// against the plain reference calculation.
struct OutletCase {
    int formula;
    bool includeImputed;
    enum Chain { NotChained, ChainedSameMonth, ChainedOnStored } chain;
};

TEST_P(CompileByOutlet, AgreesWithTheReferenceCalculation) {
    const QDate feb(2002, 2, 1);
    std::vector<OutletCase> cases;
    // Three formulas, two imputation settings and three kinds of chaining give 18 cases.
    for (int formula : {1, 2, 5})
        for (bool include : {false, true})
            for (auto chain : {OutletCase::NotChained, OutletCase::ChainedSameMonth, OutletCase::ChainedOnStored})
                cases.push_back({formula, include, chain});
    // The link also matches on formula, so each formula needs its own stored set. X-9 is a decoy
    // that never enters the reference's starts.
    for (int formula : {1, 2, 5}) {
        storeReportRow(feb, 2, formula, "All", 0, "00_Nation_All", 0, 101.5, "Actual");
        storeReportRow(feb, 2, formula, "A-1", 1, "01_Alpha", 0, 102, "Actual");
        storeReportRow(feb, 2, formula, "X-9", 8, "11.01.11.1_01a", 1, 555, "Actual");
        storeReportRow(feb, 2, formula, "A-1", 8, "11.01.11.1_01a", 1, 105, "Actual");
        storeReportRow(feb, 2, formula, "B-2", 7, "11.01.11.1_01", 2, 103, "Actual");
        storeReportRow(feb, 2, formula, "A-1", 8, "11.01.11.1_01b", 1, 98, "Imputed");
        storeReportRow(feb, 2, formula, "C-3", 8, "11.02.11.1_01a", 3, 96, "Actual");
    }
    for (const OutletCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "formula " << c.formula << " imputed " << c.includeImputed << " chain "
                                        << int(c.chain));
        const bool chained = c.chain != OutletCase::NotChained;
        const QString base = c.chain == OutletCase::ChainedSameMonth ? "02/2002" : "01/2002";
        ZOREngine e = engine();
        const CompileRequest r = request(c.formula, c.includeImputed, chained, base);
        const PriceChain chain = e.BldEstProdPrice(r);
        std::vector<ImputedFlags> flags;
        const IndexResult result =
            e.CalcOutletMain(chain, r.baseMonth, r.prevMonth, r.currMonth, c.formula, flags, chained);

        ReferenceOptions o;
        o.base = monthToDate(base);
        o.prev = QDate(2002, 2, 1);
        o.curr = QDate(2002, 3, 1);
        o.formula = c.formula;
        o.includeImputed = c.includeImputed;
        o.chained = chained;
        // In the same-month case the starts stay empty although February's rows are in the
        // database. An engine that read them there would differ from the reference.
        if (c.chain == OutletCase::ChainedOnStored) {
            o.starts[referenceKey("All", 0, "00_Nation_All")] = 101.5;
            o.starts[referenceKey("A-1", 1, "01_Alpha")] = 102;
            o.starts[referenceKey("A-1", 8, "11.01.11.1_01a")] = 105;
            o.starts[referenceKey("B-2", 7, "11.01.11.1_01")] = 103;
            o.starts[referenceKey("C-3", 8, "11.02.11.1_01a")] = 96;
            if (c.includeImputed)
                o.starts[referenceKey("A-1", 8, "11.01.11.1_01b")] = 98;
        }
        const auto expected = referenceByOutlet(smallRegister(), o);
        // Chain rows, result rows and flags are parallel by position, so the sizes must agree
        // before the loop uses one index for all three. The reference is looked up by label, level
        // and code instead.
        ASSERT_EQ(int(expected.size()), chain.size());
        ASSERT_EQ(result.size(), chain.size());
        ASSERT_EQ(int(flags.size()), chain.size());
        for (int i = 0; i < chain.size(); ++i) {
            const PriceChainRow& row = chain.rows[size_t(i)];
            const QString key = referenceKey(row.label, row.level, row.code);
            SCOPED_TRACE(key.toStdString());
            const auto it = expected.find(key);
            ASSERT_TRUE(it != expected.end());
            const IndexResultRow& got = result.rows[size_t(i)];
            EXPECT_NEAR(got.stpr().number(), it->second.stpr, 1e-9);
            EXPECT_NEAR(got.updatedWeight().number(), it->second.weight, 1e-9);
            EXPECT_NEAR(got.index().number(), it->second.index, 1e-9);
            EXPECT_NEAR(got.ltprPrev().number(), it->second.ltpr, 1e-9);
            for (int f = 0; f < 4; ++f)
                EXPECT_EQ(flags[size_t(i)][size_t(f)], it->second.flags[f]) << "flag " << f;
        }
    }
}

VAD_ALL_KINDS(CompileByOutlet);

}  // namespace
