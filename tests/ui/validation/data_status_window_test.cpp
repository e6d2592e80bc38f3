/*
 * Drives the data status window, which shows for each outlet how complete the prices of three
 * months are. The tests store outlets and prices, open the window by DataStatusWindow::MnuchkData,
 * and compare the grid's texts and pictures, the period boxes and the commands logged in ran.
 * Whether the menu first asks for the period depends on state outside the window:
 * setPeriodChosen(true) skips the question, and a test that expects the dialog sets up a
 * DateSetterAnswer before the call. The window is looked up again through shown after each step
 * that may close or replace it. The last test stops the read half way and checks that nothing has
 * changed.
 */
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "tests/ui/validation/validation_screen.h"
#include "ui/shared/grid_menu.h"
#include "ui/shared/stopped_report.h"
#include "ui/validation/data_status_window.h"
#include "ui/validation/status_pictures.h"
#include "ui/validation/year_picker.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

const QString P1 = QStringLiteral("11.01.11.1_01");
const QString P1a = QStringLiteral("11.01.11.1_01a");

QPixmap cellPicture(const FlexGrid* grid, int row, int col) { return grid->cellPicture(row, col); }

// Equal pictures may be separate pixmaps, so their pixels are compared as images. Two null pixmaps
// also count as equal, which is why an empty cell is tested with isNull instead.
bool samePicture(const QPixmap& a, const QPixmap& b) { return a.toImage() == b.toImage(); }

}  // namespace

// Fixes the period at June and August 2002. The previous month is the one before the current
// month, here July, and not the one before the base month.
class DataStatusWindowTest : public ValidationScreen {
protected:
    void SetUp() override {
        ValidationScreen::SetUp();
        // The base SetUp can skip or fail and still return here; the settings and the command log
        // need a fixture that was really set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        program.settings.write(QStringLiteral("DefaultBaseDate"), QStringLiteral("06/2002"));
        program.settings.write(QStringLiteral("DefaultCurrDate"), QStringLiteral("08/2002"));
        logCommand(CommandId::LoadOutlet, ran);
        logCommand(CommandId::LoadPrice, ran);
    }

    // An outlet with one product and its variety, and the variety's prices.
    void pricedOutlet(int estSN, const QString& estID, int status, const QList<std::pair<QDate, double>>& prices) {
        // The prices are stored under the variety P1a and none under the product P1, because a
        // product's own price does not count towards the status.
        addOutlet(estSN, estID, status);
        addProd(estSN, P1, true);
        addProd(estSN, P1a, false);
        for (const auto& [date, price] : prices)
            addPrice(estSN, P1a, date, price);
    }
    // Outlet 1 (status 5): base month ready, current month partially, previous not.
    // Outlet 2 (status 7): only the previous month, ready.
    void twoOutlets() {
        pricedOutlet(1, QStringLiteral("O-1"), 5,
                     {{QDate(2002, 6, 3), 12.5}, {QDate(2002, 8, 1), 4.0}, {QDate(2002, 8, 20), 0.0}});
        pricedOutlet(2, QStringLiteral("O-2"), 7, {{QDate(2002, 7, 9), 3.0}});
    }

    // Gives the first visible window or null. Windows already closed but not yet destroyed are
    // passed over.
    DataStatusWindow* shown() {
        for (DataStatusWindow* w : ChildWindow::openInstances<DataStatusWindow>())
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Needs a visible window, so the tests check shown first. The pointer belongs to that window
    // and should be fetched again after a step that may replace it.
    FlexGrid* grid() { return child<FlexGrid>(shown(), "flex"); }
    // The cell button showing; one taken from another cell goes with the event loop.
    QToolButton* cellButton() {
        flushClosed();
        // findChild gives null when no cell carries a button, and a test below relies on that for
        // the later columns.
        return shown()->findChild<QToolButton*>(QStringLiteral("cellButton"));
    }
};

TEST_P(DataStatusWindowTest, TheMenuAsksForThePeriodAndShowsEveryOutletsMonths) {
    twoOutlets();
    // Must exist before the menu is called, because the period dialog is answered while MnuchkData
    // is still running.
    DateSetterAnswer setter;
    DataStatusWindow::MnuchkData(ctx, *frame);
    EXPECT_EQ(setter.shown, 1);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->windowTitle(), QStringLiteral("Data Status"));
    EXPECT_EQ(child<QLineEdit>(shown(), "txtBdate")->text(), QStringLiteral("06/2002"));
    EXPECT_EQ(child<QLineEdit>(shown(), "txtCdate")->text(), QStringLiteral("08/2002"));
    FlexGrid* g = grid();
    ASSERT_EQ(g->rows(), 3);
    const QStringList headers = {"Outlet ID",   "Status",  "Area",    "District",
                                 "Outlet Name", "06/2002", "08/2002", "07/2002"};
    // The months come in the order base, current, previous, so the last heading is 07/2002
    // although it lies between the other two.
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(g->text(0, c), headers[c]) << c;
    // Column 8 follows the eight headed columns and is hidden; the outlet's serial number is
    // nevertheless read from its row below.
    EXPECT_TRUE(g->isColumnHidden(8));
    EXPECT_EQ(g->text(1, DataStatusCol::OutletID), QStringLiteral("O-1"));
    EXPECT_EQ(g->text(1, DataStatusCol::Area), QStringLiteral("A"));
    EXPECT_EQ(g->text(1, DataStatusCol::District), QStringLiteral("D1"));
    EXPECT_EQ(g->text(1, DataStatusCol::OutletName), QStringLiteral("Outlet O-1"));
    EXPECT_EQ(g->text(1, DataStatusCol::EstSN), QStringLiteral("1"));
    // Base ready, current partially ready (a 0 beside a positive price), previous not.
    EXPECT_TRUE(samePicture(cellPicture(g, 1, DataStatusCol::BaseMonth), StatusPictures::monthStatus(1)));
    EXPECT_TRUE(samePicture(cellPicture(g, 1, DataStatusCol::CurrentMonth), StatusPictures::monthStatus(2)));
    EXPECT_TRUE(samePicture(cellPicture(g, 1, DataStatusCol::PreviousMonth), StatusPictures::monthStatus(0)));
    EXPECT_TRUE(samePicture(cellPicture(g, 2, DataStatusCol::BaseMonth), StatusPictures::monthStatus(0)));
    EXPECT_TRUE(samePicture(cellPicture(g, 2, DataStatusCol::PreviousMonth), StatusPictures::monthStatus(1)));
    // A month's state is shown by its picture alone, so the three cells must hold no text.
    for (int c = 5; c <= 7; ++c)
        EXPECT_TRUE(g->text(1, c).isEmpty());
    // Status 5 has its picture, status 7 none, and neither shows a number.
    EXPECT_TRUE(samePicture(cellPicture(g, 1, DataStatusCol::Status), StatusPictures::outletStatus(5)));
    EXPECT_TRUE(cellPicture(g, 2, DataStatusCol::Status).isNull());
    EXPECT_TRUE(g->text(2, DataStatusCol::Status).isEmpty());
    // Row 1 has the grey of the alternate rows; row 2 has no colour of its own, so the colour read
    // back is invalid.
    EXPECT_EQ(g->cellBackColor(1, DataStatusCol::PreviousMonth), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_FALSE(g->cellBackColor(2, DataStatusCol::PreviousMonth).isValid());
    EXPECT_EQ(g->cellForeColor(0, DataStatusCol::BaseMonth), QColor(0, 0, 255));
    EXPECT_TRUE(program.boxes.isEmpty());
}

TEST_P(DataStatusWindowTest, CancellingTheDateSetterLeavesNoWindow) {
    twoOutlets();
    DateSetterAnswer setter;
    setter.ok = false;
    DataStatusWindow::MnuchkData(ctx, *frame);
    EXPECT_EQ(setter.shown, 1);
    EXPECT_EQ(shown(), nullptr);
    // The cancelled question must end the command before the host records a wait of this kind.
    EXPECT_TRUE(host.progressLessWaits().isEmpty());
}

TEST_P(DataStatusWindowTest, CellButtonsOpenThePricesOrTheOutletOfTheRowUnderTheMouse) {
    twoOutlets();
    DataStatusWindow::setPeriodChosen(true);
    DataStatusWindow::MnuchkData(ctx, *frame);
    ASSERT_NE(shown(), nullptr);
    FlexGrid* g = grid();
    // Moving the mouse is enough to make the row current, and the whole row is selected: the check
    // reads the previous month's cell although the mouse is over the name.
    hoverCell(g, 2, DataStatusCol::OutletName);
    EXPECT_EQ(g->currentRow(), 2);
    EXPECT_TRUE(g->selectionModel()->isSelected(g->model()->index(2, DataStatusCol::PreviousMonth)));
    EXPECT_FALSE(g->selectionModel()->isSelected(g->model()->index(1, DataStatusCol::OutletID)));
    hoverCell(g, 0, DataStatusCol::OutletName);  // over the heading the selection stays
    EXPECT_EQ(g->currentRow(), 2);

    clickCell(g, 2, DataStatusCol::OutletName);
    EXPECT_EQ(cellButton(), nullptr);  // no button beyond the third column
    // The first column leads to the prices and the next two to the outlet itself, which gives one
    // LoadPrice and two LoadEst entries for row 1.
    for (int col : {DataStatusCol::OutletID, DataStatusCol::Status, DataStatusCol::Area}) {
        // The mouse is moved over the cell first, because the command takes the outlet of the row
        // under the mouse.
        hoverCell(g, 1, col);
        clickCell(g, 1, col);
        ASSERT_NE(cellButton(), nullptr) << col;
        clickWithMouse(cellButton());
    }
    hoverCell(g, 2, DataStatusCol::OutletID);
    clickCell(g, 2, DataStatusCol::OutletID);
    clickWithMouse(cellButton());
    const QStringList expected = {QStringLiteral("modZORVMain.LoadPrice: 1|Outlet O-1|"),
                                  QStringLiteral("modZORVMain.LoadEst: 1"), QStringLiteral("modZORVMain.LoadEst: 1"),
                                  QStringLiteral("modZORVMain.LoadPrice: 2|Outlet O-2|")};
    EXPECT_EQ(ran, expected);
    const NoteTarget note = shown()->noteTarget(1);
    // The mouse was last over row 2, so the note goes to O-2, although most of the commands before
    // were for O-1.
    EXPECT_EQ(note.outletSN, QStringLiteral("2"));
    EXPECT_EQ(note.outletID, QStringLiteral("O-2"));
}

TEST_P(DataStatusWindowTest, TheGridMenuActsOnTheRowUnderTheMouse) {
    twoOutlets();
    DataStatusWindow::setPeriodChosen(true);
    DataStatusWindow::MnuchkData(ctx, *frame);
    ASSERT_NE(shown(), nullptr);
    hoverCell(grid(), 2, DataStatusCol::District);
    // Row 2 was only hovered over, never clicked, and still decides which outlet is opened.
    GridMenu::mnuEditEst_Click(shown());
    GridMenu::mnuRefresh1_Click(shown());  // does nothing here
    EXPECT_EQ(ran, QStringList{QStringLiteral("modZORVMain.LoadEst: 2")});
    EXPECT_TRUE(program.boxes.isEmpty());
}

TEST_P(DataStatusWindowTest, ARowWithoutAnOutletOpensNothing) {
    pricedOutlet(1, QStringLiteral("O-1"), 5, {{QDate(2002, 6, 3), 12.5}});
    // Removes the outlet's ID after its prices are stored, so the row stays in the list with
    // nothing to identify it.
    exec(QStringLiteral("UPDATE tblEst SET EstID = NULL"));
    DataStatusWindow::setPeriodChosen(true);
    DataStatusWindow::MnuchkData(ctx, *frame);
    ASSERT_NE(shown(), nullptr);
    FlexGrid* g = grid();
    ASSERT_EQ(g->rows(), 2);
    EXPECT_TRUE(g->text(1, DataStatusCol::OutletID).isEmpty());
    // June has the same price of 12.5 that makes the base month ready in the first test, yet
    // without an outlet ID the month shows as not ready.
    EXPECT_TRUE(samePicture(cellPicture(g, 1, DataStatusCol::BaseMonth), StatusPictures::monthStatus(0)));
    for (int col : {DataStatusCol::OutletID, DataStatusCol::Status}) {
        hoverCell(g, 1, col);
        clickCell(g, 1, col);
        // The button still appears on such a row; it is the click that must lead to no command.
        ASSERT_NE(cellButton(), nullptr);
        clickWithMouse(cellButton());
    }
    EXPECT_TRUE(ran.isEmpty());
    // A row without an outlet gives the notes an empty serial number.
    EXPECT_EQ(shown()->noteTarget(1).outletSN, QString());
}

TEST_P(DataStatusWindowTest, RefreshAndChangeChooseThePeriodThatLaterMenusKeep) {
    twoOutlets();
    DateSetterAnswer setter;
    DataStatusWindow::MnuchkData(ctx, *frame);
    ASSERT_EQ(setter.shown, 1);
    DataStatusWindow* first = shown();
    clickButton(first, "Command1");  // Refresh: the window filled again, nothing asked
    EXPECT_EQ(setter.shown, 1);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown(), first);

    // Changes only the current month before the dialog is confirmed. With July as current, the
    // previous month becomes June, which is also the base month.
    setter.setUp = [](QWidget* dialog) { child<QDateEdit>(dialog, "DTPicker2")->setDate(QDate(2002, 7, 1)); };
    clickButton(shown(), "cmdChange");
    EXPECT_EQ(setter.shown, 2);
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(child<QLineEdit>(shown(), "txtCdate")->text(), QStringLiteral("07/2002"));
    EXPECT_EQ(grid()->text(0, DataStatusCol::PreviousMonth), QStringLiteral("06/2002"));

    // The menu now takes the stored months without asking.
    DataStatusWindow::MnuchkData(ctx, *frame);
    EXPECT_EQ(setter.shown, 2);
    EXPECT_EQ(grid()->text(0, DataStatusCol::CurrentMonth), QStringLiteral("07/2002"));
    // The visible windows are counted, because shown would return the first one and so hide a
    // second opened by the menu.
    int visible = 0;
    for (DataStatusWindow* w : ChildWindow::openInstances<DataStatusWindow>())
        visible += w->isVisible() ? 1 : 0;
    EXPECT_EQ(visible, 1);
}

// The months that Refresh chose stay until another chooser hands back its result: after
// the price comparison's year chooser, by OK or by Cancel, the menu asks again.
TEST_P(DataStatusWindowTest, AfterTheYearChooserTheMenuAsksForThePeriodAgain) {
    twoOutlets();
    for (const char* yearButton : {"cmdOK", "cmdCancel"}) {
        SCOPED_TRACE(yearButton);
        // A fresh answer in each round starts the count at 0. The second round must be asked as
        // well, although the first ended with a confirmed period: that answer alone, without
        // Refresh, is not kept after the window closes.
        DateSetterAnswer setter;
        DataStatusWindow::MnuchkData(ctx, *frame);
        ASSERT_EQ(setter.shown, 1);
        QTest::mouseClick(child<QPushButton>(shown(), "Command1"), Qt::LeftButton);  // Refresh
        DataStatusWindow::MnuchkData(ctx, *frame);
        EXPECT_EQ(setter.shown, 1);

        // Registered before pickYear, since the year chooser is modal and the call returns only
        // after one of its buttons is pressed.
        whenModal<YearPicker>([yearButton](YearPicker* picker) {
            QTest::mouseClick(child<QPushButton>(picker, QString::fromLatin1(yearButton)), Qt::LeftButton);
        });
        YearPicker::pickYear(P1a, QStringLiteral("Desc"));
        DataStatusWindow::MnuchkData(ctx, *frame);
        EXPECT_EQ(setter.shown, 2);
        ASSERT_NE(shown(), nullptr);
        // Closes the window and lets it go, so that the next round starts without one.
        QTest::mouseClick(child<QPushButton>(shown(), "cmdCancel"), Qt::LeftButton);
        flushClosed();
    }
}

TEST_P(DataStatusWindowTest, ChangeThenCancelLeavesNoWindow) {
    twoOutlets();
    DataStatusWindow::setPeriodChosen(true);
    DataStatusWindow::MnuchkData(ctx, *frame);
    ASSERT_NE(shown(), nullptr);
    DateSetterAnswer setter;
    // Set after the window is open: the first opening asks nothing, and only the question raised
    // by cmdChange is cancelled.
    setter.ok = false;
    clickButton(shown(), "cmdChange");
    EXPECT_EQ(setter.shown, 1);
    EXPECT_EQ(shown(), nullptr);
    child<QPushButton>(frame->children.last(), "cmdCancel");  // the closed window is the last made
    // The cancelled change must leave the stored current month as it was.
    EXPECT_EQ(program.settings.read(QStringLiteral("DefaultCurrDate")), QStringLiteral("08/2002"));
}

TEST_P(DataStatusWindowTest, NoVarietyPriceSaysSoAndHidesTheGrid) {
    addOutlet(1, QStringLiteral("O-1"), 5);
    addProd(1, P1, true);
    addPrice(1, P1, QDate(2002, 6, 3), 5.0);  // a product's own price does not count
    DataStatusWindow::setPeriodChosen(true);
    DataStatusWindow::MnuchkData(ctx, *frame);
    EXPECT_EQ(program.texts(), QStringList{QStringLiteral("Price data is not available! Please input price data!")});
    ASSERT_NE(shown(), nullptr);
    // The window itself stays open with its period filled in; only the frame around the grid is
    // hidden.
    EXPECT_FALSE(child<QGroupBox>(shown(), "Frame1")->isVisible());
    EXPECT_EQ(child<QLineEdit>(shown(), "txtBdate")->text(), QStringLiteral("06/2002"));
    EXPECT_TRUE(host.progressOfWork().isEmpty());
}

TEST_P(DataStatusWindowTest, AFailedLoadFromTheMenuIsReported) {
    twoOutlets();
    // Dropped after the outlets and prices are written, so that it is the load that fails. No
    // period is asked for, which leaves the error report as the only box expected.
    exec(QStringLiteral("DROP TABLE tblPrice"));
    DataStatusWindow::setPeriodChosen(true);
    DataStatusWindow::MnuchkData(ctx, *frame);
    ASSERT_EQ(program.boxes.size(), 1);
    EXPECT_TRUE(program.saw(QStringLiteral("Error Source: LoadDiveIndicator, modZORVMain")));
}

// The status is read beside the event loop; closing its progress display meanwhile
// leaves the windows as they were: a window opened for it goes, one open before keeps
// its period and rows; each time the user reads that the report stopped.
TEST_P(DataStatusWindowTest, ClosingTheProgressDisplayDuringTheReadLeavesTheWindowsAsTheyWere) {
    twoOutlets();
    // 100,000 more variety prices of 10,000 outlets.
    manyVarietyPrices(11, 10000, 10, QDate(2002, 6, 3));
    DataStatusWindow::setPeriodChosen(true);

    // Cancels at the first turn of the event loop during the read, when no window was open before.
    // The window made for this report must then be gone.
    host.cancelAtWorkYield = 1;
    DataStatusWindow::MnuchkData(ctx, *frame);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(program.boxes.isEmpty());
    EXPECT_EQ(host.messages, QStringList{ReportStoppedText(QStringLiteral("The data status report"))});
    host.messages.clear();

    // Both must be undone before the next run: -1 matches no turn, and a cancel flag left standing
    // would stop the read again.
    host.cancelAtWorkYield = -1;
    host.setCancel(false);
    DataStatusWindow::MnuchkData(ctx, *frame);
    DataStatusWindow* w = shown();
    ASSERT_NE(w, nullptr);
    const int rows = grid()->rows();
    // The two outlets from twoOutlets, the 10,000 added ones and the heading give 10,003 rows.
    EXPECT_EQ(rows, 2 + 10000 + 1);
    const QString base = child<QLineEdit>(w, "txtBdate")->text();

    // From the menu and by the window's Refresh alike.
    for (const bool byRefresh : {false, true}) {
        SCOPED_TRACE(byRefresh ? "Refresh" : "the menu");
        host.messages.clear();
        host.setCancel(false);
        // The turns are counted from 0 again, otherwise the count left by the earlier reads would
        // already be past 1 and the cancel would not come at the first turn.
        host.workYields = 0;
        host.cancelAtWorkYield = 1;
        if (byRefresh)
            QTest::mouseClick(child<QPushButton>(w, "Command1"), Qt::LeftButton);
        else
            DataStatusWindow::MnuchkData(ctx, *frame);
        // It must be the same window with the same rows and base month, so a stopped read may
        // neither replace the window nor clear it before the new data is complete.
        EXPECT_EQ(shown(), w);
        EXPECT_EQ(grid()->rows(), rows);
        EXPECT_EQ(child<QLineEdit>(w, "txtBdate")->text(), base);
        EXPECT_TRUE(program.boxes.isEmpty());
        EXPECT_EQ(host.messages, QStringList{ReportStoppedText(QStringLiteral("The data status report"))});
    }
}

// Instantiates the suite; the TEST_P bodies above do not run without it.
VAD_BOTH_KINDS(DataStatusWindowTest);
