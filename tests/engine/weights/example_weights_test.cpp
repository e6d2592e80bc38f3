// The example register's item weights distributed and imputed, checked against sums
// taken from the raw tables, then compiled.
#include "engine/weights/item_weight_distribution.h"
#include "engine/weights/product_weight_imputation.h"
#include "tests/engine/weights/weights_fixture.h"

namespace {

class ExampleWeights : public WeightsTest {
protected:
    void SetUp() override {
        WeightsTest::SetUp();
        if (!IsSkipped())
            loadExample();
    }
    // Per area, a sum of one statement's rows.
    QHash<QString, double> byArea(const QString& sql) {
        QHash<QString, double> sums;
        const QueryResult rows = query(sql);
        for (int r = 0; !rows.isEmpty() && r < rows.rowCount(); ++r)
            sums.insert(rows.cell(r, 0).toString(), rows.cell(r, 1).toDouble());
        return sums;
    }
};

TEST_P(ExampleWeights, DistributedImputedAndCompiled) {
    ASSERT_EQ(ItemWeightDistribution(ctx).RedistributeItemWeights(weightDate).end, WeightRunEnd::Completed);
    // Every item weight of an area that reaches a variety of its compiled outlets ends in
    // those varieties, and nothing else does.
    const QHash<QString, double> items = byArea(
        "SELECT i.Area, SUM(i.Weight) FROM tblItemWeight i WHERE EXISTS (SELECT 1 FROM tblProd p "
        "JOIN tblEst e ON e.EstSN = p.EstSN WHERE e.EstStatus = 5 AND p.Excl_imputation = FALSE "
        "AND p.IsProd = FALSE AND e.EstSICcode = i.Area AND substr(p.[Code], 1, length(i.ItemCode)) = i.ItemCode) "
        "GROUP BY i.Area");
    const QHash<QString, double> varieties = byArea(
        "SELECT e.EstSICcode, SUM(w.Weight) FROM tblProdWeight w JOIN tblProd p ON p.EstSN = w.EstSN "
        "AND p.[Code] = w.[Code] JOIN tblEst e ON e.EstSN = w.EstSN WHERE p.IsProd = FALSE GROUP BY e.EstSICcode");
    ASSERT_EQ(items.size(), 3);
    for (const QString& area : items.keys()) {
        SCOPED_TRACE(area.toStdString());
        EXPECT_NEAR(varieties.value(area), items.value(area), 1e-9);
    }
    // An outlet weighs the sum of its products.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEstWeight ew WHERE ABS(ew.EstWeight - (SELECT SUM(w.Weight) "
                     "FROM tblProdWeight w JOIN tblProd p ON p.EstSN = w.EstSN AND p.[Code] = w.[Code] "
                     "WHERE w.EstSN = ew.EstSN AND p.IsProd = TRUE)) > 1e-9")
                  .toInt(),
              0);

    ASSERT_EQ(globalImputeProductWeights(ctx, weightDate).end, WeightRunEnd::Completed);
    EXPECT_EQ(screens.messages.last(), "Global calculation is successful! ");
    // Group 1 carries its whole weight on its compiled outlets.
    const QHash<QString, double> groupWeight =
        byArea("SELECT e.EstSICcode, SUM(ew.EstWeight) FROM tblEst e JOIN tblEstWeight ew ON ew.EstSN = e.EstSN "
               "WHERE e.SampleGroup = 1 GROUP BY e.EstSICcode");
    const QHash<QString, double> carried =
        byArea("SELECT e.EstSICcode, SUM(ew.EstAdjWeight) FROM tblEst e JOIN tblEstWeight ew ON ew.EstSN = e.EstSN "
               "WHERE e.SampleGroup = 1 AND e.EstStatus = 5 GROUP BY e.EstSICcode");
    ASSERT_FALSE(carried.isEmpty());
    for (const QString& area : carried.keys())
        EXPECT_NEAR(carried.value(area), groupWeight.value(area), 1e-9) << area.toStdString();
    // A compiled outlet's products share its adjusted weight.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEst e JOIN tblEstWeight ew ON ew.EstSN = e.EstSN WHERE e.EstStatus = 5 "
                     "AND ABS(ew.EstAdjWeight - (SELECT SUM(w.Weight) FROM tblProdWeight w JOIN tblProd p "
                     "ON p.EstSN = w.EstSN AND p.[Code] = w.[Code] WHERE w.EstSN = e.EstSN AND p.IsProd = TRUE "
                     "AND p.Excl_imputation = FALSE)) > 1e-6")
                  .toInt(),
              0);

    CompileRequest request;
    request.baseMonth = "06/2002";
    request.prevMonth = "07/2002";
    request.currMonth = "08/2002";
    const CompilationOutcome compiled = engine().RunCompilation(request);
    EXPECT_FALSE(compiled.noData);
    EXPECT_GT(compiled.saved.rowsStored, 0);
}

VAD_BOTH_KINDS(ExampleWeights);

}  // namespace
