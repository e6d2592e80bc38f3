// No weight, share or price below 0 is stored by any write: every path refuses it with
// words that name where it stands, and nothing of the write is stored.
#include "engine/weights/weight_batch_store.h"
#include "engine/zor_engine.h"
#include "tests/engine/queries/query_fixture.h"

#include <functional>

namespace {

// The expected messages further down spell this date and the two codes out as text, so a change to
// one of these constants has to be made in those texts as well.
const QDate kJan2000(2000, 1, 1);
const QString kProduct = QStringLiteral("11.01.11.1_02");
const QString kVariety = QStringLiteral("11.01.11.1_02a");

// The rows laid down here give the refused writes something to overwrite: an outlet weight, two
// product weights with shares, an item weight and a price. A write that got through on one of them
// shows as an altered row.
class BelowZeroWritesTest : public QueryTest {
protected:
    // Outlet 12 with a product and a variety, their weights, an item weight and a price.
    void SetUp() override {
        QueryTest::SetUp();
        // A skip or a fatal failure in the base SetUp ends only that function, so it has to be
        // asked for here before rows are added to a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        addOutlet(12, "O-12", 5, "AR02");
        addProd(12, kProduct, true);
        addProd(12, kVariety, false);
        addEstWeight(12, kJan2000, 848.0, 848.0);
        // These values differ from the ones the cases write, so a stored write can be seen. A
        // batch that kept its good first row would turn 51 and 0.375 into 60 and 0.5.
        addProdWeight(12, kProduct, kJan2000, 51.0, 0.375);
        addProdWeight(12, kVariety, kJan2000, 51.0, 1.0);
        addPrice(12, kVariety, kJan2000, 2.5);
        // The item weight stands in AR02, the same area that the distribution and sheet cases
        // write to, so they aim at an existing row of 9000.
        exec("INSERT INTO tblItemWeight (ItemCode, ItemDesc, ItemLevel, Area, Weight, ItemSeq) "
             "VALUES ('11.01.11.1', 'Rice', 5, 'AR02', 9000, 1)");
    }

    // Every weight, share and price row as stored, in one text.
    QStringList stored() {
        // Each query sorts its rows by their keys, so two readings are equal when nothing was
        // stored, whatever order the database would return the rows in. Values and keys are both
        // in the text: a changed, added or removed row makes the lists differ.
        return rowTexts("SELECT EstSN, [Date], EstWeight, EstAdjWeight FROM tblEstWeight ORDER BY EstSN, [Date]") +
               rowTexts("SELECT EstSN, [Code], [Date], Weight, Share FROM tblProdWeight ORDER BY EstSN, [Code]") +
               rowTexts("SELECT ItemCode, Area, Weight FROM tblItemWeight ORDER BY ItemCode") +
               rowTexts("SELECT EstSN, [Code], [Date], Value1, Value1_Flag FROM tblPrice ORDER BY EstSN, [Code]");
    }

    // The callers below put just one of the two values below 0 and keep the other good, so the
    // message shows which of them was refused.
    static ProductRow variety(std::optional<double> weight, std::optional<double> share) {
        ProductRow row;
        row.isVariety = true;
        row.code = kVariety;
        row.weight = weight;
        row.share = share;
        row.estSN = 12;
        row.weightDate = kJan2000;
        return row;
    }
};

// Each write path with a value below 0: refused (ErrorNumber::Refused) in words that name
// the value, and every row as before.
TEST_P(BelowZeroWritesTest, EveryWritePathRefusesAValueBelowZeroAndStoresNothing) {
    const ZOREngine e = engine();
    const WeightBatchStore batch(ctx);
    // The batch opens with a good write for the product and has the bad one second, so a refusal
    // that came only after the first was stored would be seen in the rows. Only the Product kind
    // gets a code; the other kinds are for the outlet itself and pass an empty one.
    const auto batchOf = [&](WeightWrite::Kind kind, double weight, double share) {
        WeightWrite::Kind failed = WeightWrite::Kind::Product;
        batch.applyWeightWrites({{WeightWrite::Kind::Product, 12, kProduct, kJan2000, 60, 0.5},
                                 {kind, 12, kind == WeightWrite::Kind::Product ? kVariety : QString(), kJan2000, weight,
                                  share}},
                                failed);
    };
    // The area code heads the fourth column and the item is in the second row, which is why the
    // message for -5.0 names cell D2.
    const QList<QList<QVariant>> sheet = {{"COICOP-ICP", "Level", "Description", "AR02"},
                                          {"11.01.11.1", 5, "Rice", -5.0},
                                          {}};
    // The path name is only for the trace of a failure. The words are compared as a beginning, so
    // they can stop after the value and leave the rest of the message to the check of its ending.
    const struct {
        const char* path;
        std::function<void()> write;
        QString words;  // the beginning of what the user reads
    } cases[] = {
        {"the product window's outlet weight (Enter)", [&] { e.SaveWeight(12, -5, kJan2000); },
         "The outlet weight of outlet 12 at 1 Jan 2000 is -5"},
        {"the product window's adjusted weight", [&] { e.SaveWeight(12, 848, kJan2000, nullptr, -5.0); },
         "The adjusted weight of outlet 12 at 1 Jan 2000 is -5"},
        {"an outlet's weight", [&] { e.SaveEstWeight(12, -454.5, kJan2000); },
         "The outlet weight of outlet 12 at 1 Jan 2000 is -454.5"},
        {"an adjusted weight", [&] { e.SaveAdjWeight(12, kJan2000, -1); },
         "The adjusted weight of outlet 12 at 1 Jan 2000 is -1"},
        {"a product weight", [&] { e.SaveProdWeight(12, kVariety, kJan2000, -5.0, 0.5); },
         "The weight of 11.01.11.1_02a of outlet 12 at 1 Jan 2000 is -5"},
        {"a product share", [&] { e.SaveProdWeight(12, kVariety, kJan2000, 5.0, -0.2); },
         "The share of 11.01.11.1_02a of outlet 12 at 1 Jan 2000 is -0.2"},
        {"weights written back",
         [&] {
             // Row 0 is good and differs from the stored 51 and 0.375, and row 1 holds the -4.
             // Storing row by row until the bad one would leave 4 and 0.5 behind for the product.
             QueryResult rows({"EstSN", "Code", "Date", "Weight", "Share"}, 2);
             rows.cell(0, 0) = 12;
             rows.cell(0, 1) = kProduct;
             rows.cell(0, 2) = kJan2000;
             rows.cell(0, 3) = 4.0;
             rows.cell(0, 4) = 0.5;
             rows.cell(1, 0) = 12;
             rows.cell(1, 1) = kVariety;
             rows.cell(1, 2) = kJan2000;
             rows.cell(1, 3) = -4.0;
             rows.cell(1, 4) = 0.5;
             e.SaveProdWeightArr(rows);
         },
         "The weight of 11.01.11.1_02a of outlet 12 is -4"},
        {"the product window's Save, a weight",
         [&] {
             // For a row of the Save the expected words name the code and the outlet but no date,
             // unlike those of SaveProdWeight.
             BasketSave save;
             save.estSN = 12;
             save.rows.append({variety(-3.0, 0.5), ProductParts{}});
             e.SaveBasket(save);
         },
         "The weight of 11.01.11.1_02a of outlet 12 is -3"},
        {"the product window's Save, a share",
         [&] {
             BasketSave save;
             save.estSN = 12;
             save.rows.append({variety(3.0, -0.2), ProductParts{}});
             e.SaveBasket(save);
         },
         "The share of 11.01.11.1_02a of outlet 12 is -0.2"},
        {"the product window's Save, the adjusted weight",
         [&] {
             BasketSave save;
             save.estSN = 12;
             // The outlet weight of 848 is good and equal to the stored one, so only the adjusted
             // weight of -5 can be the reason for the refusal.
             save.outletWeight = BasketSave::OutletWeight{848, kJan2000, -5.0};
             e.SaveBasket(save);
         },
         "The adjusted weight of outlet 12 at 1 Jan 2000 is -5"},
        {"the distribution's item weight",
         [&] {
             // An entry for an item carries its weight in the fourth place and outlet 0; the next
             // case has an entry for outlet 12 with the weight left empty and the share in the
             // fifth.
             DistributionSave save{"AR02", kJan2000, {{true, 0, "11.01.11.1", -3.0, {}}}, {}};
             e.SaveDistribution(save);
         },
         "The weight of item 11.01.11.1 in area AR02 is -3"},
        {"the distribution's share",
         [&] {
             DistributionSave save{"AR02", kJan2000, {{false, 12, kVariety, {}, -3.0}}, {}};
             e.SaveDistribution(save);
         },
         "The share of 11.01.11.1_02a of outlet 12 at 1 Jan 2000 is -3"},
        {"an item weight", [&] { e.SaveWeightByItem("11.01.11.1", "AR02", -3); },
         "The weight of item 11.01.11.1 in area AR02 is -3"},
        {"the item-weight sheet", [&] { e.SaveItemWeight(sheet); },
         "Cell D2, the weight of item 11.01.11.1 in area AR02, is -5"},
        {"the outlet weights window's Update",
         [&] {
             OutletWeightUpdate update{kJan2000, {{12, "O-12", -454.5}}, {}};
             e.UpdateEstWeights(update);
         },
         "The outlet weight of outlet 12 at 1 Jan 2000 is -454.5"},
        {"a run's product weight", [&] { batchOf(WeightWrite::Kind::Product, -109.46, 0.5); },
         "The weight of 11.01.11.1_02a of outlet 12 at 1 Jan 2000 is -109.46"},
        {"a run's product share", [&] { batchOf(WeightWrite::Kind::Product, 1, -0.5); },
         "The share of 11.01.11.1_02a of outlet 12 at 1 Jan 2000 is -0.5"},
        {"a run's outlet weight", [&] { batchOf(WeightWrite::Kind::Outlet, -7, 0); },
         "The outlet weight of outlet 12 at 1 Jan 2000 is -7"},
        {"a run's outlet weight at its date", [&] { batchOf(WeightWrite::Kind::OutletAtDate, -7, 0); },
         "The outlet weight of outlet 12 at 1 Jan 2000 is -7"},
        {"a run's adjusted weight", [&] { batchOf(WeightWrite::Kind::Adjusted, -7, 0); },
         "The adjusted weight of outlet 12 at 1 Jan 2000 is -7"},
        {"a price", [&] { e.SaveObs(kVariety, 12, kJan2000, -1, "Actual"); },
         "The price of 11.01.11.1_02a of outlet 12 on 1 Jan 2000 is -1, and a price is never below 0."},
        {"prices at once",
         [&] {
             // No price is stored for 1 Feb 2000, so this would be a new row where the single
             // price before it would have replaced the 2.5 of January.
             e.SavePrices({{kVariety, 12, QDate(2000, 2, 1), -1, "Actual"}});
         },
         "The price of 11.01.11.1_02a of outlet 12 on 1 Feb 2000 is -1"},
        {"a price series",
         [&] {
             // The good price of 2 for March comes before the bad one for January. It must not be
             // stored either, so the series is refused as a whole.
             e.SaveObsArr(12, kVariety, {{QDate(2000, 3, 1), 2, "Actual"}, {kJan2000, -1, {}}});
         },
         "The price of 11.01.11.1_02a of outlet 12 on 1 Jan 2000 is -1"},
    };
    // One reading serves the whole loop, because a refused write leaves nothing to put back
    // between the cases. If one case did store something, the cases after it would fail this
    // comparison too, so look at the first failure.
    const QStringList before = stored();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const AppError e = raised(c.write);
        EXPECT_EQ(e.number(), ErrorNumber::Refused);
        EXPECT_TRUE(e.description().startsWith(c.words)) << e.description().toStdString();
        // The ending is a promise to the user, and the comparison of the rows after it checks that
        // the promise holds.
        EXPECT_TRUE(e.description().endsWith(QStringLiteral("Nothing has been saved.")))
            << e.description().toStdString();
        EXPECT_EQ(stored(), before);
    }
}

// 0 is a weight, and a text that is no number stays 0 in a sheet: both stored.
TEST_P(BelowZeroWritesTest, NoughtIsStoredAndASheetsTextIsNought) {
    // The bound itself is allowed: a check written as "not above 0" in place of "below 0" would
    // fail here.
    const ZOREngine e = engine();
    EXPECT_TRUE(e.SaveProdWeight(12, kVariety, kJan2000, 0.0, 0.0));
    EXPECT_TRUE(e.SaveEstWeight(12, 0, kJan2000));
    // The text abc under AR02 replaces the stored 9000 with 0, and the number 0.0 under AR03 adds
    // a row for an area that had none.
    EXPECT_TRUE(e.SaveItemWeight(
        {{"COICOP-ICP", "Level", "Description", "AR02", "AR03"}, {"11.01.11.1", 5, "Rice", "abc", 0.0}, {}}));
    EXPECT_EQ(rowTexts("SELECT Area, Weight FROM tblItemWeight ORDER BY Area"), (QStringList{"AR02|0", "AR03|0"}));
    EXPECT_EQ(rowTexts("SELECT Weight, Share FROM tblProdWeight WHERE [Code] = ?", {kVariety}), QStringList{"0|0"});
    // The adjusted weight began at 848 and has to read 0 as well, though SaveEstWeight was given
    // only the outlet weight.
    EXPECT_EQ(rowTexts("SELECT EstWeight, EstAdjWeight FROM tblEstWeight"), QStringList{"0|0"});
}

VAD_BOTH_KINDS(BelowZeroWritesTest);

}  // namespace
