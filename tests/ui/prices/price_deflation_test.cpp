/*
 * Checks how a price for the base period is estimated by deflating a later observation with an
 * index from the time-series report. In the price history editor, cmdEstimate_Click() checks the
 * selected row, asks the user, adds a row for the base period and opens the report in deflator
 * mode. Picking an index there computes price * 100 / index and hands the result to the editor
 * that asked, where it stays in the grid until Save. The fixture provides the command that opens
 * the report and writes months and indexes straight into its grid, so each expected price can be
 * worked out by hand.
 */
#include "tests/support/screen/grid_mouse.h"
#include "tests/ui/prices/price_history_screen.h"
#include "ui/compile/time_series_report_window.h"
#include "ui/prices/price_marks.h"
#include "ui/shared/grid_menus.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace {

const QString SelectPrice = QStringLiteral("Please select a price of which you want to daflate");

// A series observed at 100 in February and 120 in March 2004, and the time-series report
// as the program opens it.
class PriceDeflationTest : public PriceHistoryScreen {
protected:
    static inline const QString Deflated = QStringLiteral("11.1_01f");

    void arrange() override {
        PriceHistoryScreen::arrange();
        addProd(1, Deflated, 0, 3);
        addPrice(1, Deflated, QDate(2004, 2, 1), 100);
        addPrice(1, Deflated, QDate(2004, 3, 1), 120);
    }
    void SetUp() override {
        PriceHistoryScreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // June 2002 lies before both observations of the series, as the estimate requires; a first
        // observation on or before the base date is refused.
        program.settings.preset(QStringLiteral("DefaultBaseDate"), QStringLiteral("6/2002"));
        // The editor reaches the report through this command. As report is set nowhere else, a
        // null report in a test means that the estimate stopped before opening one.
        Commands::provide(CommandId::TimeSeriesReport, [this] { report = TimeSeriesReportWindow::open(ctx, *frame); });
    }

    // Asks for the estimate from a row, answering the question with OK.
    void estimate(PriceHistoryWindow* window, int row) {
        selectRows(window, {row});
        // The answer has to be waiting before the call, since the question is asked inside
        // cmdEstimate_Click().
        program.answers = {QMessageBox::Ok};
        window->cmdEstimate_Click();
    }
    // The report shows one line with these months and values; the line is current.
    void showReport(const QStringList& months, const QVariantList& values) {
        FlexGrid& flex = report->flex();
        // One heading row and one line. Column 0 holds the code, so there is one column more than
        // there are months, and the month at index c goes into column c + 1.
        flex.setRows(2);
        flex.setCols(int(months.size()) + 1);
        flex.setValue(0, 0, QStringLiteral("Code"));
        flex.setValue(1, 0, QStringLiteral("11.1"));
        for (int c = 0; c < months.size(); ++c) {
            flex.setValue(0, c + 1, months[c]);
            flex.setValue(1, c + 1, values[c]);
        }
        flex.setCurrentCell(1, 1);
    }
    // The item runs once the menu is done with its click.
    void pick() {
        child<QAction>(report.data(), "mnuSelDeflator")->trigger();
        // Without this the item's work would still be queued when the test goes on to its checks.
        QCoreApplication::processEvents();
    }

    // Turns null when the window is deleted, so a deleted report counts as none.
    QPointer<TimeSeriesReportWindow> report;
};

TEST_P(PriceDeflationTest, TheIndexOfTheObservationsMonthDeflatesItsPrice) {
    // The March price is 120, so an index of 150 gives 120 * 100 / 150 = 80, and an index of 100
    // gives 120 back. February's 140 would give about 85.71, so the results also show that the
    // index of the observation's own month is taken.
    for (const auto& [index, expected] : {std::pair{150.0, 80.0}, std::pair{100.0, 120.0}}) {
        program.clear();
        PriceHistoryWindow* window = history(Deflated);
        estimate(window, 7);
        EXPECT_EQ(program.texts(),
                  QStringList({"You are about to deflate using " + day(2004, 3, 1) +
                               " price, and a value of 120 for estimating price of base period of 6/2002\n"
                               "Please select a index from next screen that will be used as a deflator in "
                               "estamation of base price. \nDo you want to continue?"}));
        EXPECT_EQ(program.boxes[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
        FlexGrid& g = fg(window);
        // The base row goes in at row 6, in front of the observations, which move down by one and
        // are renumbered. It is there, and counts as an unsaved change, before an index has been
        // picked.
        EXPECT_EQ(column(window, PriceHistoryCol::Date), QStringList({"6/2002", day(2004, 2, 1), day(2004, 3, 1)}));
        EXPECT_EQ(column(window, PriceHistoryCol::Obs), QStringList({"1", "2", "3"}));
        EXPECT_TRUE(g.cellFont(6, PriceHistoryCol::Price).bold());
        EXPECT_TRUE(window->hasUnsavedChanges());
        ASSERT_TRUE(report);
        // 9 is the deflator mode, in which the report carries the date and price of the
        // observation; a successful pick sets the state back to 0.
        EXPECT_EQ(report->FormState, 9);
        EXPECT_EQ(report->sDate, day(2004, 3, 1));
        EXPECT_EQ(report->dValue, 120);

        EXPECT_TRUE(report->isVisible());
        showReport({"02/2004", "03/2004"}, {140.0, index});
        pick();
        EXPECT_FALSE(report->isVisible());
        EXPECT_EQ(report->FormState, 0);
        EXPECT_DOUBLE_EQ(g.value(6, PriceHistoryCol::Price).toDouble(), expected);
        for (int c : {2, 3}) {
            EXPECT_EQ(g.cellForeColor(6, c), kImputedColor);
            EXPECT_TRUE(g.cellFont(6, c).bold());
            EXPECT_EQ(g.cellBackColor(6, c), kEditedColor);
        }
        // Nothing stored until Save, which stores it imputed.
        EXPECT_TRUE(stored(Deflated, QDate(2002, 6, 1)).isEmpty());
        ASSERT_TRUE(window->cmdSave_Click());
        EXPECT_EQ(stored(Deflated, QDate(2002, 6, 1)), QVariantList({expected, "Imputed"}));
        // Removes the base price just saved, so the second pass starts from the same two
        // observations.
        exec(QStringLiteral("DELETE FROM tblPrice WHERE [Date] = ?"), {QDate(2002, 6, 1)});
        delete report.data();  // the next estimate opens a new report
    }
}

TEST_P(PriceDeflationTest, EachCheckRefusesWithItsMessage) {
    // The first observation (row 6), also through the menu's "Deflate Price".
    PriceHistoryWindow* window = history(Deflated);
    selectRows(window, {6});
    GridMenus::item(child<QMenu>(window, GridMenus::InsertPrice), QStringLiteral("mnuDeflate"))->trigger();
    // The menu item's work is queued, so events have to run before its message can be read.
    QCoreApplication::processEvents();
    EXPECT_EQ(program.texts(), QStringList({SelectPrice}));

    // A base month on the first observation's day is refused; one before it is not.
    program.clear();
    // This series starts on 1 June 2002 and the base month counts from its first day, so the two
    // dates are equal.
    PriceHistoryWindow* variety = history(Variety1);
    selectRows(variety, {7});
    variety->cmdEstimate_Click();
    EXPECT_EQ(program.texts(), QStringList({"First Observation date: 1 Jun 2002"
                                            " is earlier (or same as) than base date: 1 Jun 2002"
                                            ".\nThe estimation cannot proceed. You have to delete the earlier "
                                            "observations."}));

    // "n.a." in the chosen row.
    program.clear();
    PriceHistoryWindow* mid = history(Mid);
    // The text is typed but not saved, so the refusal has to come from what the grid shows, not
    // from the stored price.
    TypeIntoCell(fg(mid), 7, 3, QStringLiteral("n.a."));
    selectRows(mid, {7});
    mid->cmdEstimate_Click();
    EXPECT_EQ(program.texts(), QStringList({"Price to be deflated at " + day(2002, 7, 1) + " is not available."}));

    // A price of 0; no base period.
    program.clear();
    PriceHistoryWindow* changes = history(Changes);
    program.settings.preset(QStringLiteral("DefaultBaseDate"), QStringLiteral("6/2002"));
    selectRows(changes, {8});
    changes->cmdEstimate_Click();
    // The base period is taken away only after row 8 has been refused for its price of 0, which
    // keeps the two refusals apart.
    program.settings.preset(QStringLiteral("DefaultBaseDate"), QString());
    selectRows(changes, {7});
    changes->cmdEstimate_Click();
    EXPECT_EQ(program.texts(), QStringList({"The price of which you want to deflate should not equal to 0",
                                            "Base period is not defined. Please redefine the base period!"}));
    EXPECT_EQ(fg(changes).rows(), 13);
    EXPECT_FALSE(report);
}

TEST_P(PriceDeflationTest, AnUndatedSecondRowEndsSilentlyAndCancelChangesNothing) {
    PriceHistoryWindow* window = history(Spring);
    selectRows(window, {7});
    // The inserted row has no date yet; the estimate then stops without a message and without the
    // question.
    window->InsertPrice();
    selectRows(window, {8});
    window->cmdEstimate_Click();
    EXPECT_TRUE(program.boxes.isEmpty());

    // 15 June 2002 is after the base month June 2002: asked; Cancel leaves all as it was.
    PriceHistoryWindow* mid = history(Mid);
    selectRows(mid, {7});
    program.answers = {QMessageBox::Cancel};
    mid->cmdEstimate_Click();
    EXPECT_EQ(program.boxes.size(), 1);
    EXPECT_EQ(column(mid, PriceHistoryCol::Date), QStringList({day(2002, 6, 15), day(2002, 7, 1)}));
    EXPECT_FALSE(mid->hasUnsavedChanges());
    EXPECT_FALSE(report);
    // The same row, now answered with OK, gets its base row, so the Cancel before it left nothing
    // in the way.
    estimate(mid, 7);
    EXPECT_EQ(column(mid, PriceHistoryCol::Date), QStringList({"6/2002", day(2002, 6, 15), day(2002, 7, 1)}));
    EXPECT_TRUE(report);
}

TEST_P(PriceDeflationTest, AReportWithoutTheMonthSaysSoAndStaysInDeflatorMode) {
    PriceHistoryWindow* window = history(Deflated);
    estimate(window, 7);
    program.clear();
    // March 2004 is missing from these months, and the index of a neighbouring month is not taken
    // in its place.
    showReport({"01/2004", "02/2004"}, {90.0, 95.0});
    pick();
    EXPECT_EQ(program.texts(), QStringList({"No price index is available as a deflator for " + day(2004, 3, 1) +
                                            "\nPlease go back and re-select an obs or have the relevant index "
                                            "ready for use as a deflator."}));
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(report->FormState, 9);
    // An index of 0 does nothing either; then a good one goes through.
    showReport({"03/2004"}, {0.0});
    // No price can be worked out by dividing by 0, so the base price stays empty and the report
    // stays open for another try.
    pick();
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(fg(window).value(6, PriceHistoryCol::Price).toString(), "");
    showReport({"03/2004"}, {120.0});
    pick();
    // 120 * 100 / 120 = 100.
    EXPECT_DOUBLE_EQ(fg(window).value(6, PriceHistoryCol::Price).toDouble(), 100);
}

TEST_P(PriceDeflationTest, TheEstimateGoesToTheEditorThatAskedForIt) {
    PriceHistoryWindow* asking = history(Deflated);
    estimate(asking, 7);
    // Opening a second editor makes it the active one, so an estimate sent to the active window
    // would land in the wrong grid.
    PriceHistoryWindow* other = history(Spring);
    ASSERT_EQ(frame->activeChild(), other);
    showReport({"03/2004"}, {150.0});
    pick();
    EXPECT_DOUBLE_EQ(fg(asking).value(6, PriceHistoryCol::Price).toDouble(), 80);
    EXPECT_EQ(column(other, PriceHistoryCol::Price), QStringList({"7", "8", "9", "10"}));
}

TEST_P(PriceDeflationTest, AnEditorClosedMeanwhileGetsNothingAndTheReportStays) {
    PriceHistoryWindow* asking = history(Deflated);
    estimate(asking, 7);
    // The added base row is an unsaved change, so closing asks about it; No lets the editor close
    // without storing anything.
    program.answers = {QMessageBox::No};
    ASSERT_TRUE(closeByUser(asking));
    // With the editor deleted and not merely closed, the report must notice that the one who asked
    // is gone before it hands over a price.
    delete asking;
    program.clear();
    showReport({"03/2004"}, {150.0});
    pick();
    EXPECT_EQ(program.texts().size(), 1);
    EXPECT_TRUE(program.saw("has been closed"));
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(report->FormState, 9);
    EXPECT_TRUE(stored(Deflated, QDate(2002, 6, 1)).isEmpty());
}

// GoogleTest runs TEST_P cases only for a suite that is instantiated, so the fixture has to be
// named here; a further case in the same suite needs no line of its own.
VAD_BOTH_KINDS(PriceDeflationTest);

}  // namespace
