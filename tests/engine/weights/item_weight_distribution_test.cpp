// The global redistribution of item weights, against values worked out by hand.
#include "engine/weights/item_weight_distribution.h"
#include "tests/engine/weights/weights_fixture.h"

namespace {

class DistributionTest : public WeightsTest {
protected:
    WeightRunOutcome distribute() { return ItemWeightDistribution(ctx).RedistributeItemWeights(weightDate); }

    // A compiled outlet of area "AR01" with its products and varieties.
    void outlet(int estSN, const QStringList& codes, const QString& area = QStringLiteral("AR01"), int status = 5) {
        addOutlet(estSN, QStringLiteral("O-%1").arg(estSN), status, area);
        for (const QString& code : codes)
            addProd(estSN, code, !code.back().isLower());
    }
    void expectRow(int estSN, const QString& code, const QVariant& weight, const QVariant& share) {
        SCOPED_TRACE(QStringLiteral("outlet %1 code %2").arg(estSN).arg(code).toStdString());
        const QVariant w = prodWeight(estSN, code);
        const QVariant s = prodWeight(estSN, code, "Share");
        EXPECT_EQ(w.isNull(), weight.isNull());
        EXPECT_EQ(s.isNull(), share.isNull());
        if (!weight.isNull()) {
            EXPECT_NEAR(w.toDouble(), weight.toDouble(), 1e-12);
        }
        if (!share.isNull()) {
            EXPECT_NEAR(s.toDouble(), share.toDouble(), 1e-12);
        }
    }
    static QVariant none() { return QVariant(); }
};

// An outlet of 2, 2, 2 and 4: products 6 and 4, total 10, product shares 0.6 and 0.4,
// variety shares 1/3 and 1, outlet weights 10.
TEST_P(DistributionTest, ItemsToVarietiesProductsAndOutlets) {
    addArea("AR01");
    outlet(1,
           {"11.01.11.1_01", "11.01.11.1_01a", "11.01.11.1_01b", "11.01.11.1_01c", "11.01.12.1_01", "11.01.12.1_01a"});
    addEstWeight(1, QDate(1999, 1, 1), 1.0, 1.0);
    addItem("11.01.11.1", "AR01", 6, 1);
    addItem("11.01.12.1", "AR01", 4, 2);
    // Stale rows of another date go with the re-seeding.
    addProdWeight(1, "11.01.11.1_01a", QDate(2002, 6, 1), 99, 0.5);

    const WeightRunOutcome outcome = distribute();
    EXPECT_EQ(outcome.end, WeightRunEnd::Completed);
    EXPECT_EQ(count("tblProdWeight"), 6);
    EXPECT_EQ(count("tblProdWeight", "[Date] = ?", {Jan2000}), 6);
    expectRow(1, "11.01.11.1_01", 6.0, 0.6);
    expectRow(1, "11.01.11.1_01a", 2.0, 1.0 / 3);
    expectRow(1, "11.01.11.1_01b", 2.0, 1.0 / 3);
    expectRow(1, "11.01.11.1_01c", 2.0, 1.0 / 3);
    expectRow(1, "11.01.12.1_01", 4.0, 0.4);
    expectRow(1, "11.01.12.1_01a", 4.0, 1.0);
    EXPECT_EQ(count("tblEstWeight", "EstSN = 1"), 1);
    EXPECT_DOUBLE_EQ(estWeight(1, Jan2000, "EstWeight").toDouble(), 10);
    EXPECT_DOUBLE_EQ(estWeight(1, Jan2000).toDouble(), 10);

    EXPECT_EQ(screens.messages, QStringList{"Item Weights by Area have been successfully redistributed!"});
    EXPECT_TRUE(screens.errors.isEmpty());
    // The display and the status line show the item reached at each turn of the event
    // loop: here the last, at the turn that ends pass 2.
    EXPECT_EQ(screens.statuses.value(0), "Item: 11.01.12.1 of area: AR01 , please wait...");
    EXPECT_TRUE(screens.statuses.contains("Processing weights for outlet: Outlet O-1, please wait..."));
    EXPECT_EQ(screens.statuses.last(), "Ready...");
    const QStringList expectedLog = {"open Distributing Item Weight to the Price Quotations",
                                     "text Getting Item Weights Information and Processing the Records, please wait...",
                                     "range 0..2",
                                     "text Processing item: 11.01.12.1 of area: AR01 , please wait...",
                                     "value 1",
                                     "close",
                                     "open Calculating Product Weight and Saving to the Database",
                                     "text Calculating the weights and saving to the database, please wait...",
                                     "range 0..1",
                                     "text Processing weights for outlet: Outlet O-1, please wait...",
                                     "value 0",
                                     "close"};
    EXPECT_EQ(screens.progressLessWaits(), expectedLog);
}

// Pass 2 alone shows where pass 3 writes nothing: varieties without their product row.
TEST_P(DistributionTest, AnItemIsSharedEquallyOverItsVarieties) {
    addArea("AR01");
    outlet(1, {"11.01.11.1_01a", "11.01.11.1_01b"});
    outlet(2, {"11.01.11.1_02a"});
    outlet(3, {"11.01.12.1_01a"});
    addItem("11.01.11.1", "AR01", 6, 1);
    addItem("11.01.12.1", "AR01", 4, 2);
    addItem("11.01.12.1_01", "AR01", 1, 3);  // saved later and leaves its value
    distribute();
    expectRow(1, "11.01.11.1_01a", 2.0, 0.02);
    expectRow(1, "11.01.11.1_01b", 2.0, 0.02);
    expectRow(2, "11.01.11.1_02a", 2.0, 0.02);
    expectRow(3, "11.01.12.1_01a", 1.0, 0.01);
    EXPECT_EQ(count("tblEstWeight"), 0);
}

// Items are taken in the order they were saved: where their codes overlap, the item
// saved later (ItemSeq) leaves its values in the varieties under both, whichever code is
// longer and whichever row the table holds first. One area saved each way, one outlet in
// each; the rows go into the table in the reverse of their saved order.
TEST_P(DistributionTest, OverlappingItemsTheOneSavedLaterWins) {
    struct Case {
        const char* area;
        std::pair<const char*, double> first, second;  // saved in this order
        double va, vb;                                 // 11.01.11.1_01a, 11.01.12.1_01a
    };
    const Case cases[] = {
        // 11.01.11.1 gives 6 / 1 to 11.01.11.1_01a; then 11.01.1 gives 10 / 2 = 5 to both.
        {"LONGER", {"11.01.11.1", 6}, {"11.01.1", 10}, 5, 5},
        // 11.01.1 gives 5 to both; then 11.01.11.1 gives 6 / 1 to 11.01.11.1_01a.
        {"SHORTER", {"11.01.1", 10}, {"11.01.11.1", 6}, 6, 5},
    };
    int sn = 0;
    int seq = 0;
    for (const Case& c : cases) {
        addArea(c.area);
        outlet(++sn, {"11.01.11.1_01", "11.01.11.1_01a", "11.01.12.1_01", "11.01.12.1_01a"}, c.area);
        addItem(c.second.first, c.area, c.second.second, seq + 2);
        addItem(c.first.first, c.area, c.first.second, seq + 1);
        seq += 2;
    }
    EXPECT_EQ(distribute().end, WeightRunEnd::Completed);
    sn = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        // Each product weighs its one variety, T = va + vb, each variety the share 1/1.
        const double total = c.va + c.vb;
        expectRow(++sn, "11.01.11.1_01a", c.va, 1.0);
        expectRow(sn, "11.01.12.1_01a", c.vb, 1.0);
        expectRow(sn, "11.01.11.1_01", c.va, c.va / total);
        expectRow(sn, "11.01.12.1_01", c.vb, c.vb / total);
        EXPECT_DOUBLE_EQ(estWeight(sn, Jan2000, "EstWeight").toDouble(), total);
        EXPECT_DOUBLE_EQ(estWeight(sn, Jan2000).toDouble(), total);
    }
}

// The area must match exactly after trimming; letter case counts. A variety that no item
// reaches counts 0 and is written as 0; an inactive outlet and an excluded product get
// nothing from the items, and an upper-case last letter is no variety.
TEST_P(DistributionTest, WhatTheItemsDoNotReach) {
    addArea("AR01");
    addArea("ar02");
    outlet(1, {"11.01.11.1_01", "11.01.11.1_01a", "11.01.11.1_01b", "11.01.13.1_01", "11.01.13.1_01a"}, " AR01 ");
    outlet(2, {"11.01.11.1_01", "11.01.11.1_01a"}, "AR02");
    outlet(3, {"11.01.11.1_01", "11.01.11.1_01a"}, "AR01", 3);
    outlet(4, {"11.01.11.1_01"});
    addProd(4, "11.01.11.1_01A", false);
    addProd(5, "11.01.11.1_01", true, true);
    addProd(5, "11.01.11.1_01a", false, true);
    addOutlet(5, "O-5", 5, "AR01");
    addItem("11.01.11.1", "AR01", 6, 1);
    addItem("11.01.11.1", "ar02", 8, 2);
    distribute();
    expectRow(1, "11.01.11.1_01a", 3.0, 0.5);
    expectRow(1, "11.01.11.1_01b", 3.0, 0.5);
    expectRow(1, "11.01.11.1_01", 6.0, 1.0);
    expectRow(1, "11.01.13.1_01a", 0.0, 1.0);
    expectRow(1, "11.01.13.1_01", 0.0, 0.0);
    for (int sn : {2, 3, 5})
        expectRow(sn, "11.01.11.1_01a", none(), none());
    expectRow(4, "11.01.11.1_01A", none(), none());
}

// An item without a weight, or with one below 0, in any area: the run ends saying which,
// never with the success message, and every weight stays as it was.
TEST_P(DistributionTest, AnItemWithoutAWeightOrBelowZeroEndsTheRunSayingWhich) {
    const struct {
        const char* what;
        QVariant weight;
        QString said;
    } cases[] = {
        {"no weight", QVariant(),
         "The item 11.01.12.1 of area AR02 has no weight: Item Weights by Area have not been redistributed, and every "
         "weight stays as it was. Give the item its weight (0 for none) and distribute again."},
        {"below 0", -5.0,
         "The weight of item 11.01.12.1 of area AR02 is -5, and a weight or a share is never below 0. Item Weights by "
         "Area have not been redistributed, and every weight stays as it was."},
    };
    addArea("AR01");
    addArea("AR02");
    outlet(1, {"11.01.11.1_01", "11.01.11.1_01a", "11.01.12.1_01", "11.01.12.1_01a"});
    outlet(2, {"11.01.11.1_01", "11.01.11.1_01a", "11.01.12.1_01", "11.01.12.1_01a"}, "AR02");
    addEstWeight(1, Jan2000, 7.0, 7.0);
    addProdWeight(1, "11.01.11.1_01a", Jan2000, 3.0, 1.0);
    addItem("11.01.11.1", "AR01", 6, 1);
    addItem("11.01.11.1", "AR02", 4, 2);
    addItem("11.01.12.1", "AR02", 0, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec("UPDATE tblItemWeight SET Weight = ? WHERE ItemCode = '11.01.12.1'",
             {c.weight.isValid() ? c.weight : QVariant(QMetaType::fromType<double>())});
        const QStringList before =
            rowTexts("SELECT EstSN, [Code], [Date], Weight, Share FROM tblProdWeight ORDER BY EstSN, [Code]") +
            rowTexts("SELECT EstSN, [Date], EstWeight, EstAdjWeight FROM tblEstWeight ORDER BY EstSN");
        screens.messages.clear();
        EXPECT_EQ(distribute().end, WeightRunEnd::Stopped);
        EXPECT_EQ(screens.messages, QStringList{c.said});
        EXPECT_EQ(rowTexts("SELECT EstSN, [Code], [Date], Weight, Share FROM tblProdWeight ORDER BY EstSN, [Code]") +
                      rowTexts("SELECT EstSN, [Date], EstWeight, EstAdjWeight FROM tblEstWeight ORDER BY EstSN"),
                  before);
        EXPECT_EQ(screens.statuses.last(), "Ready...");
        EXPECT_EQ(screens.progressLog.last(), "close");
    }
}

TEST_P(DistributionTest, CancelInPassTwoLeavesTheOldWeights) {
    addArea("AR01");
    outlet(1, {"11.01.11.1_01", "11.01.11.1_01a", "11.01.12.1_01", "11.01.12.1_01a"});
    addEstWeight(1, Jan2000, 1.0, 1.0);
    addProdWeight(1, "11.01.11.1_01a", QDate(2002, 6, 1), 7, 1);
    addItem("11.01.11.1", "AR01", 6, 1);
    addItem("11.01.12.1", "AR01", 4, 2);
    screens.cancelOnStatus = "Item: 11.01.12.1 of area: AR01 , please wait...";
    EXPECT_EQ(distribute().end, WeightRunEnd::Cancelled);
    EXPECT_EQ(count("tblProdWeight"), 1);
    EXPECT_EQ(count("tblProdWeight", "[Date] = ? AND Weight = 7", {QDate(2002, 6, 1)}), 1);
    EXPECT_DOUBLE_EQ(estWeight(1, Jan2000, "EstWeight").toDouble(), 1);
    EXPECT_TRUE(screens.messages.isEmpty());
    EXPECT_EQ(screens.statuses.last(), "Ready...");
    EXPECT_EQ(screens.progressLog.last(), "close");
}

// Closing the progress display in pass 3 does not stop it.
TEST_P(DistributionTest, PassThreeCannotBeCancelled) {
    addArea("AR01");
    outlet(1, {"11.01.11.1_01", "11.01.11.1_01a"});
    outlet(2, {"11.01.11.1_01", "11.01.11.1_01a"});
    addItem("11.01.11.1", "AR01", 6, 1);
    screens.cancelOnStatus = "Processing weights for outlet: Outlet O-1, please wait...";
    EXPECT_EQ(distribute().end, WeightRunEnd::Completed);
    EXPECT_DOUBLE_EQ(estWeight(2, Jan2000, "EstWeight").toDouble(), 3);
}

TEST_P(DistributionTest, AFailedSeedingLeavesTheTableAsItWas) {
    addArea("AR01");
    outlet(1, {"11.01.11.1_01", "11.01.11.1_01a"});
    addProdWeight(1, "11.01.11.1_01", QDate(2002, 6, 1), 7, 1);
    addProdWeight(1, "11.01.11.1_01a", QDate(2002, 6, 1), 7, 1);
    addItem("11.01.11.1", "AR01", 6, 1);
    failOn("tblProdWeight", "INSERT");
    EXPECT_EQ(distribute().end, WeightRunEnd::Stopped);
    // The run's own text, then the cause.
    EXPECT_EQ(screens.criticals, QStringList{"Database is being used, operation can't continue!\ninjected failure"});
    EXPECT_EQ(count("tblProdWeight", "[Date] = ? AND Weight = 7", {QDate(2002, 6, 1)}), 2);
    EXPECT_EQ(count("tblProdWeight"), 2);
}

// A failed write undoes the whole run, the emptying of the table included.
TEST_P(DistributionTest, AFailedWriteLeavesTheOldWeights) {
    addArea("AR01");
    outlet(1,
           {"11.01.11.1_01", "11.01.11.1_01a", "11.01.12.1_01", "11.01.12.1_01a", "11.01.13.1_01", "11.01.13.1_01a"});
    addProdWeight(1, "11.01.11.1_01a", QDate(2002, 6, 1), 7, 1);
    addItem("11.01.11.1", "AR01", 6, 1);
    addItem("11.01.12.1", "AR01", 4, 2);
    addItem("11.01.13.1", "AR01", 2, 3);
    failWritesOf("11.01.12.1_01a");
    EXPECT_EQ(distribute().end, WeightRunEnd::Stopped);
    EXPECT_EQ(screens.messages, QStringList{"Saving Product Weight Error!\ninjected failure"});
    EXPECT_EQ(count("tblProdWeight"), 1);
    EXPECT_EQ(count("tblProdWeight", "[Date] = ? AND Weight = 7", {QDate(2002, 6, 1)}), 1);
    EXPECT_EQ(count("tblEstWeight"), 0);
    EXPECT_EQ(screens.statuses.last(), "Ready...");
}

// A variety whose row went missing after the seeding gets it back, as pass 2 adds it.
TEST_P(DistributionTest, AVarietyRowGoneMissingIsAdded) {
    addArea("AR01");
    outlet(1, {"11.01.11.1_01", "11.01.11.1_01a", "11.01.11.1_01b"});
    addItem("11.01.11.1", "AR01", 6, 1);
    screens.onStatus = [this](const QString& text) {
        if (text.startsWith("Item: "))
            exec("DELETE FROM tblProdWeight WHERE [Code] = '11.01.11.1_01b'");
    };
    EXPECT_EQ(distribute().end, WeightRunEnd::Completed);
    expectRow(1, "11.01.11.1_01", 6.0, 1.0);
    expectRow(1, "11.01.11.1_01a", 3.0, 0.5);
    expectRow(1, "11.01.11.1_01b", 3.0, 0.5);
    EXPECT_DOUBLE_EQ(estWeight(1, Jan2000, "EstWeight").toDouble(), 6);
}

// A variety taken off the register while the items are distributed keeps the value pass 2
// gave it (6 over 2 varieties: 3, share 3 / 100); its outlet's sums leave it out: the
// product weighs 3, its one remaining variety has the share 1.
TEST_P(DistributionTest, AVarietyTakenOffDuringTheRunKeepsItsPassTwoValue) {
    addArea("AR01");
    outlet(1, {"11.01.11.1_01", "11.01.11.1_01a", "11.01.11.1_01b"});
    addItem("11.01.11.1", "AR01", 6, 1);
    screens.onStatus = [this](const QString& text) {
        if (text.startsWith("Item: "))
            exec("DELETE FROM tblProd WHERE [Code] = '11.01.11.1_01b'");
    };
    EXPECT_EQ(distribute().end, WeightRunEnd::Completed);
    expectRow(1, "11.01.11.1_01", 3.0, 1.0);
    expectRow(1, "11.01.11.1_01a", 3.0, 1.0);
    expectRow(1, "11.01.11.1_01b", 3.0, 0.03);
    EXPECT_EQ(count("tblProdWeight"), 3);
    EXPECT_DOUBLE_EQ(estWeight(1, Jan2000, "EstWeight").toDouble(), 3);
}

// An error in pass 3 ends the run and undoes it.
TEST_P(DistributionTest, AnErrorInPassThreeLeavesTheOldWeights) {
    addArea("AR01");
    outlet(1, {"11.01.11.1_01", "11.01.11.1_01a", "11.01.11.1_01b"});
    addProdWeight(1, "11.01.11.1_01a", QDate(2002, 6, 1), 7, 1);
    addItem("11.01.11.1", "AR01", 6, 1);
    screens.onStatus = [this](const QString& text) {
        if (text.startsWith("Item: "))
            exec("ALTER TABLE tblEst RENAME COLUMN EstName TO OutletName");  // the outlet list cannot be read
    };
    EXPECT_EQ(distribute().end, WeightRunEnd::Failed);
    ASSERT_EQ(screens.errors.size(), 1);
    EXPECT_EQ(screens.errors[0].source(), "RedistributeItemWeights, modItemWeight");
    EXPECT_EQ(count("tblProdWeight"), 1);
    EXPECT_EQ(count("tblProdWeight", "[Date] = ? AND Weight = 7", {QDate(2002, 6, 1)}), 1);
}

TEST_P(DistributionTest, AWeightDateThatIsNoDateTouchesNoTable) {
    addArea("AR01");
    outlet(1, {"11.01.11.1_01", "11.01.11.1_01a"});
    addProdWeight(1, "11.01.11.1_01a", QDate(2002, 6, 1), 7, 1);
    addItem("11.01.11.1", "AR01", 6, 1);
    settings.preset("DefaultWeightDate", "June 2002");
    EXPECT_EQ(distribute().end, WeightRunEnd::Refused);
    EXPECT_EQ(screens.messages,
              QStringList{"The default weight date \"June 2002\" is not a date. Nothing has been changed."});
    EXPECT_EQ(count("tblProdWeight"), 1);
}

TEST_P(DistributionTest, AWindowClosedWithoutADateStopsQuietly) {
    addArea("AR01");
    outlet(1, {"11.01.11.1_01", "11.01.11.1_01a"});
    addItem("11.01.11.1", "AR01", 6, 1);
    settings.preset("DefaultWeightDate", "");
    EXPECT_EQ(distribute().end, WeightRunEnd::NothingToDo);
    EXPECT_EQ(weightDate.opened, 1);
    EXPECT_TRUE(screens.messages.isEmpty());
    EXPECT_EQ(count("tblProdWeight"), 0);
}

TEST_P(DistributionTest, NoAreaReseedsOnly) {
    outlet(1, {"11.01.11.1_01", "11.01.11.1_01a"});
    addItem("11.01.11.1", "AR01", 6, 1);
    EXPECT_EQ(distribute().end, WeightRunEnd::NothingToDo);
    EXPECT_EQ(count("tblProdWeight", "[Date] = ? AND Weight IS NULL", {Jan2000}), 2);
    EXPECT_TRUE(screens.messages.isEmpty());
    EXPECT_TRUE(screens.progressOfWork().isEmpty());
}

TEST_P(DistributionTest, AnErrorThatEndsTheRunIsReported) {
    addArea("AR01");
    outlet(1, {"11.01.11.1_01", "11.01.11.1_01a"});
    exec("DROP TABLE tblItemWeight");
    EXPECT_EQ(distribute().end, WeightRunEnd::Failed);
    ASSERT_EQ(screens.errors.size(), 1);
    EXPECT_EQ(screens.errors[0].source(), "RedistributeItemWeights, modItemWeight");
    EXPECT_TRUE(screens.messages.isEmpty());
    EXPECT_EQ(screens.statuses.last(), "Ready...");
    EXPECT_EQ(screens.progressLog.last(), "close");
}

VAD_BOTH_KINDS(DistributionTest);

}  // namespace
