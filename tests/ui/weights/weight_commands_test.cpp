// The weights commands of the Utilities menu through the program's command table, on
// the example register.
#include "app/command_table.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/support/screen/recording_frame.h"
#include "tests/ui/weights/weights_screen_fixture.h"

namespace {

class WeightCommandsTest : public WeightsScreen {
protected:
    void SetUp() override {
        WeightsScreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        loadExample();
        settings.preset("DefaultWeightDate", "1/1/2000");
        CommandTable::provideWindows(ctx, frame);
    }
    RecordingFrame frame;
};

TEST_P(WeightCommandsTest, DistributeThenImputeFromTheMenu) {
    exec("UPDATE tblProdWeight SET Weight = NULL, Share = NULL");
    Commands::run(CommandId::RedistributeItemWeights);
    EXPECT_EQ(screens.messages.last(), "Item Weights by Area have been successfully redistributed!");
    EXPECT_GT(count("tblProdWeight", "Weight > 0"), 0);
    // Outlet weights are the sums of their products.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblEstWeight ew WHERE ABS(ew.EstWeight - (SELECT SUM(w.Weight) "
                     "FROM tblProdWeight w JOIN tblProd p ON p.EstSN = w.EstSN AND p.[Code] = w.[Code] "
                     "WHERE w.EstSN = ew.EstSN AND p.IsProd = TRUE)) > 1e-9")
                  .toInt(),
              0);
    screens.messages.clear();
    Commands::run(CommandId::GlobalImputeWeights);
    EXPECT_EQ(screens.messages, QStringList{"Global calculation is successful! "});
    EXPECT_TRUE(program.texts().isEmpty());
}

// An error that ends the outlet imputation is reported, and the product imputation that
// follows does not claim success.
TEST_P(WeightCommandsTest, AFailedOutletImputationIsReportedAndNotCalledASuccess) {
    failOn("tblEstWeight", "UPDATE");
    Commands::run(CommandId::GlobalImputeWeights);
    ASSERT_GE(screens.messages.size(), 2);
    EXPECT_EQ(std::count(screens.messages.begin(), screens.messages.end(), "Global calculation is successful! "), 0);
}

VAD_BOTH_KINDS(WeightCommandsTest);

}  // namespace
