// Product and variety weights from the adjusted outlet weights, against values worked
// out by hand.
#include "engine/weights/product_weight_imputation.h"
#include "tests/engine/weights/weights_fixture.h"

namespace {

class ProductImputationTest : public WeightsTest {
protected:
    ProductWeightImputation imputation() const { return ProductWeightImputation(ctx); }

    // A compiled outlet with its adjusted weight at the weight date.
    void outlet(int estSN, double adjusted) {
        addOutlet(estSN, QStringLiteral("O-%1").arg(estSN), 5);
        addEstWeight(estSN, Jan2000, adjusted, adjusted);
    }
    // Outlets 1 (reporting) and 2 (not) of group 1 in area X, weights 10 and 30 adjusted
    // to 1 each; outlet 1's products P1 and P2 of shares 0.6 and 0.4.
    void twoOutletsOfOneGroup() {
        addGroupOutlet(1, "X", 1, 5);
        addGroupOutlet(2, "X", 1, 3);
        addEstWeight(1, Jan2000, 10.0, 1.0);
        addEstWeight(2, Jan2000, 30.0, 1.0);
        row(1, "P1", 1, 0.6);
        row(1, "P2", 1, 0.4);
    }
    void row(int estSN, const QString& code, const QVariant& weight, const QVariant& share) {
        addProd(estSN, code, !code.back().isLower());
        addProdWeight(estSN, code, Jan2000, weight, share);
    }
    void expectRow(int estSN, const QString& code, double weight, double share) {
        SCOPED_TRACE(QStringLiteral("outlet %1 code %2").arg(estSN).arg(code).toStdString());
        EXPECT_NEAR(prodWeight(estSN, code).toDouble(), weight, 1e-9);
        EXPECT_NEAR(prodWeight(estSN, code, "Share").toDouble(), share, 1e-12);
    }
};

TEST_P(ProductImputationTest, AdjustedWeightsDividedByShares) {
    // Shares 0.6 and 0.4: 600 and 400.
    outlet(1, 1000);
    row(1, "P1", 1, 0.6);
    row(1, "P2", 1, 0.4);
    // Shares 0.3 and 0.2 (S 0.5): 600 and 400 all the same.
    outlet(2, 1000);
    row(2, "P1", 1, 0.3);
    row(2, "P2", 1, 0.2);
    // Shares 0: equal parts.
    outlet(3, 1000);
    row(3, "P1", 1, 0.0);
    row(3, "P2", 1, 0.0);
    // A product of 600 over varieties of shares 0.7 and 0.3: 420 and 180.
    outlet(4, 1000);
    row(4, "P1", 1, 0.6);
    row(4, "P1a", 10, 0.7);
    row(4, "P1b", 5, 0.3);
    row(4, "P2", 1, 0.4);
    // The same with a stored weight 0: equal parts, 300 and 300.
    outlet(5, 1000);
    row(5, "P1", 1, 0.6);
    row(5, "P1a", 10, 0.7);
    row(5, "P1b", 0, 0.3);
    row(5, "P2", 1, 0.4);
    // A variety of share 0 beside one of 0.5 (V 0.5): p / j = 500 and 0.5 / 0.5 x 1000.
    outlet(6, 1000);
    row(6, "P1", 1, 1.0);
    row(6, "P1a", 1, 0.5);
    row(6, "P1b", 1, 0.0);
    // Nine products of share 1/9 written by an earlier run: their sum passes 1 by
    // rounding and is still taken as 1.
    outlet(7, 900);
    for (int p = 1; p <= 9; ++p)
        row(7, QStringLiteral("P%1").arg(p), 1, 1.0 / 9);

    const WeightRunOutcome outcome = imputation().ImputeAllProdWeights(weightDate);
    EXPECT_EQ(outcome.end, WeightRunEnd::Completed);
    expectRow(1, "P1", 600, 0.5);
    expectRow(1, "P2", 400, 0.5);
    expectRow(2, "P1", 600, 0.5);
    expectRow(2, "P2", 400, 0.5);
    expectRow(3, "P1", 500, 0.5);
    expectRow(3, "P2", 500, 0.5);
    expectRow(4, "P1", 600, 0.5);
    expectRow(4, "P1a", 420, 0.5);
    expectRow(4, "P1b", 180, 0.5);
    expectRow(4, "P2", 400, 0.5);
    expectRow(5, "P1a", 300, 0.5);
    expectRow(5, "P1b", 300, 0.5);
    expectRow(6, "P1", 1000, 1);
    expectRow(6, "P1a", 1000, 0.5);
    expectRow(6, "P1b", 500, 0.5);
    for (int p = 1; p <= 9; ++p)
        expectRow(7, QStringLiteral("P%1").arg(p), 100, 1.0 / 9);
    EXPECT_EQ(screens.messages, QStringList{"Global calculation is successful! "});
    EXPECT_EQ(screens.progressLessWaits().value(0), "open Impute and save weights for all products and variety");
    EXPECT_TRUE(screens.progressLog.contains("range 0..25"));  // 26 rows
    EXPECT_TRUE(screens.progressLog.contains(
        "text Impute and save weight for products and varieties. Outlet ID: O-7; product code: P9, please wait ..."));
}

TEST_P(ProductImputationTest, SharesAboveOneArePassedOverAndNamed) {
    outlet(1, 1000);
    row(1, "P1", 7, 0.7);
    row(1, "P2", 6, 0.6);
    outlet(2, 1000);
    row(2, "P1", 1, 1.0);
    row(2, "P1a", 8, 0.8);
    row(2, "P1b", 5, 0.5);
    EXPECT_EQ(imputation().ImputeAllProdWeights(weightDate).end, WeightRunEnd::Completed);
    expectRow(1, "P1", 7, 0.7);
    expectRow(1, "P2", 6, 0.6);
    expectRow(2, "P1", 1000, 1);
    expectRow(2, "P1a", 8, 0.8);
    expectRow(2, "P1b", 5, 0.5);
    ASSERT_EQ(screens.messages.size(), 1);
    EXPECT_EQ(screens.messages[0], "These were left as they were, because their shares add up to more than 1:\n"
                                   "Outlet ID: O-1\nOutlet ID: O-2, product: P1");
}

TEST_P(ProductImputationTest, OneRowWritesNothing) {
    outlet(1, 1000);
    row(1, "P1", 1, 0.5);
    EXPECT_EQ(imputation().ImputeAllProdWeights(weightDate).end, WeightRunEnd::NothingToDo);
    expectRow(1, "P1", 1, 0.5);
    EXPECT_TRUE(screens.messages.isEmpty());
    EXPECT_TRUE(screens.progressOfWork().isEmpty());
}

// The run stops at the outlet it cannot calculate and undoes what it wrote before.
TEST_P(ProductImputationTest, AnEmptyShareEndsTheRunNamingItsOutlet) {
    outlet(1, 1000);
    row(1, "P1", 1, 0.5);
    row(1, "P2", 1, 0.5);
    outlet(2, 1000);
    row(2, "P1", 1, QVariant());
    row(2, "P2", 1, 0.5);
    outlet(3, 1000);
    row(3, "P1", 1, 1.0);
    EXPECT_EQ(imputation().ImputeAllProdWeights(weightDate).end, WeightRunEnd::Stopped);
    EXPECT_EQ(screens.messages, QStringList{"Error in calculating product/variety weights!!! EstID: O-2, "
                                            "Error Description: Invalid use of Null"});
    expectRow(1, "P1", 1, 0.5);
    expectRow(2, "P2", 1, 0.5);
    expectRow(3, "P1", 1, 1.0);
}

// A share or an adjusted weight below 0 is not spread: the run stops at its outlet,
// naming the value, and every weight stays as it was; the global command too, with the
// outlet weights it imputed first.
TEST_P(ProductImputationTest, AValueBelowZeroEndsTheRunNamingItAndChangesNothing) {
    const struct {
        const char* what;
        QVariant share, adjusted;
        QString said;
    } cases[] = {
        {"a product's share", -0.2, 1000.0, "The share of P1 of outlet O-2 is -0.2"},
        {"a variety's share", 0.5, 1000.0, "The share of P2a of outlet O-2 is -3"},
        {"the adjusted weight", 0.5, -5.0, "The adjusted weight of outlet O-2 is -5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"tblProdWeight", "tblProd", "tblEstWeight", "tblEst"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        screens.messages.clear();
        outlet(1, 1000);
        row(1, "P1", 1, 1.0);
        outlet(2, 1000);
        exec("UPDATE tblEstWeight SET EstAdjWeight = ? WHERE EstSN = 2", {c.adjusted});
        row(2, "P1", 1, c.share);
        row(2, "P2", 1, 0.5);
        row(2, "P2a", 1, QString::fromLatin1(c.what) == "a variety's share" ? QVariant(-3.0) : QVariant(1.0));
        const QStringList before =
            rowTexts("SELECT EstSN, [Code], Weight, Share FROM tblProdWeight ORDER BY EstSN, [Code]");
        EXPECT_EQ(imputation().ImputeAllProdWeights(weightDate).end, WeightRunEnd::Stopped);
        EXPECT_EQ(screens.messages,
                  QStringList{"Error in calculating product/variety weights!!! EstID: O-2, Error Description: " +
                              c.said + ", and a weight or a share is never below 0. Nothing has been saved."});
        EXPECT_EQ(rowTexts("SELECT EstSN, [Code], Weight, Share FROM tblProdWeight ORDER BY EstSN, [Code]"), before);
    }
}

TEST_P(ProductImputationTest, AFailedWriteStopsWithItsMessageAndChangesNothing) {
    outlet(1, 1000);
    row(1, "P1", 1, 0.5);
    row(1, "P2", 1, 0.5);
    row(1, "P3", 1, 0.0);
    failWritesOf("P2");
    EXPECT_EQ(imputation().ImputeAllProdWeights(weightDate).end, WeightRunEnd::Stopped);
    // The run's own text, then the cause.
    EXPECT_EQ(screens.criticals, QStringList{"Saving Product Weights Error\ninjected failure"});
    expectRow(1, "P1", 1, 0.5);
    expectRow(1, "P3", 1, 0);
    EXPECT_TRUE(screens.messages.isEmpty());
}

// The global command is one: when its outlet weight imputation fails, the product
// weights are not derived from the old adjusted weights either.
TEST_P(ProductImputationTest, GlobalCommandAfterAFailedOutletImputationChangesNothing) {
    outlet(1, 1000);
    row(1, "P1", 1, 0.6);
    row(1, "P2", 1, 0.4);
    exec("ALTER TABLE tblEst RENAME COLUMN Fax TO FaxNumber");  // the outlet list cannot be read
    const WeightRunOutcome outcome = globalImputeProductWeights(ctx, weightDate);
    EXPECT_EQ(outcome.end, WeightRunEnd::Failed);
    ASSERT_EQ(screens.errors.size(), 1);
    EXPECT_EQ(screens.errors[0].source(), "ImputeAllEstWeights, modZORVMain");
    expectRow(1, "P1", 1, 0.6);
    expectRow(1, "P2", 1, 0.4);
    EXPECT_TRUE(screens.messages.isEmpty());
}

// A product weight that cannot be written takes back the adjusted outlet weights the
// same command wrote before it.
TEST_P(ProductImputationTest, GlobalCommandWithAFailedProductWriteKeepsTheOutletWeights) {
    twoOutletsOfOneGroup();
    failWritesOf("P2");
    EXPECT_EQ(globalImputeProductWeights(ctx, weightDate).end, WeightRunEnd::Stopped);
    EXPECT_EQ(screens.criticals, QStringList{"Saving Product Weights Error\ninjected failure"});
    expectRow(1, "P1", 1, 0.6);
    EXPECT_EQ(scalar("SELECT EstAdjWeight FROM tblEstWeight WHERE EstSN = 1").toDouble(), 1.0);
    EXPECT_EQ(scalar("SELECT EstAdjWeight FROM tblEstWeight WHERE EstSN = 2").toDouble(), 1.0);
}

TEST_P(ProductImputationTest, GlobalCommandImputesOutletsThenProducts) {
    twoOutletsOfOneGroup();
    row(2, "P1", 1, 1.0);
    EXPECT_EQ(globalImputeProductWeights(ctx, weightDate).end, WeightRunEnd::Completed);
    // Outlet 1 carries the group: 10 / 10 x 40 = 40, divided 0.6 : 0.4.
    expectRow(1, "P1", 24, 0.5);
    expectRow(1, "P2", 16, 0.5);
    expectRow(2, "P1", 1, 1.0);  // not compiled
    EXPECT_EQ(screens.messages, QStringList{"Global calculation is successful! "});
}

VAD_BOTH_KINDS(ProductImputationTest);

}  // namespace
