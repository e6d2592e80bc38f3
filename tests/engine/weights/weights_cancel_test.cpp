// The weights runs read their long data sets beside the event loop; a cancel while the
// read is under way ends the run with every weight as it was.
#include "engine/weights/item_weight_distribution.h"
#include "engine/weights/product_weight_imputation.h"
#include "tests/engine/weights/weights_fixture.h"

namespace {

class WeightsCancelTest : public WeightsTest {
protected:
    // A national-sized register made by the database itself: outlets 1..n of area AR01,
    // each with one outlet weight and codes products at the weight date. Its reads take
    // long enough for the screens to have turns meanwhile.
    void manyOutlets(int outlets, int codes) {
        const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                               "WHERE i < %1), c(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM c "
                                               "WHERE j < %2) ")
                                    .arg(outlets)
                                    .arg(codes);
        exec(QStringLiteral("INSERT INTO tblEst (EstSN, EstID, EstName, EstStatus, EstSICcode, EstSICdesc, "
                            "GeographicCode, SampleGroup, Dist) ") +
             numbers +
             QStringLiteral("SELECT i, 'O-' || CAST(i AS TEXT), 'Outlet', 5, 'AR01', 'Area', 'North', 1, 'D' FROM n"));
        exec(QStringLiteral("INSERT INTO tblEstWeight (EstSN, [Date], EstWeight, EstAdjWeight) ") + numbers +
                 QStringLiteral("SELECT i, ?, 100.0, 100.0 FROM n"),
             {Jan2000});
        exec(QStringLiteral("INSERT INTO tblProd (EstSN, [Code], ProdSN, [Group], IsProd, [Desc], [Unit], "
                            "Excl_imputation) ") +
                 numbers + QStringLiteral("SELECT i, 'P' || CAST(j AS TEXT), j, 1, ?, 'Desc', 'kg', ? FROM n, c"),
             {true, false});
        exec(QStringLiteral("INSERT INTO tblProdWeight (EstSN, [Code], [Date], Weight, Share) ") + numbers +
                 QStringLiteral("SELECT i, 'P' || CAST(j AS TEXT), ?, 7.0, 0.01 FROM n, c"),
             {Jan2000});
    }
    QStringList storedWeights() {
        return rowTexts(QStringLiteral("SELECT EstSN, [Code], [Date], Weight, Share FROM tblProdWeight "
                                       "ORDER BY EstSN, [Code], [Date]")) +
               rowTexts(QStringLiteral("SELECT EstSN, [Date], EstWeight, EstAdjWeight FROM tblEstWeight "
                                       "ORDER BY EstSN, [Date]"));
    }
};

// The user closes the progress display at the first turn of the screens, while the
// data set is being read.
TEST_P(WeightsCancelTest, ProductImputationStoppedDuringItsReadWritesNothing) {
    manyOutlets(2000, 20);
    const QStringList before = storedWeights();
    screens.cancelAtWorkYield = 1;
    const WeightRunOutcome outcome = ProductWeightImputation(ctx).ImputeAllProdWeights(weightDate);
    EXPECT_EQ(outcome.end, WeightRunEnd::Cancelled);
    EXPECT_EQ(outcome.rowsWritten, 0);
    EXPECT_GE(screens.yields, 1);
    EXPECT_TRUE(screens.messages.isEmpty());
    EXPECT_TRUE(screens.errors.isEmpty());
    EXPECT_EQ(storedWeights(), before);
}

TEST_P(WeightsCancelTest, DistributionStoppedDuringItsReadWritesNothing) {
    manyOutlets(2000, 20);
    addArea("AR01");
    addItem("P1", "AR01", 6, 1);
    const QStringList before = storedWeights();
    screens.cancelAtWorkYield = 1;
    const WeightRunOutcome outcome = ItemWeightDistribution(ctx).RedistributeItemWeights(weightDate);
    EXPECT_EQ(outcome.end, WeightRunEnd::Cancelled);
    EXPECT_EQ(outcome.rowsWritten, 0);
    EXPECT_GE(screens.yields, 1);
    EXPECT_TRUE(screens.messages.isEmpty());
    EXPECT_TRUE(screens.criticals.isEmpty());
    EXPECT_EQ(storedWeights(), before);
    EXPECT_EQ(screens.statuses.last(), "Ready...");
}

// The global imputation reads the outlet list beside the event loop too: stopped there,
// neither the outlet weights nor the product weights are touched.
TEST_P(WeightsCancelTest, GlobalImputationStoppedDuringTheOutletReadWritesNothing) {
    manyOutlets(20000, 1);
    const QStringList before = storedWeights();
    screens.cancelAtWorkYield = 1;
    const WeightRunOutcome outcome = globalImputeProductWeights(ctx, weightDate);
    EXPECT_EQ(outcome.end, WeightRunEnd::Cancelled);
    EXPECT_EQ(outcome.rowsWritten, 0);
    EXPECT_GE(screens.yields, 1);
    EXPECT_TRUE(screens.messages.isEmpty());
    EXPECT_TRUE(screens.errors.isEmpty());
    EXPECT_EQ(storedWeights(), before);
}

// Not stopped, the same register gives every product its share of the adjusted weight:
// 100 over 20 products of equal shares, 5 each.
TEST_P(WeightsCancelTest, TheSameReadUnstoppedImputesEveryOutlet) {
    manyOutlets(2000, 20);
    const WeightRunOutcome outcome = ProductWeightImputation(ctx).ImputeAllProdWeights(weightDate);
    EXPECT_EQ(outcome.end, WeightRunEnd::Completed);
    EXPECT_EQ(outcome.rowsWritten, 2000 * 20);
    EXPECT_NEAR(prodWeight(1, "P1").toDouble(), 5.0, 1e-12);
    EXPECT_NEAR(prodWeight(2000, "P20", "Share").toDouble(), 0.05, 1e-15);
}

VAD_BOTH_KINDS(WeightsCancelTest);

}  // namespace
