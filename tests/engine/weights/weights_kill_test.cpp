// The weights runs killed at row changes and at random moments in a process of their
// own: the weight tables hold the weights of before or those of the whole run.
#include "tests/engine/weights/weights_fixture.h"
#include "tests/support/kill_harness.h"

namespace {

class WeightsKillTest : public WeightsTest {
protected:
    static constexpr int kOutlets = 40;
    const QDate old_{2002, 6, 1};

    // kOutlets compiled outlets of area AR01, each with two products of three and one
    // varieties, and their weights of an earlier date.
    void arrangeRegister() {
        addArea("AR01");
        addItem("11.01.11.1", "AR01", 60, 1);
        addItem("11.01.12.1", "AR01", 40, 2);
        for (int sn = 1; sn <= kOutlets; ++sn) {
            addGroupOutlet(sn, QStringLiteral("AR01"), 1 + sn % 2, sn % 5 == 0 ? 3 : 5);
            for (const char* code : {"11.01.11.1_01", "11.01.11.1_01a", "11.01.11.1_01b", "11.01.11.1_01c",
                                     "11.01.12.1_01", "11.01.12.1_01a"})
                addProd(sn, QString::fromLatin1(code), !QString::fromLatin1(code).back().isLower());
        }
    }
    void restoreWeights(const QDate& date) {
        exec(QStringLiteral("DELETE FROM tblProdWeight"));
        exec(QStringLiteral("DELETE FROM tblEstWeight"));
        exec(QStringLiteral("INSERT INTO tblProdWeight (EstSN, [Code], [Date], Weight, Share) "
                            "SELECT EstSN, [Code], ?, 1, CASE WHEN IsProd THEN 0.5 ELSE 0.25 END FROM tblProd"),
             {date});
        exec(QStringLiteral("INSERT INTO tblEstWeight (EstSN, [Date], EstWeight, EstAdjWeight) "
                            "SELECT EstSN, ?, 10 + EstSN, 99 FROM tblEst"),
             {date});
    }
    QStringList weights() {
        return rowTexts(QStringLiteral("SELECT EstSN, [Code], [Date], Weight, Share FROM tblProdWeight "
                                       "ORDER BY EstSN, [Code], [Date]")) +
               rowTexts(QStringLiteral("SELECT EstSN, [Date], EstWeight, EstAdjWeight FROM tblEstWeight "
                                       "ORDER BY EstSN, [Date]"));
    }
    SaveUnderKill run(const char* command, const QDate& date) {
        return {{QString::fromLatin1(command)},
                {QStringLiteral("tblProdWeight"), QStringLiteral("tblEstWeight")},
                [this, date] { restoreWeights(date); },
                [this] { return weights(); },
                {QStringLiteral("--setting"), QStringLiteral("DefaultWeightDate=1/1/2000")}};
    }
};

// The distribution empties and seeds the product weights again, then writes every
// variety, product and outlet: killed anywhere, nothing of it or all of it.
TEST_P(WeightsKillTest, TheDistributionOfItemWeights) {
    if (IsSkipped() || HasFatalFailure())
        return;
    arrangeRegister();
    KillHarness(ctx).expectAllOrNothing(run("redistribute-item-weights", old_));
}

TEST_P(WeightsKillTest, TheImputationOfOutletWeights) {
    if (IsSkipped() || HasFatalFailure())
        return;
    arrangeRegister();
    KillHarness(ctx).expectAllOrNothing(run("impute-outlet-weights", Jan2000));
}

TEST_P(WeightsKillTest, TheImputationOfProductWeights) {
    if (IsSkipped() || HasFatalFailure())
        return;
    arrangeRegister();
    KillHarness(ctx).expectAllOrNothing(run("impute-product-weights", Jan2000));
}

// "Global Impute Product Weights" writes the adjusted outlet weights, then the product
// weights derived from them: killed between (or in) its steps, both tables are as before.
TEST_P(WeightsKillTest, TheGlobalImputationOfOutletAndProductWeights) {
    if (IsSkipped() || HasFatalFailure())
        return;
    arrangeRegister();
    KillHarness(ctx).expectAllOrNothing(run("global-impute-weights", Jan2000));
}

VAD_BOTH_KINDS(WeightsKillTest);

}  // namespace
