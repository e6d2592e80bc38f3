/*
 * Drives the data check window against a small database that the tests fill through the fixture. A
 * test adds outlets, items and weights, calls DataCheckWindow::CheckData, and then reads the
 * caption, the grid cells and the recorded message boxes to see what the check found. The window
 * is looked up through shown, which gives null once no window is visible, so the same call proves
 * both opening and closing. Commands started by a double click are logged as text in ran and
 * compared there. Data must be written before the check runs, because a change made later shows
 * only after another check.
 */
#include "engine/validation/data_check.h"
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "tests/support/screen/screen_host.h"
#include "tests/ui/validation/validation_screen.h"
#include "ui/shared/grid_menu.h"
#include "ui/shared/progress_window.h"
#include "ui/shared/stopped_report.h"
#include "ui/validation/data_check_window.h"

#include <QGroupBox>
#include <QPushButton>
#include <QTest>

namespace {

const QDate Jan2000(2000, 1, 1);
const QString P1 = QStringLiteral("11.01.11.1_01");
const QString P1a = QStringLiteral("11.01.11.1_01a");

}  // namespace

// The helpers store everything under one date and with weights that pass, so an error counted by a
// test comes from the values that test chose to spoil.
class DataCheckWindowTest : public ValidationScreen {
protected:
    void SetUp() override {
        ValidationScreen::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so without
        // this test the lines below would go on with a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // This is the same day as Jan2000, under which outlet and item store their weights. The
        // text reads alike with day or month first.
        program.settings.write(QStringLiteral("DefaultWeightDate"), QStringLiteral("1/1/2000"));
        logCommand(CommandId::LoadOutlet, ran);
        logCommand(CommandId::LoadProduct, ran);
    }

    // The weights are passed on unchanged, so a test can provoke the outlet weight error by giving
    // 0.0 here, as twoFailures does for outlet 1.
    void outlet(int estSN, const QString& estID, const QVariant& weight, const QVariant& adjusted) {
        addOutlet(estSN, estID, 5);
        addEstWeight(estSN, Jan2000, weight, adjusted);
    }
    // isProd tells a product from a variety; both get the same weights, which raise no error of
    // their own in these tests.
    void item(int estSN, const QString& code, bool isProd) {
        addProd(estSN, code, isProd);
        addProdWeight(estSN, code, Jan2000, 8.0, 1.0);
    }
    // Outlet 1 fails the outlet weight rule; outlet 2's variety is of another product.
    void twoFailures() {
        outlet(1, QStringLiteral("O-1"), 0.0, 10.0);
        item(1, P1, true);
        item(1, P1a, false);
        outlet(2, QStringLiteral("O-2"), 10.0, 10.0);
        item(2, P1, true);
        item(2, QStringLiteral("11.01.11.2_01a"), false);
    }

    DataCheckWindow* shown() {
        // A closed window can still be among the open instances, hence the test for visibility.
        for (DataCheckWindow* w : ChildWindow::openInstances<DataCheckWindow>())
            if (w->isVisible())
                return w;
        return nullptr;
    }
};

TEST_P(DataCheckWindowTest, ListsTheErrorsWithCaptionColoursAndTheHiddenSerialNumber) {
    twoFailures();
    DataCheckWindow::CheckData(ctx, *frame);
    DataCheckWindow* window = shown();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Data Diagnosis and Data Check"));
    EXPECT_EQ(child<QGroupBox>(window, "Frame1")->title(), QStringLiteral("Check Data Error: Found Total 2 Errors."));
    auto* grid = child<FlexGrid>(window, "flex");
    // One heading row and one row for each of the two failures.
    ASSERT_EQ(grid->rows(), 3);
    EXPECT_EQ(grid->text(0, DataCheckCol::OutletID), QStringLiteral("Outlet ID"));
    EXPECT_EQ(grid->text(0, DataCheckCol::Remedy), QStringLiteral("Remedy"));
    // Column 5 is out of the user's sight, yet the serial number of a row can still be read
    // through the grid, as the EstSN check below does.
    EXPECT_TRUE(grid->isColumnHidden(5));
    // Pass 1 before pass 3, whatever the outlet.
    EXPECT_EQ(grid->text(1, DataCheckCol::OutletID), QStringLiteral("O-2"));
    EXPECT_EQ(grid->text(1, DataCheckCol::OutletName), QStringLiteral("Outlet O-2"));
    EXPECT_EQ(grid->text(1, DataCheckCol::Code), QStringLiteral("11.01.11.2_01a"));
    EXPECT_EQ(grid->text(1, DataCheckCol::ErrorType), QStringLiteral("Variety does not belong to Product!"));
    EXPECT_EQ(grid->text(1, DataCheckCol::EstSN), QStringLiteral("2"));
    EXPECT_EQ(grid->text(2, DataCheckCol::OutletID), QStringLiteral("O-1"));
    EXPECT_EQ(grid->text(2, DataCheckCol::ErrorType), QStringLiteral("Missing Outlet Weight! "));
    EXPECT_EQ(grid->text(2, DataCheckCol::Remedy), QStringLiteral("Invoke Globle Distribution of Item Weights"));
    EXPECT_EQ(grid->cellForeColor(0, DataCheckCol::Code), QColor(0, 0, 255));
    EXPECT_TRUE(grid->cellFont(0, DataCheckCol::Code).bold());
    // Rows are shaded in turn: row 1 has its own grey, and row 2 has no colour set, which reads
    // back as an invalid QColor.
    EXPECT_EQ(grid->cellBackColor(1, DataCheckCol::ErrorType), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_FALSE(grid->cellBackColor(2, DataCheckCol::ErrorType).isValid());
    EXPECT_EQ(grid->cellForeColor(2, DataCheckCol::OutletName), QColor(255, 0, 0));
    // Only the headings are bold, though the frame around the grid is.
    EXPECT_TRUE(child<QGroupBox>(window, "Frame1")->font().bold());
    EXPECT_FALSE(grid->font().bold());
    for (int r = 1; r < grid->rows(); ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_FALSE(grid->cellFont(r, c).bold()) << r << "," << c;
    EXPECT_FALSE(grid->editTriggers() & QAbstractItemView::DoubleClicked);
    EXPECT_TRUE(program.boxes.isEmpty());
}

TEST_P(DataCheckWindowTest, OneFailureKeepsThePluralCaption) {
    outlet(1, QStringLiteral("O-1"), 10.0, 10.0);
    item(1, QStringLiteral("11.01.11.1_0"), true);  // not 13 characters, and not in the classification
    // Runs before outlet 2 gets its product, so only outlet 1's item loses its IsProd value. That
    // item must add no error, or the total below would be 2.
    exec(QStringLiteral("UPDATE tblProd SET IsProd = NULL"));
    // An ID of blanks alone counts as missing; this is the single error expected.
    outlet(2, QStringLiteral("  "), 10.0, 10.0);
    item(2, P1, true);
    DataCheckWindow::CheckData(ctx, *frame);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(child<QGroupBox>(shown(), "Frame1")->title(), QStringLiteral("Check Data Error: Found Total 1 Errors."));
    EXPECT_EQ(child<FlexGrid>(shown(), "flex")->text(1, DataCheckCol::ErrorType),
              QStringLiteral("Outlet ID is missing! "));
}

TEST_P(DataCheckWindowTest, NothingToCheckSaysSoWithoutProgressAndClosesTheWindow) {
    DataCheckWindow::CheckData(ctx, *frame);
    EXPECT_EQ(program.texts(), QStringList{noDataErrorMessage()});
    // With an empty database the check ends before any progress is shown to the user.
    EXPECT_TRUE(host.progressOfWork().isEmpty());
    EXPECT_EQ(shown(), nullptr);

    // An open window is closed the same way once its errors are mended.
    twoFailures();
    DataCheckWindow::CheckData(ctx, *frame);
    ASSERT_NE(shown(), nullptr);
    // Without product weights there is nothing left to check, so this run takes the same path as
    // the empty database and gives the message a second time.
    exec(QStringLiteral("DELETE FROM tblProdWeight"));
    DataCheckWindow::CheckData(ctx, *frame);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(program.count(noDataErrorMessage()), 2);
}

TEST_P(DataCheckWindowTest, DoubleClickOpensTheOutletWindowOnOutletRulesAndTheProductsOnOthers) {
    twoFailures();
    DataCheckWindow::CheckData(ctx, *frame);
    auto* grid = child<FlexGrid>(shown(), "flex");
    // Row 1 holds the variety error of outlet 2 and row 2 the weight error of outlet 1, so the two
    // clicks take the two different commands, and the order in ran follows the clicks.
    doubleClickCell(grid, 1, DataCheckCol::ErrorType);
    doubleClickCell(grid, 2, DataCheckCol::OutletName);
    doubleClickCell(grid, 0, DataCheckCol::OutletName);  // the heading opens nothing
    const QStringList expected = {QStringLiteral("modZORVMain.LoadProduct: 2|Outlet O-2|O-2|"),
                                  QStringLiteral("modZORVMain.LoadEst: 1")};
    EXPECT_EQ(ran, expected);
}

TEST_P(DataCheckWindowTest, EditNotesTakesTheOutletOfTheSelectedRow) {
    twoFailures();
    DataCheckWindow::CheckData(ctx, *frame);
    auto* grid = child<FlexGrid>(shown(), "flex");
    // The click makes row 2 the selected one. It belongs to O-1, because the variety error of O-2
    // is listed first.
    clickCell(grid, 2, DataCheckCol::Code);
    const NoteTarget target = shown()->noteTarget(1);
    EXPECT_EQ(target.outletSN, QStringLiteral("1"));
    EXPECT_EQ(target.outletID, QStringLiteral("O-1"));
}

TEST_P(DataCheckWindowTest, RefreshChecksAgainInANewWindowAndCancelClosesIt) {
    twoFailures();
    DataCheckWindow::CheckData(ctx, *frame);
    DataCheckWindow* first = shown();
    // Mends outlet 1's weight of 0; outlet 2 already had 10, so its variety error is the one that
    // remains.
    exec(QStringLiteral("UPDATE tblEstWeight SET EstWeight = 10"));
    clickButton(first, "cmdRefresh");
    DataCheckWindow* second = shown();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // The first window is closed but must still exist as an object here, since the test goes on to
    // ask it for its state.
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(child<QGroupBox>(second, "Frame1")->title(), QStringLiteral("Check Data Error: Found Total 1 Errors."));
    clickButton(second, "Command1");
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(program.boxes.isEmpty());
}

TEST_P(DataCheckWindowTest, TheGridMenusRefreshChecksAgainInTheOpenWindow) {
    twoFailures();
    DataCheckWindow::CheckData(ctx, *frame);
    DataCheckWindow* window = shown();
    exec(QStringLiteral("UPDATE tblEstWeight SET EstWeight = 10"));
    GridMenu::mnuRefresh1_Click(window);
    // Unlike the cmdRefresh button, the menu entry fills the window that is already open, so the
    // pointer must stay the same while the total falls from 2 to 1.
    EXPECT_EQ(shown(), window);
    EXPECT_EQ(child<QGroupBox>(window, "Frame1")->title(), QStringLiteral("Check Data Error: Found Total 1 Errors."));
    EXPECT_TRUE(program.boxes.isEmpty());
}

TEST_P(DataCheckWindowTest, AFailedRefreshIsReportedAndLoadsNothing) {
    twoFailures();
    DataCheckWindow::CheckData(ctx, *frame);
    // Spoilt only after the first check, so that the window opens normally and the failure arises
    // in the refresh, which reads the setting again.
    program.settings.write(QStringLiteral("DefaultWeightDate"), QStringLiteral("no date"));
    clickButton(shown(), "cmdRefresh");
    EXPECT_EQ(shown(), nullptr);
    ASSERT_EQ(program.boxes.size(), 1);
    EXPECT_TRUE(program.saw(QStringLiteral("Error Source: cmdRefresh_Click, frmDataChecker")));
}

// The data set is read beside the event loop. Escape in the progress window during the
// read stops the check: it says so, opens no window and leaves an open one as it was.
TEST_P(DataCheckWindowTest, EscapeInTheProgressWindowDuringTheReadStopsTheCheck) {
    twoFailures();
    ScreenHost screens;
    // The context points to a host local to this test, whose onYield lets the test act while the
    // check waits for its data.
    ctx.host = &screens;
    int escapes = 0;
    const auto escapeInProgressWindow = [&](int) {
        if (ProgressWindow* progress = ShowingProgressWindow(QStringLiteral("Data Diagnosis and Validation"))) {
            QTest::keyClick(progress, Qt::Key_Escape);
            ++escapes;
        }
    };
    screens.onYield = escapeInProgressWindow;
    // Holding the reads of tblProd keeps the check waiting long enough for a turn of the event
    // loop to find the progress window.
    holdReads(QStringLiteral("tblProd"));
    DataCheckWindow::CheckData(ctx, *frame);
    releaseReads(QStringLiteral("tblProd"));
    // Exactly one Escape means that no later turn found the progress window still standing.
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(ShowingProgressWindow(), nullptr);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(program.boxes.isEmpty());
    EXPECT_EQ(screens.messages, QStringList{ReportStoppedText(QStringLiteral("The data check"))});
    screens.messages.clear();

    // Without the hook this check runs to its end and gives the open window that the second half
    // needs.
    screens.onYield = nullptr;
    DataCheckWindow::CheckData(ctx, *frame);
    DataCheckWindow* window = shown();
    ASSERT_NE(window, nullptr);
    exec(QStringLiteral("UPDATE tblEstWeight SET EstWeight = 10"));  // one error fewer, were it checked
    // Counted afresh, so that the 1 expected below belongs to the refresh alone.
    escapes = 0;
    screens.onYield = escapeInProgressWindow;
    holdReads(QStringLiteral("tblProd"));
    GridMenu::mnuRefresh1_Click(window);
    releaseReads(QStringLiteral("tblProd"));
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(shown(), window);
    EXPECT_EQ(child<QGroupBox>(window, "Frame1")->title(), QStringLiteral("Check Data Error: Found Total 2 Errors."));
    // The heading and the two old errors: the stopped refresh has not touched the rows, although
    // the data would now give one error.
    EXPECT_EQ(child<FlexGrid>(window, "flex")->rows(), 3);
    EXPECT_TRUE(program.boxes.isEmpty());
    EXPECT_EQ(screens.messages, QStringList{ReportStoppedText(QStringLiteral("The data check"))});
    screens.onYield = nullptr;
    // The local host ends with this test, so the context must go back to the fixture's own.
    ctx.host = &host;
}

// Tests written with TEST_P run only when their suite is instantiated with parameter values, so a
// new fixture needs such a line too.
VAD_BOTH_KINDS(DataCheckWindowTest);
