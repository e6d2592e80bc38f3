// Adjusted outlet weights by sample group, against values worked out by hand.
#include "engine/weights/outlet_weight_imputation.h"
#include "tests/engine/weights/weights_fixture.h"

namespace {

class OutletImputationTest : public WeightsTest {
protected:
    OutletWeightImputation imputation() const { return OutletWeightImputation(ctx); }
};

// One outlet with one weight row at the weight date.
struct Case {
    const char* area;
    QVariant group;   // invalid: Null
    QVariant status;  // invalid: Null
    QVariant weight;  // invalid: Null
    double storedAdjusted;
    double expected;
};

TEST_P(OutletImputationTest, EveryAreaByItsSampleGroups) {
    const double third = 250.0 / 3;  // (1/4 x 100 / 30) x 100
    const double mean = 160.0 / 3;   // (1/3 x 40 / 10) x 40
    // Areas interleaved in the outlet list: each area gets the same values as alone.
    const QList<Case> cases = {
        // Group 1: T 100, A 40.
        {"G1", 1, 5, 10.0, 99, 25},
        {"G3", 3, 5, 10.0, 99, third},
        {"G1", 1, 5, 30.0, 99, 75},
        {"G1", 1, 3, 60.0, 99, 0},
        // Group 3: n 4, T 100, A 30.
        {"G3", 3, 5, 20.0, 99, third},
        {"G3", 3, 2, 30.0, 99, 0},
        {"G3", 3, 2, 40.0, 99, 0},
        // All inactive, all weights 0.
        {"GI", 2, 3, 10.0, 99, 0},
        {"GI", 2, 4, 20.0, 99, 0},
        {"GZ", 4, 5, 0.0, 99, 0},
        {"GZ", 4, 5, 0.0, 99, 0},
        // No group (empty, 0, 7): the stored adjusted weight stays, the weight enters no sum.
        {"GN", QVariant(), 5, 100.0, 11, 11},
        {"GN", 0, 5, 100.0, 12, 12},
        {"GN", 7, 5, 100.0, 13, 13},
        {"GN", 1, 5, 10.0, 99, 10},
        // An empty status is not active: T 40, A 10.
        {"GS", 1, 5, 10.0, 99, 40},
        {"GS", 1, QVariant(), 30.0, 99, 0},
        // An empty weight enters no sum but counts in n: n 3, T 40, A 10.
        {"GE", 2, 5, 10.0, 99, mean},
        {"GE", 2, 5, QVariant(), 99, mean},
        {"GE", 2, 3, 30.0, 99, 0},
    };
    for (int i = 0; i < cases.size(); ++i) {
        addGroupOutlet(i + 1, cases[i].area, cases[i].group, cases[i].status);
        addEstWeight(i + 1, Jan2000, cases[i].weight, cases[i].storedAdjusted);
    }
    const WeightRunOutcome outcome = imputation().ImputeAllEstWeights(weightDate);
    EXPECT_EQ(outcome.end, WeightRunEnd::Completed);
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(QStringLiteral("outlet %1 of area %2").arg(i + 1).arg(cases[i].area).toStdString());
        EXPECT_NEAR(estWeight(i + 1, Jan2000).toDouble(), cases[i].expected, 1e-9);
    }
    EXPECT_TRUE(screens.messages.isEmpty()) << screens.messages.join("\n").toStdString();
    EXPECT_TRUE(screens.errors.isEmpty());
    EXPECT_EQ(screens.progressLessWaits().value(0), "open Impute and save weights for all Outlets");
    EXPECT_TRUE(screens.progressLog.contains("range 0..20"));
    EXPECT_TRUE(
        screens.progressLog.contains("text Impute and save weight for Outlet ID: O-20; area: GE, please wait ..."));
    EXPECT_EQ(screens.progressLog.last(), "close");
}

// Both rows of an outlet enter the sums; only its row at the weight date is written,
// with the value of the later row. A row of another date is not written.
TEST_P(OutletImputationTest, OutletWithTwoWeightRows) {
    addGroupOutlet(1, "X", 1, 5);
    addGroupOutlet(2, "X", 1, 3);
    addEstWeight(1, Jan2000, 10.0, 1.0);
    addEstWeight(1, QDate(2002, 6, 1), 30.0, 2.0);
    addEstWeight(2, Jan2000, 60.0, 3.0);
    imputation().ImputeAllEstWeights(weightDate);
    EXPECT_DOUBLE_EQ(estWeight(1, Jan2000).toDouble(), 75);  // 30 / 40 x 100
    EXPECT_DOUBLE_EQ(estWeight(1, QDate(2002, 6, 1)).toDouble(), 2);
    EXPECT_DOUBLE_EQ(estWeight(2, Jan2000).toDouble(), 0);
}

TEST_P(OutletImputationTest, OneAreaFromTheProductWindow) {
    addGroupOutlet(1, "X", 1, 5);
    addGroupOutlet(2, "X", 1, 5);
    addGroupOutlet(3, "Y", 1, 5);
    addGroupOutlet(4, "Y", 1, 3);
    addEstWeight(1, Jan2000, 10.0, 1.0);
    addEstWeight(2, Jan2000, 30.0, 1.0);
    addEstWeight(3, Jan2000, 20.0, 1.0);
    addEstWeight(4, Jan2000, 20.0, 1.0);

    imputation().ImputeEstWeight(" ", "1/1/2000", "3");
    imputation().ImputeEstWeight("20", "", "3");
    imputation().ImputeEstWeight("20", "31/31/2000", "3");
    EXPECT_EQ(screens.messages,
              QStringList({"Please input Outlet weight.", "Please input Outlet weight assign date."}));
    EXPECT_DOUBLE_EQ(estWeight(3, Jan2000).toDouble(), 1);

    EXPECT_EQ(imputation().ImputeEstWeight("20", "1/1/2000", "3").end, WeightRunEnd::Completed);
    EXPECT_DOUBLE_EQ(estWeight(3, Jan2000).toDouble(), 40);  // 20 / 20 x 40
    EXPECT_DOUBLE_EQ(estWeight(4, Jan2000).toDouble(), 0);
    EXPECT_DOUBLE_EQ(estWeight(1, Jan2000).toDouble(), 1);  // another area
    EXPECT_EQ(screens.messages.size(), 2);
    EXPECT_EQ(screens.workTurns(), 0);
}

TEST_P(OutletImputationTest, AWeightDateThatIsNoDateIsRefused) {
    addGroupOutlet(1, "X", 1, 5);
    addEstWeight(1, Jan2000, 10.0, 1.0);
    settings.preset("DefaultWeightDate", "2000-13-45");
    EXPECT_EQ(imputation().ImputeAllEstWeights(weightDate).end, WeightRunEnd::Refused);
    EXPECT_EQ(screens.messages,
              QStringList{"The default weight date \"2000-13-45\" is not a date. Nothing has been changed."});
    EXPECT_DOUBLE_EQ(estWeight(1, Jan2000).toDouble(), 1);
    EXPECT_TRUE(screens.progressLessWaits().isEmpty());
}

TEST_P(OutletImputationTest, AnEmptyWeightDateOpensTheWindowFirst) {
    addGroupOutlet(1, "X", 1, 5);
    addEstWeight(1, Jan2000, 10.0, 1.0);
    settings.preset("DefaultWeightDate", "");
    EXPECT_EQ(imputation().ImputeAllEstWeights(weightDate).end, WeightRunEnd::Refused);
    EXPECT_EQ(weightDate.opened, 1);
    EXPECT_EQ(screens.messages, QStringList{"There is no default weight date. Nothing has been changed."});

    weightDate.onOpen = [this] {
        settings.write("DefaultWeightDate", "1/1/2000");
        return true;
    };
    EXPECT_EQ(imputation().ImputeAllEstWeights(weightDate).end, WeightRunEnd::Completed);
    EXPECT_EQ(weightDate.opened, 2);
    EXPECT_DOUBLE_EQ(estWeight(1, Jan2000).toDouble(), 10);
}

TEST_P(OutletImputationTest, AnErrorThatEndsTheRunIsReported) {
    addGroupOutlet(1, "X", 1, 5);
    exec("DROP TABLE tblEstWeight");
    EXPECT_EQ(imputation().ImputeAllEstWeights(weightDate).end, WeightRunEnd::Failed);
    ASSERT_EQ(screens.errors.size(), 1);
    EXPECT_EQ(screens.errors[0].source(), "ImputeAllEstWeights, modZORVMain");
    // The weight rows are read with the outlets, before any display opens; none stays open.
    EXPECT_TRUE(screens.progressLog.isEmpty() || screens.progressLog.last() == "close")
        << screens.progressLog.join(',').toStdString();
}

// An outlet weight below 0 in a sample group would spread into the adjusted weights of
// its group: the run stops naming it, and every adjusted weight stays as it was.
TEST_P(OutletImputationTest, AnOutletWeightBelowZeroEndsTheRunAndChangesNothing) {
    addGroupOutlet(1, "X", 1, 5);
    addGroupOutlet(2, "X", 1, 3);
    addEstWeight(1, Jan2000, 10.0, 1.0);
    addEstWeight(2, Jan2000, -30.0, 1.0);
    EXPECT_EQ(imputation().ImputeAllEstWeights(weightDate).end, WeightRunEnd::Stopped);
    EXPECT_EQ(screens.messages, QStringList{"The outlet weight of outlet 2 is -30, and a weight or a share is never "
                                            "below 0. Nothing has been saved."});
    EXPECT_EQ(rowTexts("SELECT EstSN, EstWeight, EstAdjWeight FROM tblEstWeight ORDER BY EstSN"),
              (QStringList{"1|10|1", "2|-30|1"}));
}

TEST_P(OutletImputationTest, NoOutletDoesNothingAndSaysSo) {
    settings.preset("DefaultWeightDate", "");
    EXPECT_EQ(imputation().ImputeAllEstWeights(weightDate).end, WeightRunEnd::NothingToDo);
    EXPECT_EQ(weightDate.opened, 0);
    EXPECT_EQ(screens.messages,
              QStringList{"No outlet has a weight stored: there is nothing to impute, and nothing was changed."});
    EXPECT_TRUE(screens.progressLessWaits().isEmpty());
}

TEST_P(OutletImputationTest, OutletsWithoutAWeightRowDoNothingAndSaySo) {
    settings.preset("DefaultWeightDate", "");
    addGroupOutlet(1, "X", 1, 5);
    exec("DELETE FROM tblEstWeight");
    EXPECT_EQ(imputation().ImputeAllEstWeights(weightDate).end, WeightRunEnd::NothingToDo);
    EXPECT_EQ(screens.messages,
              QStringList{"No outlet has a weight stored: there is nothing to impute, and nothing was changed."});
    EXPECT_TRUE(screens.progressLessWaits().isEmpty());
}

VAD_BOTH_KINDS(OutletImputationTest);

}  // namespace
