/*
 * Drives the compilation window through its controls and checks what a user would notice: months,
 * status line, buttons, grid, workbook, message boxes and report windows, along with the rows
 * stored in the database. A test usually adjusts settings before openCompile, since loading reads
 * them, then picks options and runs a preview or a compile. Work in the middle of a run is
 * observed through the host's onYield hook, which is called while the command is still on the
 * stack and can inspect, close or cancel. Hooks capture locals by reference, so they are normally
 * cleared once the command returns. The recorded boxes, messages and reports accumulate until a
 * test clears them.
 */
#include "platform/ui/flex_grid.h"
#include "platform/ui/month_picker.h"
#include "shell/database_changes.h"
#include "tests/support/screen/month_typing.h"
#include "tests/support/workbook_reader.h"
#include "tests/ui/compile/compile_screen_fixture.h"
#include "ui/compile/compile_report_window.h"
#include "ui/compile/compile_window.h"
#include "ui/shared/excel_export.h"
#include "ui/shared/progress_window.h"
#include "ui/shared/stopped_report.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWheelEvent>

namespace {

// Pads the month to two digits, so a setting of 6/2002 is compared as 06/2002.
QString Month(QDateEdit* picker) { return picker->date().toString(QStringLiteral("MM/yyyy")); }

}  // namespace

// Adds nothing to the fixture; it gives these tests a suite name of their own to be instantiated
// under.
class CompileWindowTest : public CompileScreen {};

// Feeds loading with odd but numeric values. A method of 9 ends on optProd, 01 counts as 1 and
// ticks chkChain, and 2 does not count as ticked for chkInclImp. The writes must precede
// openCompile, because Form_Load runs inside it.
TEST_P(CompileWindowTest, LoadsTheMonthsCodesAndOptionsFromTheSettings) {
    settings.write(QStringLiteral("DefaultImpute"), QStringLiteral("1"));
    settings.write(QStringLiteral("DefaultCompile"), QStringLiteral("9"));
    settings.write(QStringLiteral("chk2Stage"), QStringLiteral("01"));
    settings.write(QStringLiteral("chkImputed"), QStringLiteral("2"));
    openCompile();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(Month(child<QDateEdit>(window, "DTPicker1")), QStringLiteral("06/2002"));
    // No setting holds the previous month: it is derived from the current one, so 8/2002 gives
    // 07/2002.
    EXPECT_EQ(Month(child<QDateEdit>(window, "DTPicker2")), QStringLiteral("07/2002"));
    EXPECT_EQ(Month(child<QDateEdit>(window, "DTPicker3")), QStringLiteral("08/2002"));
    EXPECT_TRUE(child<QRadioButton>(window, QStringLiteral("optLas"))->isChecked());  // the hidden formula 1
    EXPECT_FALSE(child<QRadioButton>(window, QStringLiteral("optLas"))->isVisible());
    EXPECT_TRUE(child<QRadioButton>(window, QStringLiteral("optProd"))->isChecked());
    EXPECT_TRUE(child<QCheckBox>(window, QStringLiteral("chkChain"))->isChecked());
    EXPECT_FALSE(child<QCheckBox>(window, QStringLiteral("chkInclImp"))->isChecked());
    EXPECT_FALSE(child<QCheckBox>(window, QStringLiteral("chkRecursive"))->isChecked());
    EXPECT_EQ(child<QComboBox>(window, "cmbWeightDate")->currentText(), QStringLiteral("01/2000"));
    EXPECT_FALSE(child<QComboBox>(window, "cmbWeightDate")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(window, QStringLiteral("cmdExcel"))->isEnabled());
    EXPECT_FALSE(child<QPushButton>(window, QStringLiteral("cmdValidate"))->isEnabled());
    EXPECT_FALSE(child<QGroupBox>(window, "Frame3")->isVisible());
    EXPECT_EQ(window->request().formula, 1);
    EXPECT_EQ(window->request().methodCode(), 4);
}

// With no weights the load stops before it applies the settings. The ticked chkRecursive shows
// this, as the fixture stores chk2Step as 0, which would have left it unticked.
TEST_P(CompileWindowTest, WithoutWeightDatesSaysSoAndKeepsTheDesignedChoices) {
    exec(QStringLiteral("DELETE FROM tblEstWeight"));
    openCompile();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("No valid data is available for compilation!"));
    EXPECT_FALSE(child<FlexGrid>(window, "fg")->isVisible());
    EXPECT_TRUE(child<QRadioButton>(window, QStringLiteral("optProd"))->isChecked());
    EXPECT_TRUE(child<QRadioButton>(window, QStringLiteral("optHybrid"))->isChecked());
    EXPECT_TRUE(child<QCheckBox>(window, QStringLiteral("chkInclImp"))->isChecked());
    EXPECT_TRUE(child<QCheckBox>(window, QStringLiteral("chkRecursive"))->isChecked());
    EXPECT_FALSE(child<QCheckBox>(window, QStringLiteral("chkChain"))->isChecked());
}

// The failed conversion must not escape Form_Load: openCompile returns normally and the error
// arrives as a single box that names the handler and the form.
TEST_P(CompileWindowTest, ASettingThatIsNoNumberIsReported) {
    settings.write(QStringLiteral("DefaultCompile"), QStringLiteral("by outlet"));
    openCompile();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("FormLoad, frmCompile1"))) << boxes[0].text.toStdString();
}

TEST_P(CompileWindowTest, KeepsThePreviousMonthOneMonthBeforeTheCurrent) {
    openCompile();
    // January is chosen to cross a year: one month before 01/2003 is 12/2002. The next step works
    // the link from the other side, where 04/2002 as previous month pulls the current one back to
    // 05/2002.
    child<QDateEdit>(window, "DTPicker3")->setDate(QDate(2003, 1, 1));
    EXPECT_EQ(Month(child<QDateEdit>(window, "DTPicker2")), QStringLiteral("12/2002"));
    child<QDateEdit>(window, "DTPicker2")->setDate(QDate(2002, 4, 1));
    EXPECT_EQ(Month(child<QDateEdit>(window, "DTPicker3")), QStringLiteral("05/2002"));
    EXPECT_EQ(Month(child<QDateEdit>(window, "DTPicker1")), QStringLiteral("06/2002"));  // the base month is free
}

TEST_P(CompileWindowTest, PreviewShowsTheChainsAndDownloadWritesThemToAWorkbook) {
    openCompile();
    child<QRadioButton>(window, QStringLiteral("optOutlet"))->setChecked(true);
    clickButton(window, "cmdOK");
    ASSERT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
    // Row 0 of the data set holds the month captions in columns 5 to 7, and the records start at
    // row 1. That is why the record count is the size less one. This is a reference to the
    // window's own data, so a later preview would change what it shows.
    const QList<QVariantList>& set = window->OutPutDataSet();
    ASSERT_GT(set.size(), 30);
    const int n = int(set.size()) - 1;
    EXPECT_EQ(set[0][5].toString(), QStringLiteral("06/2002"));
    EXPECT_EQ(set[0][6].toString(), QStringLiteral("07/2002"));
    EXPECT_EQ(set[0][7].toString(), QStringLiteral("08/2002"));
    EXPECT_EQ(child<QGroupBox>(window, "Frame3")->title(), QStringLiteral("Total %1 records loaded. ").arg(n));
    FlexGrid* fg = child<FlexGrid>(window, "fg");
    // The grid puts a line of headings above the whole data set, so data row r stands in grid row
    // r + 1. With 40 records the set has 41 rows and the grid 42, and grid row 2 is the first
    // record, the total.
    EXPECT_EQ(fg->rows(), n + 2);
    EXPECT_EQ(fg->text(0, 0), QStringLiteral("Outlet ID"));
    EXPECT_EQ(fg->text(0, 5), QStringLiteral("Base Price"));
    EXPECT_TRUE(fg->isColumnHidden(8));
    EXPECT_EQ(fg->cellBackColor(2, 0), QColor(255, 128, 128));  // the total row
    EXPECT_TRUE(child<QPushButton>(window, QStringLiteral("cmdExcel"))->isEnabled());
    // The fixture stored 6/2002 and 8/2002; the padded form shows that the preview wrote its
    // months back to the settings.
    EXPECT_EQ(settings.read(QStringLiteral("DefaultBaseDate")), QStringLiteral("06/2002"));
    EXPECT_EQ(settings.read(QStringLiteral("DefaultCurrDate")), QStringLiteral("08/2002"));

    // An imputed July price of the example register shows in red.
    int imputedRow = -1;
    // Starts past the caption row. If nothing matches, the index stays at -1, and the assertion
    // after the loop stops the test before it is used to address a row.
    for (int r = 1; r <= n; ++r)
        if (set[r][0].toString() == QLatin1String("O-0023") && set[r][2].toString() == QLatin1String("11.09.51.1_01a"))
            imputedRow = r;
    ASSERT_GT(imputedRow, 0);
    EXPECT_EQ(set[imputedRow][10].toString(), QStringLiteral("Imputed"));
    // Column 6 is the previous month's price, July here, and data column 10 carries its mark. The
    // August price in column 7 must keep the default colour, which an invalid QColor stands for,
    // so the red belongs to one cell and not to the row.
    EXPECT_EQ(fg->cellForeColor(imputedRow + 1, 6), QColor(255, 0, 0));
    EXPECT_FALSE(fg->cellForeColor(imputedRow + 1, 7).isValid());

    clickButton(window, "cmdExcel");
    ASSERT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
    EXPECT_TRUE(child<QLabel>(window, "lblOpenXLS")->isVisible());
    // Reads the saved file back instead of trusting the label, so the checks below cover what was
    // really written.
    const QJsonObject book = ReadWorkbook(gExcelFile());
    ASSERT_FALSE(book.isEmpty());
    EXPECT_EQ(book["sheets"].toArray(), QJsonArray({"VAD Data by Industry"}));
    const QJsonArray rows = book["rows"].toArray();
    // The sheet has the same layout as the grid, headings first and then the data set, so the row
    // offset of one holds here too.
    ASSERT_EQ(rows.size(), n + 2);
    EXPECT_EQ(rows[0].toArray(), QJsonArray({"Outlet", "Level", "Prod Code", "Description", "Weight t0", "Base Price",
                                             "Prev Price", "Curr Price"}));
    EXPECT_EQ(rows[1].toArray()[5].toString(), QStringLiteral("06/2002"));
    EXPECT_EQ(rows[1].toArray()[7].toString(), QStringLiteral("08/2002"));
    EXPECT_EQ(rows[imputedRow + 1].toArray()[0].toString(), QStringLiteral("O-0023"));
    EXPECT_EQ(rows[imputedRow + 1].toArray()[6].toDouble(), set[imputedRow][6].toDouble());
    // The named range leaves out the heading line but takes in the month captions. With 40 records
    // it runs from A2 to H42, the last of the sheet's 42 rows.
    EXPECT_EQ(book["names"].toObject()["Data"].toString(),
              QStringLiteral("'VAD Data by Industry'!$A$2:$H$%1").arg(n + 2));
    window->lblOpenXLS_Click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(gExcelFile()));

    // Outlier detection opens through the command registry, which holds nothing here.
    window->cmdValidate_Click();
    // No box had appeared up to this point, so the count of one belongs to this click alone.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Sorry, this feature is not available."));
}

TEST_P(CompileWindowTest, AFailedDownloadIsReportedAndOffersNoWorkbook) {
    openCompile();
    child<QRadioButton>(window, QStringLiteral("optOutlet"))->setChecked(true);
    clickButton(window, "cmdOK");
    ASSERT_TRUE(boxes.isEmpty());
    // Only the download runs without the folder. The preview has to succeed first, because
    // cmdExcel is enabled by a loaded data set and a click on a disabled button would prove
    // nothing.
    withoutTempFolder([this] { clickButton(window, "cmdExcel"); });
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.last().text.contains(QStringLiteral("cmdExcel_Click, frmCompile1")))
        << boxes.last().text.toStdString();
    EXPECT_FALSE(child<QLabel>(window, "lblOpenXLS")->isVisible());
}

// Hands the window a finished outcome instead of running a compile, which isolates how the result
// is presented from how it is computed. Hiding the status frame first recreates the state of a
// window that has not previewed yet.
TEST_P(CompileWindowTest, NoDataForTheMonthsIsShownToTheUser) {
    openCompile();
    child<QRadioButton>(window, QStringLiteral("optOutlet"))->setChecked(true);
    child<QGroupBox>(window, "Frame3")->hide();  // no preview has shown the status frame
    CompilationOutcome none;
    none.noData = true;
    window->presentOutcome(none, window->request());
    EXPECT_TRUE(reports.isEmpty());
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.last().text.contains(QStringLiteral("No data is available for compilation")))
        << boxes.last().text.toStdString();
    EXPECT_EQ(child<QGroupBox>(window, "Frame3")->title(), QStringLiteral("No data is available for compilation"));
}

// Months without any price, compiled by each method, in one step and in two: the user
// hears that there is no data, and nothing is stored.
TEST_P(CompileWindowTest, MonthsWithoutPricesHaveNoDataForCompilation) {
    settings.write(QStringLiteral("DefaultBaseDate"), QStringLiteral("01/2010"));
    settings.write(QStringLiteral("DefaultCurrDate"), QStringLiteral("03/2010"));
    openCompile();
    // Taken once before the loops, so a row stored by any of the six runs would show in that run
    // and in the ones after it.
    const int storedBefore = count(QStringLiteral("tblReport"));
    const QString noData = QStringLiteral("No data is available for compilation");
    for (const char* method : {"optOutlet", "optProd", "optLoc"})
        for (const bool twoSteps : {false, true}) {
            SCOPED_TRACE(std::string(method) + (twoSteps ? ", two steps" : ", one step"));
            auto* tick = child<QCheckBox>(window, QStringLiteral("chkRecursive"));
            // A click toggles, so it is sent only when the box differs from what the run needs.
            // Loading leaves it unticked: the first run needs no click, and each of the five after
            // it needs one, as the inner loop alternates between false and true.
            if (tick->isChecked() != twoSteps)
                QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(8, tick->height() / 2));
            ASSERT_EQ(tick->isChecked(), twoSteps);
            auto* option = child<QRadioButton>(window, QString::fromLatin1(method));
            // Clicks near the left edge, on the indicator. Qt answers a radio button or check box
            // only over its indicator and text, so the centre of a wide control could miss.
            QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
            ASSERT_TRUE(option->isChecked());
            // Boxes add up across runs; without this the exact comparison of texts below would see
            // those of the run before.
            boxes.clear();
            auto* compileButton = child<QPushButton>(window, QStringLiteral("cmdCompile"));
            QTest::mouseClick(compileButton, Qt::LeftButton, {}, compileButton->rect().center());
            EXPECT_TRUE(reports.isEmpty());
            const QStringList texts = program.texts();
            // By region the builder's own box says it; the status line says no data too.
            const QStringList expected =
                QLatin1String(method) == QLatin1String("optLoc")
                    ? QStringList{QStringLiteral("Price data is not ready for the compiling period")}
                    : QStringList{noData};
            // Compares the entire list, so a second box about the same lack of data would fail as
            // well as a wrong text.
            EXPECT_EQ(texts, expected);
            EXPECT_EQ(child<QGroupBox>(window, "Frame3")->title(), noData);
            EXPECT_EQ(count(QStringLiteral("tblReport")), storedBefore);
            EXPECT_FALSE(window->isBusy());
        }
}

// The status line and the two buttons of the preview follow the last run: a compile
// leaves the preview's line (not what its builder wrote while it ran), a preview that
// fails leaves nothing to download over its empty grid.
TEST_P(CompileWindowTest, TheStatusLineAndButtonsFollowTheLastRun) {
    openCompile();
    auto clickOn = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); };
    auto* byProduct = child<QRadioButton>(window, QStringLiteral("optProd"));
    QTest::mouseClick(byProduct, Qt::LeftButton, {}, QPoint(8, byProduct->height() / 2));
    auto* status = child<QGroupBox>(window, "Frame3");
    QStringList shownWhileRunning;
    // Samples the status line at each turn of the event loop, since the texts a builder writes
    // there are gone again when the command returns.
    screenHost.onYield = [&](int) { shownWhileRunning << status->title(); };
    clickOn(child<QPushButton>(window, QStringLiteral("cmdOK")));
    ASSERT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
    const QString loaded = QStringLiteral("Total %1 records loaded. ").arg(window->OutPutDataSet().size() - 1);
    EXPECT_EQ(status->title(), loaded);
    EXPECT_TRUE(shownWhileRunning.contains(QStringLiteral("Rebuilding the array, please wait...")));

    // Emptied between the runs, so that finding the rebuilding text again proves the compile wrote
    // it too. Only then does the check of the title afterwards show that the preview's line was
    // put back.
    shownWhileRunning.clear();
    clickOn(child<QPushButton>(window, QStringLiteral("cmdCompile")));
    screenHost.onYield = nullptr;
    ASSERT_EQ(reports.size(), 1) << boxes.value(0).text.toStdString();
    EXPECT_TRUE(shownWhileRunning.contains(QStringLiteral("Rebuilding the array, please wait...")));
    EXPECT_EQ(status->title(), loaded);
    EXPECT_TRUE(child<QPushButton>(window, QStringLiteral("cmdExcel"))->isEnabled());
    EXPECT_TRUE(child<QPushButton>(window, QStringLiteral("cmdValidate"))->isEnabled());

    // A base month after the previous month: the next preview fails.
    TypeMonth(*child<QDateEdit>(window, "DTPicker1"), MonthStart::SelectAll, QStringLiteral("122002"));
    ASSERT_EQ(Month(child<QDateEdit>(window, "DTPicker1")), QStringLiteral("12/2002"));
    clickOn(child<QPushButton>(window, QStringLiteral("cmdOK")));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("must not come after"))) << boxes[0].text.toStdString();
    // Together with the empty data set and the disabled buttons this rules out a half-cleared
    // state, in which the rows of the first preview could still be downloaded under the new
    // months.
    EXPECT_EQ(child<FlexGrid>(window, "fg")->rows(), 1);  // the headings only
    EXPECT_TRUE(window->OutPutDataSet().isEmpty());
    EXPECT_FALSE(child<QPushButton>(window, QStringLiteral("cmdExcel"))->isEnabled());
    EXPECT_FALSE(child<QPushButton>(window, QStringLiteral("cmdValidate"))->isEnabled());
    EXPECT_TRUE(status->title().isEmpty()) << status->title().toStdString();
}

// From the click to the result, one progress window stands: showing at the first turn of
// the event loop and at every one after, the same window all through (the read, the
// builds, the calculations, the saves and the grid), and gone at the end.
TEST_P(CompileWindowTest, OneProgressWindowStandsFromTheClickToTheResult) {
    openCompile();
    child<QDateEdit>(window, "DTPicker1")->setDate(QDate(2002, 7, 1));  // base = previous month
    struct Case {
        const char* method;
        bool twoSteps;
        const char* button;
    };
    // Covers a preview and compiles by each method, one of them in two steps. Three of the four
    // runs are compiles, which is where the three reports at the end come from.
    for (const Case& c : {Case{"optOutlet", false, "cmdOK"}, Case{"optOutlet", false, "cmdCompile"},
                          Case{"optProd", true, "cmdCompile"}, Case{"optLoc", false, "cmdCompile"}}) {
        SCOPED_TRACE(std::string(c.method) + " " + c.button + (c.twoSteps ? ", two steps" : ""));
        child<QRadioButton>(window, QString::fromLatin1(c.method))->setChecked(true);
        child<QCheckBox>(window, QStringLiteral("chkRecursive"))->setChecked(c.twoSteps);
        QList<ProgressWindow*> seen;
        // Notes the showing window at each turn, including null when there is none, so a gap is
        // recorded and not skipped.
        screenHost.onYield = [&seen](int) { seen << ShowingProgressWindow(); };
        boxes.clear();
        auto* button = child<QPushButton>(window, QString::fromLatin1(c.button));
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        screenHost.onYield = nullptr;
        EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
        ASSERT_FALSE(seen.isEmpty());
        // This and the next check work as a pair. If the list were A, null, A, the count of A
        // would be 2 against a size of 3 and the next line would fail; if it held nothing but
        // nulls, the counts would agree and only this line would catch it.
        EXPECT_NE(seen[0], nullptr);
        EXPECT_EQ(seen.count(seen[0]), seen.size());
        // The command has returned, so a window still showing here would be left over for good.
        EXPECT_EQ(ShowingProgressWindow(), nullptr);
    }
    // Each compile opened its report, and the preview opened none.
    EXPECT_EQ(reports.size(), 3);
}

// The prices are read before any step knows how many rows it has: the window's bar shows
// it is busy from the click until the build's range comes, then the amount done.
TEST_P(CompileWindowTest, TheBarShowsItIsBusyWhileTheAmountIsNotKnown) {
    openCompile();
    child<QRadioButton>(window, QStringLiteral("optOutlet"))->setChecked(true);
    QStringList states;  // at each turn: the window's text and whether its bar is busy
    screenHost.onYield = [&states](int) {
        // Turns without a progress window add no entry, so the list describes only what the bar
        // showed while it stood.
        if (ProgressWindow* progress = ShowingProgressWindow()) {
            const auto* bar = child<QProgressBar>(progress, "PBar1");
            // Qt draws a progress bar as busy when minimum and maximum are both 0. A real range
            // ends that state, whatever the value is.
            const bool busy = bar->minimum() == 0 && bar->maximum() == 0;
            states << progress->text() + (busy ? QStringLiteral(": busy") : QStringLiteral(": amount"));
        }
    };
    clickButton(window, "cmdCompile");
    screenHost.onYield = nullptr;
    ASSERT_EQ(reports.size(), 1);
    ASSERT_FALSE(states.isEmpty());
    // The first entry must be the busy one. It is compared with its text, so a bar that starts
    // busy under some later step's caption fails too.
    EXPECT_EQ(states.first(), QStringLiteral("Reading the prices, please wait...: busy"));
    EXPECT_TRUE(states.filter(QStringLiteral(": amount")).size() > 0) << states.join('|').toStdString();
}

TEST_P(CompileWindowTest, ClosingTheProgressWindowCancelsTheCompilation) {
    openCompile();
    child<QRadioButton>(window, QStringLiteral("optOutlet"))->setChecked(true);
    bool closed = false;
    screenHost.onYield = [&closed](int) {
        // Tries at each turn until a close succeeds and then leaves the run alone, because the
        // first turn need not have a window to close.
        if (!closed)
            closed = CloseShowingProgressWindow();
    };
    window->cmdCompile_Click();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_FALSE(boxes.isEmpty());  // the user hears that the run stopped
    // Nothing was compiled for August before this, so even one row would have to come from the
    // cancelled run.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblReport WHERE Curr_Date = ?"), {QDate(2002, 8, 1)}).toInt(),
              0);
    EXPECT_FALSE(window->isBusy());

    // The same close during a preview leaves no data set, nor the rows of the preview
    // before, and the status line says it was cancelled, not that there is no data.
    auto onYield = std::exchange(screenHost.onYield, nullptr);
    clickButton(window, "cmdOK");
    const FlexGrid* grid = child<FlexGrid>(window, "fg");
    ASSERT_GT(grid->rows(), grid->fixedRows());
    screenHost.onYield = onYield;
    // The hook does nothing once this flag is true, so it is reset to make it close a window
    // again.
    closed = false;
    // Counted just before the click, because the runs above may already have left messages. The
    // stopped preview must add exactly one.
    const qsizetype messages = screenHost.messages.size();
    clickButton(window, "cmdOK");
    EXPECT_TRUE(closed);
    EXPECT_EQ(child<QGroupBox>(window, "Frame3")->title(), QStringLiteral("The preview was cancelled."));
    ASSERT_EQ(screenHost.messages.size(), messages + 1) << "the user's own close is told too";
    EXPECT_EQ(screenHost.messages.last(), ReportStoppedText(QStringLiteral("The preview")));
    EXPECT_TRUE(window->OutPutDataSet().isEmpty());
    // The fixed rows are headings and may stay; anything beyond them would be a price row of the
    // earlier preview.
    EXPECT_LE(grid->rows(), grid->fixedRows()) << "no rows of an earlier preview";
    EXPECT_FALSE(child<QPushButton>(window, QStringLiteral("cmdExcel"))->isEnabled());
}

// A preview stopped by anything but its user's close of the progress window says so too.
TEST_P(CompileWindowTest, APreviewStoppedNotByItsUserSaysSo) {
    openCompile();
    child<QRadioButton>(window, QStringLiteral("optOutlet"))->setChecked(true);
    // Sets the cancel flag on the host without touching the progress window, so the stop does not
    // come from a close. Waiting until 3 lets the preview get under way first.
    screenHost.onYield = [&](int n) {
        if (n >= 3)
            screenHost.setCancel(true);
    };
    clickButton(window, "cmdOK");
    screenHost.onYield = nullptr;
    EXPECT_EQ(child<QGroupBox>(window, "Frame3")->title(), QStringLiteral("The preview was cancelled."));
    ASSERT_EQ(screenHost.messages.size(), 1) << screenHost.messages.join('|').toStdString();
    // The wording is the same as after the user's own close, so both ways of stopping are expected
    // to end in one message.
    EXPECT_EQ(screenHost.messages[0], ReportStoppedText(QStringLiteral("The preview")));
}

// The user's close that breaks into a read under way (held here until it is stopped) is
// told as the same stop as one heard between rows.
TEST_P(CompileWindowTest, AClosedPreviewWhoseReadWaitsSaysItWasCancelled) {
    openCompile();
    child<QRadioButton>(window, QStringLiteral("optOutlet"))->setChecked(true);
    bool closed = false;
    screenHost.onYield = [&](int) {
        // Closes only once the host has recorded a wait, which places the stop inside the held
        // read. Closing at the first turn would test the ordinary stop between rows instead.
        if (!closed && !screenHost.waits.isEmpty())
            closed = CloseShowingProgressWindow();
    };
    // The hold has to be in place before the click and is lifted after it. The preview can return
    // in between only because the close breaks the waiting read.
    holdReads(QStringLiteral("tblPrice"));
    clickButton(window, "cmdOK");
    releaseReads(QStringLiteral("tblPrice"));
    screenHost.onYield = nullptr;
    EXPECT_TRUE(closed);
    // A broken read surfaces as a database error at its source; the absence of a box shows that
    // the user is not told of it as one.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
    EXPECT_EQ(child<QGroupBox>(window, "Frame3")->title(), QStringLiteral("The preview was cancelled."));
    EXPECT_EQ(screenHost.messages, QStringList{ReportStoppedText(QStringLiteral("The preview"))});
}

TEST_P(CompileWindowTest, WhileACompilationRunsItsCommandsAreDisabled) {
    openCompile();
    child<QRadioButton>(window, QStringLiteral("optOutlet"))->setChecked(true);
    int checked = 0;
    screenHost.onYield = [&](int n) {
        // Picks a single turn in the middle of the run, so the checks are made once and with the
        // compile certainly under way.
        if (n != 5)
            return;
        ++checked;
        EXPECT_FALSE(child<QPushButton>(window, QStringLiteral("cmdCompile"))->isEnabled());
        EXPECT_FALSE(child<QPushButton>(window, QStringLiteral("cmdOK"))->isEnabled());
        EXPECT_FALSE(child<QPushButton>(window, QStringLiteral("cmdCancel"))->isEnabled());
        // QWidget::close returns false when the window refuses, so the window cannot be closed
        // while its own handler is still running.
        EXPECT_FALSE(window->close());
        // Calls the handler directly, because a disabled button would swallow a click and the
        // guard inside the handler would go untested. The single report at the end shows that this
        // call started no second run.
        window->cmdCompile_Click();  // a second click reaching the window does nothing
    };
    CompileReportWindow* report = compile("optOutlet", "optGeo");
    // The expectations inside the hook count only if the hook reached them; with fewer turns they
    // would be skipped without a sound, and this line would report it.
    EXPECT_EQ(checked, 1);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(reports.size(), 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(child<QPushButton>(window, QStringLiteral("cmdCompile"))->isEnabled());
    EXPECT_TRUE(child<QPushButton>(window, QStringLiteral("cmdCancel"))->isEnabled());
}

// By region, months without a single price row: Preview and Compile show the box and
// stop, before any progress window, and nothing is stored.
TEST_P(CompileWindowTest, ByRegionMonthsWithoutPricesShowTheBoxAndStop) {
    openCompile();
    child<QRadioButton>(window, QStringLiteral("optLoc"))->setChecked(true);
    child<QDateEdit>(window, "DTPicker1")->setDate(QDate(2010, 1, 1));
    // Setting March 2010 pulls the previous month to February, and with the base month of January
    // all three lie in the empty period.
    child<QDateEdit>(window, "DTPicker3")->setDate(QDate(2010, 3, 1));
    const int stored = count(QStringLiteral("tblReport"));
    // Runs both commands through pointers to the handlers, with the boxes and the log cleared
    // before each, so that what is checked belongs to that command alone.
    for (auto command : {&CompileWindow::cmdOK_Click, &CompileWindow::cmdCompile_Click}) {
        boxes.clear();
        screenHost.progressLog.clear();
        (window->*command)();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, QStringLiteral("DOZ Adorarar"));
        EXPECT_EQ(boxes[0].text, QStringLiteral("Price data is not ready for the compiling period"));
        // The log is checked for openings, since a window that opened and closed again would no
        // longer be visible by now.
        EXPECT_TRUE(screenHost.progressLessWaits().filter(QStringLiteral("open ")).isEmpty())
            << screenHost.progressLog.join(", ").toStdString();
    }
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(window->OutPutDataSet().isEmpty());
    EXPECT_FALSE(child<QPushButton>(window, QStringLiteral("cmdExcel"))->isEnabled());
    EXPECT_EQ(count(QStringLiteral("tblReport")), stored);
}

// Typing a month: after a click anywhere in a picker, or after Ctrl+A, "05/2002" is
// May 2002; the previous month follows the current one.
TEST_P(CompileWindowTest, MonthPickersTakeTypedMonths) {
    openCompile();
    // Keyboard focus takes effect only in the active window, so setFocus and the typed keys rely
    // on this.
    QApplication::setActiveWindow(window);
    auto* current = child<QDateEdit>(window, "DTPicker3");
    // The three places fall on different parts of the text. At a width of 120 they are 4, 40 and
    // 60, and the typed month must come out the same wherever the click put the cursor.
    for (int x : {4, current->width() / 3, current->width() / 2}) {
        SCOPED_TRACE(x);
        // Back to August before each pass; otherwise the May typed in the pass before would
        // satisfy the check even if no key were taken.
        current->setDate(QDate(2002, 8, 1));
        current->setFocus();
        QTest::mouseClick(current, Qt::LeftButton, {}, QPoint(x, current->height() / 2));
        QTest::keyClicks(current, QStringLiteral("05/2002"));
        EXPECT_EQ(Month(current), QStringLiteral("05/2002"));
    }
    auto* base = child<QDateEdit>(window, "DTPicker1");
    base->setFocus();
    QTest::keyClick(base, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(base, QStringLiteral("11/2001"));
    EXPECT_EQ(Month(base), QStringLiteral("11/2001"));
    QTest::keyClick(current, Qt::Key_A, Qt::ControlModifier);
    current->setFocus();
    QTest::keyClick(current, Qt::Key_A, Qt::ControlModifier);
    // Typed without a leading zero: 1/2003 has to be read as January, not as the start of a
    // two-digit month. It also takes the previous month back over the turn of the year.
    QTest::keyClicks(current, QStringLiteral("1/2003"));
    EXPECT_EQ(Month(current), QStringLiteral("01/2003"));
    EXPECT_EQ(Month(child<QDateEdit>(window, "DTPicker2")), QStringLiteral("12/2002"));
    EXPECT_EQ(window->request().currMonth, QStringLiteral("01/2003"));
}

// Every way a person enters June 2002 into a month box is the month of the request; the
// previous and current months still follow each other.
TEST_P(CompileWindowTest, EveryMonthBoxTakesTheMonthEnteredEveryWay) {
    openCompile();
    for (const char* name : {"DTPicker1", "DTPicker2", "DTPicker3"})
        for (const MonthEntry& way : WaysToEnterJune2002()) {
            auto* box = child<QDateEdit>(window, name);
            ASSERT_NE(qobject_cast<MonthPicker*>(box), nullptr) << name;
            // Starts from August so that June can come only from the entry. In DTPicker2 this also
            // moves the current month to September, and in DTPicker3 the previous month to July,
            // so the linked month has to move again as well.
            box->setDate(QDate(2002, 8, 1));
            way.enter(*box);
            const std::string what = std::string(name) + ", " + way.what.toStdString();
            // Checks both the text shown and the request built from it, as a box could display
            // June while the request still held August.
            EXPECT_EQ(box->text(), QStringLiteral("06/2002")) << what;
            const CompileRequest r = window->request();
            if (QLatin1String(name) == QLatin1String("DTPicker1"))
                EXPECT_EQ(r.baseMonth, QStringLiteral("06/2002")) << what;
            else
                EXPECT_EQ(QStringList({r.prevMonth, r.currMonth}), QLatin1String(name) == QLatin1String("DTPicker2")
                                                                       ? QStringList({"06/2002", "07/2002"})
                                                                       : QStringList({"05/2002", "06/2002"}))
                    << what;
        }
}

// Preview and Compile run on the months the boxes show: months typed and pasted over
// others are the preview's; a box whose text is no month refuses both with a word, and
// nothing runs.
TEST_P(CompileWindowTest, PreviewAndCompileRunOnTheMonthsShown) {
    // Starts from January and March, so that a preview which ignored the entries and used the
    // loaded months would show in the captions below.
    settings.write(QStringLiteral("DefaultBaseDate"), QStringLiteral("01/2002"));
    settings.write(QStringLiteral("DefaultCurrDate"), QStringLiteral("03/2002"));
    openCompile();
    child<QRadioButton>(window, QStringLiteral("optOutlet"))->setChecked(true);
    TypeMonth(*child<QDateEdit>(window, "DTPicker1"), MonthStart::ClickOnMonth, QStringLiteral("06<Right>2002"));
    PasteMonth(*child<QDateEdit>(window, "DTPicker3"), MonthStart::ClickOnMonth, QStringLiteral("082002"));
    clickButton(window, "cmdOK");
    ASSERT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
    // Copied, not referenced, because the data set is compared after the refused commands; a
    // reference would only compare the window's data with itself.
    const QList<QVariantList> set = window->OutPutDataSet();
    ASSERT_GT(set.size(), 30);
    EXPECT_EQ((QStringList{set[0][5].toString(), set[0][6].toString(), set[0][7].toString()}),
              (QStringList{"06/2002", "07/2002", "08/2002"}));
    EXPECT_EQ(settings.read(QStringLiteral("DefaultBaseDate")), QStringLiteral("06/2002"));
    EXPECT_EQ(settings.read(QStringLiteral("DefaultCurrDate")), QStringLiteral("08/2002"));

    auto* current = child<QDateEdit>(window, "DTPicker3");
    // Leaves the box with text that is no month. Its date could still be the earlier valid one, so
    // a command that asked only for the date would run on a month the user does not see.
    TypeMonth(*current, MonthStart::ClickOnMonth, kNoMonthTyped);
    for (const char* command : {"cmdOK", "cmdCompile"}) {
        boxes.clear();
        clickButton(window, command);
        // Asks for exactly one text, so the refusal must be the only thing told.
        EXPECT_EQ(program.texts(), QStringList{kNoMonthRefusal}) << command;
        EXPECT_EQ(current->text(), kNoMonthTyped) << command;
        // The focus has to be on the faulty box, so that the user can correct it at once; the text
        // is left as typed.
        EXPECT_EQ(QApplication::focusWidget(), current) << command;
        // The earlier preview survives a refusal, unlike a failed or cancelled preview, which
        // clears it, because here the run never began.
        EXPECT_EQ(window->OutPutDataSet(), set) << command;
        EXPECT_TRUE(reports.isEmpty()) << command;
        EXPECT_EQ(settings.read(QStringLiteral("DefaultCurrDate")), QStringLiteral("08/2002")) << command;
    }
}

// The wheel turns the month of the picker that has the focus, and of no other.
TEST_P(CompileWindowTest, TheWheelTurnsOnlyThePickerWithTheFocus) {
    openCompile();
    QApplication::setActiveWindow(window);
    auto* base = child<QDateEdit>(window, "DTPicker1");
    auto* current = child<QDateEdit>(window, "DTPicker3");
    current->setFocus();
    auto wheel = [](QWidget* w) {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        // An angle delta of 120 is one notch of an ordinary wheel, turned away from the user.
        QWheelEvent up(at, w->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                       false);
        // Delivers the event straight to the picker, as happens when the pointer is over it, so
        // the picker itself has to decide whether its focus allows the turn.
        QApplication::sendEvent(w, &up);
    };
    wheel(base);
    EXPECT_EQ(Month(base), QStringLiteral("06/2002"));
    // The ignored turn must not take the focus either, or a second notch over the same picker
    // would change its month.
    EXPECT_TRUE(current->hasFocus());
    wheel(current);
    // Asks only for a change, leaving open which way the wheel turns the month.
    EXPECT_NE(Month(current), QStringLiteral("08/2002"));
}

// Another database made live (by the configuration window): the preview of the old
// one is cleared, and so is what could be downloaded from it.
TEST_P(CompileWindowTest, ThePreviewIsClearedWhenTheDatabaseChanges) {
    openCompile();
    child<QRadioButton>(window, QStringLiteral("optOutlet"))->setChecked(true);
    clickButton(window, "cmdOK");
    ASSERT_FALSE(window->OutPutDataSet().isEmpty());
    // More than the headings and the month captions, so there are real price rows to be cleared.
    ASSERT_GT(child<FlexGrid>(window, "fg")->rows(), 2);
    DatabaseChanges::announce();
    // No event loop runs in between, so the window has to react before announce returns. Here even
    // the heading line goes, whereas a failed preview keeps one row.
    EXPECT_EQ(child<FlexGrid>(window, "fg")->rows(), 0);
    EXPECT_TRUE(window->OutPutDataSet().isEmpty());
    EXPECT_FALSE(child<QPushButton>(window, QStringLiteral("cmdExcel"))->isEnabled());
    EXPECT_FALSE(child<QPushButton>(window, QStringLiteral("cmdValidate"))->isEnabled());
}

// GoogleTest runs TEST_P bodies only through an instantiation of their suite, so the tests above
// depend on this line.
VAD_BOTH_KINDS(CompileWindowTest);
