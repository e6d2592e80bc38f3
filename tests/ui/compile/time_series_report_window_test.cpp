/*
 * Drives the time series report window through its own widgets and checks what it shows, prints
 * and exports. The usual path is to store rows, open() the window, preview() some months, read the
 * grid back with row(), and then press Print, Export or Cancel. Rows and settings have to be in
 * place before the window loads, since its month lists and choices come from them. Tests read
 * outcomes from shared state: program gathers message boxes and opened addresses, while screenHost
 * gathers statuses, messages and work turns. The last test stands apart and runs the same path
 * over a copy of the example database.
 */
#include "platform/core/free_memory.h"
#include "platform/core/identity.h"
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/grid_print_preview.h"
#include "shell/first_run_settings.h"
#include "shell/temp_files.h"
#include "tests/support/pdf_text.h"
#include "tests/support/peak_memory.h"
#include "tests/support/printed_rows.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/painted_texts.h"
#include "tests/support/screen/program_state_guard.h"
#include "tests/support/screen/recording_frame.h"
#include "tests/support/screen/whole_texts.h"
#include "tests/support/workbook_reader.h"
#include "tests/ui/compile/compile_screen_fixture.h"
#include "tests/ui/compile/time_series_fixture.h"
#include "ui/compile/time_series_report_window.h"
#include "ui/shared/excel_export.h"
#include "ui/shared/progress_window.h"
#include "ui/shared/stopped_report.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <cstdio>
#include <cstdlib>

namespace {

// Compared character for character, the space before the second line break included, so a change
// to the window's wording has to be made here as well.
const QString Failure = QStringLiteral(
    "The system is unable to generate time series report that meets your requirements\nThis could due to "
    "particular data is not available. \nPlease re-compile and try again.");
// Expected both before a first preview and after one that failed or was stopped, since in each
// case the window holds no report.
const QString NoReport = QStringLiteral("There is no time series report to export. Please preview a report first.");

QStringList Items(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Counting(3) gives "1", "2", "3", the form in which the period list holds its items; 0 gives an
// empty list.
QStringList Counting(int to) {
    QStringList numbers;
    for (int n = 1; n <= to; ++n)
        numbers << QString::number(n);
    return numbers;
}

}  // namespace

// The window over a database of hand-made compilations, its boxes and documents answered
// here, its workbooks and pages in the test's folder.
class TimeSeriesWindow : public TimeSeriesDb {
protected:
    // The base comes first because it provides ctx and dir. It may also skip or fail the test, and
    // then nothing below is set up.
    void SetUp() override {
        TimeSeriesDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Statuses, messages, progress and the cancel flag pass through this host, which is how
        // the tests watch and interrupt running work. It is set before a window is made with ctx.
        ctx.host = &screenHost;
        // The program's temporary folder lies in this test's own folder.
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        // The old value is read before it is overwritten, so that TearDown can put it back for
        // tests that run later in the same process.
        qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
        // With months stored, 5 checks optHybrid and 3 checks optLoc. The rows of
        // storeRegionCompilations are found under this pair, so a test that changes either choice
        // or setting must expect other rows or none.
        program.settings.write(QStringLiteral("DefaultImpute"), QStringLiteral("5"));
        program.settings.write(QStringLiteral("DefaultCompile"), QStringLiteral("3"));
    }
    void TearDown() override {
        // The frame goes before the base takes its database down, so nothing shown in it is left
        // working on data that is gone. The window pointer is not reset and must not be used after
        // this.
        frame.reset();
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        TimeSeriesDb::TearDown();
    }
    QByteArray savedRuntime;

    // Form_Load runs last and fills the month and period lists from the stored rows and the
    // choices from the settings. A row stored after this call is not in the lists until reopen().
    TimeSeriesReportWindow* open() {
        window = new TimeSeriesReportWindow(ctx, *frame);
        frame->showChild(window, MainFrame::Show::Maximized);
        window->Form_Load();
        return window;
    }
    void reopen() {
        // Deleting a null pointer does nothing, so a test may call reopen() without an open()
        // before it.
        delete window;
        open();
    }
    // Preview over the months from June 2002.
    void preview(int periods) {
        // The number is set as text, so one beyond the offered list can be asked for too. The
        // start month stays as the window has it: after a load that is the first stored month,
        // June 2002 with storeRegionCompilations but January 2001 with storeTwentyFourMonths.
        child<QComboBox>(window, "cmbPeriod")->setEditText(QString::number(periods));
        window->cmdPreview_Click();
    }
    // Rows as the example register's, each stored for 24 months from January 2001.
    void storeTwentyFourMonths() {
        // Three codes differ only in their last characters, so a code cut short would read as its
        // neighbour's. The last row has a long description, which makes its column compete with
        // the months for width. Month and index are filled in below.
        const StoredReportRow rows[] = {
            {"All", "00_Nation_All", 0, 0, "All Regions", {}},
            {"North", "01_Region_All", 0, 1, "North", {}},
            {"North", "11.01.11.1", 0, 6, "Rice", {}},
            {"North", "11.01.11.1_01", 12, 7, "Rice/Long-grain white rice, 1 kg", {}},
            {"North", "11.01.11.1_01a", 12, 8, "Long-grain white rice, 1 kg, Greenhill", {}},
            {"North", "11.01.11.1_01b", 12, 8, "Long-grain white rice, 1 kg, store own label", {}},
            {"O-0001",
             "11.09.11.1_01",
             9,
             7,
             "Equipment for the reception, recording and reproduction of sound and pictures/Colour television, 21 inch",
             {}},
        };
        for (int m = 0; m < 24; ++m)
            for (int i = 0; i < int(std::size(rows)); ++i) {
                // The table is constant, so each month works on a copy of the row.
                StoredReportRow row = rows[i];
                row.month = QDate(2001, 1, 1).addMonths(m);
                // The first row starts at 99.2 in January 2001, and the last row ends at 99.2 +
                // 8.51 + 3 = 110.71 in December 2002. Steps of 0.37 and 0.5 do not meet within 24
                // months and 7 rows, so the 168 values all differ and a value in the wrong cell
                // cannot pass for the right one.
                row.index = 99.2 + 0.37 * m + 0.5 * i;
                store(row);
            }
    }
    FlexGrid* grid() const { return child<FlexGrid>(window, "flex"); }
    QGroupBox* reportFrame() const { return child<QGroupBox>(window, "Frame6"); }
    // Reads the texts in the grid's present column order, so a dragged column appears at its new
    // place. Row 0 holds the headings, and an empty month reads as an empty string.
    QStringList row(int r) const {
        QStringList texts;
        for (int c = 0; c < grid()->cols(); ++c)
            texts << grid()->text(r, c);
        return texts;
    }

    // Members are destroyed in reverse order of declaration, so the frame goes before screenHost,
    // and program goes last. Keep this order: ctx.host points at screenHost while windows are
    // alive.
    ProgramStateGuard program;
    ScreenHost screenHost;
    std::unique_ptr<RecordingFrame> frame = std::make_unique<RecordingFrame>();
    TimeSeriesReportWindow* window = nullptr;
};

TEST_P(TimeSeriesWindow, OffersTheStoredMonthsAndUpToTwentyFourPeriods) {
    struct Case {
        int stored;
        int offered;
        const char* shown;
    };
    // Twelve is the turning point. Up to it the list offers as many periods as there are months;
    // with 13 stored it offers 24. The number shown at first follows the stored months but stops
    // at 12.
    for (const Case& c : {Case{3, 3, "3"}, Case{12, 12, "12"}, Case{13, 24, "12"}}) {
        SCOPED_TRACE(c.stored);
        exec(QStringLiteral("DELETE FROM tblReport"));
        // The latest month is stored first, so the ascending order expected below cannot come from
        // the order of insertion. For three months the rows go in as March, February, January.
        for (int m = c.stored - 1; m >= 0; --m)
            store({QStringLiteral("North"), QStringLiteral("01"), 0, 2, QStringLiteral("Food"),
                   QDate(2001, 1, 1).addMonths(m), 100});
        reopen();
        QComboBox* start = child<QComboBox>(window, "cmbStartDate");
        ASSERT_EQ(start->count(), c.stored);
        // Start dates are listed in the short format of the current locale, so the expected text
        // is built the same way and not written out.
        EXPECT_EQ(start->currentText(), QLocale().toString(QDate(2001, 1, 1), QLocale::ShortFormat));
        EXPECT_EQ(start->itemText(c.stored - 1),
                  QLocale().toString(QDate(2001, 1, 1).addMonths(c.stored - 1), QLocale::ShortFormat));
        QComboBox* periods = child<QComboBox>(window, "cmbPeriod");
        EXPECT_EQ(Items(periods), Counting(c.offered));
        EXPECT_EQ(periods->currentText(), QString::fromLatin1(c.shown));
    }
    EXPECT_FALSE(reportFrame()->isVisible());
    EXPECT_TRUE(program.boxes.isEmpty());
}

TEST_P(TimeSeriesWindow, TakesFormulaAndMethodFromTheSettings) {
    storeRegionCompilations();
    struct Case {
        const char* impute;
        const char* compile;
        const char* formula;
        const char* method;
    };
    // Besides 5, the value 7 also ends at optHybrid, and both 1 and 4 end at optProd. A setting
    // without a button of its own therefore still leaves one button of each group checked.
    const Case cases[] = {{"1", "2", "optLas", "optOutlet"},
                          {"7", "4", "optHybrid", "optProd"},
                          {"2", "3", "optGeo", "optLoc"},
                          {"5", "1", "optHybrid", "optProd"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.impute) + "/" + c.compile);
        program.settings.write(QStringLiteral("DefaultImpute"), QString::fromLatin1(c.impute));
        program.settings.write(QStringLiteral("DefaultCompile"), QString::fromLatin1(c.compile));
        // The settings are read at load, so each pair needs a new window.
        reopen();
        EXPECT_TRUE(child<QRadioButton>(window, QString::fromLatin1(c.formula))->isChecked());
        EXPECT_TRUE(child<QRadioButton>(window, QString::fromLatin1(c.method))->isChecked());
        // The Dutot formula is reached only through the setting.
        EXPECT_FALSE(child<QRadioButton>(window, "optLas")->isVisible());
    }
    EXPECT_TRUE(child<QRadioButton>(window, "optPPI")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(window, "optExcel")->isChecked());
    for (const char* box : {"chkInd", "chkDigit", "chkProd", "chkDesc"})
        EXPECT_TRUE(child<QCheckBox>(window, QString::fromLatin1(box))->isChecked()) << box;

    // Without stored months the lists stay empty and the designed choices stand.
    exec(QStringLiteral("DELETE FROM tblReport"));
    // With months stored, these values would check optGeo and optOutlet. The expected optHybrid
    // and optProd show that the settings are not applied when there is nothing to list.
    program.settings.write(QStringLiteral("DefaultImpute"), QStringLiteral("2"));
    program.settings.write(QStringLiteral("DefaultCompile"), QStringLiteral("2"));
    reopen();
    EXPECT_EQ(child<QComboBox>(window, "cmbStartDate")->count(), 0);
    EXPECT_EQ(child<QComboBox>(window, "cmbStartDate")->currentText(), QStringLiteral("Start Date"));
    EXPECT_EQ(child<QComboBox>(window, "cmbPeriod")->count(), 0);
    EXPECT_TRUE(child<QRadioButton>(window, "optHybrid")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(window, "optProd")->isChecked());
    window->cmdPreview_Click();  // "Start Date": nothing happens
    EXPECT_TRUE(program.boxes.isEmpty());
    EXPECT_FALSE(reportFrame()->isVisible());
}

TEST_P(TimeSeriesWindow, PreviewShowsTheTableInTheReportFrame) {
    storeRegionCompilations();
    open();
    preview(4);
    ASSERT_TRUE(program.boxes.isEmpty()) << program.boxes.value(0).text.toStdString();
    EXPECT_TRUE(reportFrame()->isVisible());
    EXPECT_TRUE(reportFrame()->isEnabled());
    // The title counts periods by data rows. The grid has one row more, 14, because of its heading
    // row.
    EXPECT_EQ(reportFrame()->title(), QStringLiteral("Time Series Report - (4 X 13) records."));
    ASSERT_EQ(grid()->rows(), 14);
    EXPECT_EQ(row(0), QStringList({"ID", "Area", "Level", "Code", "Desc", "06/2002", "07/2002", "08/2002", "09/2002"}));
    // September 2002 was asked for but has no stored value: its column is still there and its cell
    // is empty, not zero.
    EXPECT_EQ(row(3), QStringList({"0", "North", "3", "01.1", "Food", "100", "100.46", "99", ""}));
    EXPECT_EQ(row(12), QStringList({"0", "South", "3", "01.1", "Food", "100", "97", "96", ""}));
    EXPECT_EQ(screenHost.statuses.last(), QStringLiteral("Ready..."));
    EXPECT_TRUE(window->reportShown());

    // Choices take effect at the next Preview.
    child<QCheckBox>(window, "chkDesc")->setChecked(false);
    child<QRadioButton>(window, "optSTPR")->setChecked(true);
    // Still the 5 descriptive and 4 month columns: changing a choice does not touch the table on
    // the screen. After the next preview there are 4 + 2 = 6 columns, since Desc is gone and two
    // months were asked for.
    EXPECT_EQ(grid()->cols(), 9);
    preview(2);
    EXPECT_EQ(row(0), QStringList({"ID", "Area", "Level", "Code", "06/2002", "07/2002"}));
    EXPECT_EQ(row(1), QStringList({"0", "All", "0", "All", "1100", "1101.5"}));
}

TEST_P(TimeSeriesWindow, RefusesAStartOrANumberOfPeriodsItCannotRead) {
    storeRegionCompilations();
    open();
    QComboBox* start = child<QComboBox>(window, "cmbStartDate");
    QComboBox* periods = child<QComboBox>(window, "cmbPeriod");
    const QString chooseStart = QStringLiteral("Please choose the start date from the list of compiled months.");
    const QString wholePeriods = QStringLiteral("The number of periods must be a whole number of at least 1.");
    struct Case {
        const char* start;  // null: the first stored month
        const char* periods;
        const QString& message;
    };
    // "05/2002" is a proper month that is not stored, and "next June" is no date, yet both get the
    // same message. The other cases keep a valid start, so only the number of periods can be
    // refused. The message member is a reference, so the two strings above have to outlive this
    // table.
    const Case cases[] = {{"05/2002", "3", chooseStart}, {"next June", "3", chooseStart},
                          {nullptr, "0", wholePeriods},  {nullptr, "1.5", wholePeriods},
                          {nullptr, "", wholePeriods},   {nullptr, "-2", wholePeriods}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start ? c.start : "June") + " " + c.periods);
        // Cleared for each case, so that the comparison below sees this case's message alone.
        program.clear();
        start->setEditText(c.start ? QString::fromLatin1(c.start) : start->itemText(0));
        periods->setEditText(QString::fromLatin1(c.periods));
        window->cmdPreview_Click();
        EXPECT_EQ(program.texts(), QStringList{c.message});
        EXPECT_FALSE(window->reportShown());
    }
    // A stored month typed as "MM/yyyy" is read.
    program.clear();
    start->setEditText(QStringLiteral("07/2002"));
    periods->setEditText(QStringLiteral("2"));
    window->cmdPreview_Click();
    EXPECT_TRUE(program.boxes.isEmpty());
    // Skips the five descriptive columns, which leaves the months.
    EXPECT_EQ(row(0).mid(5), QStringList({"07/2002", "08/2002"}));
}

TEST_P(TimeSeriesWindow, NoStoredRowsForTheChoicesGiveTheFailureMessage) {
    storeRegionCompilations();
    open();
    // A report has to be on the screen first, as the point is that the failing preview takes it
    // away.
    preview(3);
    ASSERT_TRUE(window->reportShown());
    // No rows are stored under this method, so the next preview finds nothing although the months
    // exist.
    child<QRadioButton>(window, "optProd")->setChecked(true);
    preview(3);
    EXPECT_EQ(program.texts(), QStringList{Failure});
    EXPECT_EQ(program.boxes[0].title, QString());
    EXPECT_FALSE(reportFrame()->isVisible());
    EXPECT_FALSE(window->reportShown());
    EXPECT_EQ(screenHost.statuses.last(), QStringLiteral("Ready..."));
    // Nothing of the report before is offered for export.
    program.clear();
    window->cmdExport_Click();
    EXPECT_EQ(program.texts(), QStringList{NoReport});
}

TEST_P(TimeSeriesWindow, ADatabaseErrorIsReportedAsTheErrorItIs) {
    storeRegionCompilations();
    open();
    // The table goes after the window has loaded, so the error arises in the preview and not in
    // Form_Load. PostgreSQL refuses to drop a table that other objects depend on unless CASCADE is
    // given; the other kind of database gets the plain statement.
    exec(isPg() ? QStringLiteral("DROP TABLE tblReport CASCADE") : QStringLiteral("DROP TABLE tblReport"));
    preview(3);
    ASSERT_EQ(program.boxes.size(), 1);
    // An error from the database must not be passed off as missing data, which has a message of
    // its own.
    EXPECT_NE(program.boxes[0].text, Failure);
    EXPECT_TRUE(program.boxes[0].text.contains(QStringLiteral("cmdPreview_Click, frmFRpt")))
        << program.boxes[0].text.toStdString();
    // PostgreSQL folds unquoted names to lower case, so the table's name is looked for without
    // regard to case.
    EXPECT_TRUE(program.boxes[0].text.contains(QStringLiteral("tblreport"), Qt::CaseInsensitive));
    EXPECT_FALSE(reportFrame()->isVisible());
    EXPECT_EQ(screenHost.statuses.last(), QStringLiteral("Ready..."));
}

// A Preview stopped by its user's close of the progress window shows nothing of the
// report before, whose choice the buttons no longer show, and says why the grid is empty.
TEST_P(TimeSeriesWindow, CloseDuringTheThirdMonthEmptiesTheGridAndSaysSo) {
    storeRegionCompilations();
    open();
    // Turns counted are the work's own: a slow statement's wait turns depend on the machine.
    const int turnsBefore = screenHost.workTurns();
    preview(3);
    ASSERT_TRUE(window->reportShown());
    const int rows = 13;
    // Each of the 13 rows takes one turn in each of the three months, so taking off 39 leaves the
    // turns spent before the first row. If the whole preview took 45 turns, for example, 6 would
    // remain.
    const int readTurns = screenHost.workTurns() - turnsBefore - 3 * rows;

    // The user closes the progress window before the fifth row of August.
    clickWithMouse(child<QRadioButton>(window, "optSTPR"));
    ASSERT_TRUE(child<QRadioButton>(window, "optSTPR")->isChecked());
    child<QComboBox>(window, "cmbPeriod")->setEditText(QStringLiteral("4"));
    bool previewLocked = false;
    bool closed = false;
    const int turnsAtClick = screenHost.workTurns();
    // The hook runs inside the preview's own work, at each point where it lets events through. It
    // holds references to locals of this test, so it is removed as soon as the click returns.
    screenHost.onYield = [&](int) {
        // Two whole months of 13 rows and five more turns put the close in the third month. With 6
        // turns before the rows, that is turn 6 + 26 + 5 = 37. A change in how often the work
        // yields moves this point.
        if (!closed && screenHost.workTurns() - turnsAtClick == readTurns + 2 * rows + 5) {
            closed = true;
            // Noted while the work is running, since the button is enabled again by the time the
            // click returns.
            previewLocked = !child<QPushButton>(window, "cmdPreview")->isEnabled();
            EXPECT_TRUE(CloseShowingProgressWindow());
        }
    };
    clickButton(window, "cmdPreview");
    screenHost.onYield = nullptr;
    EXPECT_TRUE(previewLocked);
    EXPECT_TRUE(child<QPushButton>(window, "cmdPreview")->isEnabled());
    // The notice of the stop arrives through the host, not as a message box, so the later check
    // for exactly one box concerns the export alone.
    ASSERT_EQ(screenHost.messages.size(), 1) << screenHost.messages.join('|').toStdString();
    EXPECT_EQ(screenHost.messages[0], ReportStoppedText(QStringLiteral("The preview")));
    EXPECT_FALSE(window->reportShown());
    EXPECT_FALSE(reportFrame()->isVisible());
    // A grid with only its headings and one with no rows at all both count as emptied.
    EXPECT_LE(grid()->rows(), grid()->fixedRows());
    EXPECT_EQ(screenHost.statuses.last(), QStringLiteral("Ready..."));
    // The cancel flag must not stay set, or it would stop the next piece of work as well.
    EXPECT_FALSE(screenHost.cancelRequested());

    clickWithMouse(child<QRadioButton>(window, "optExcel"));
    clickButton(window, "cmdExport");
    ASSERT_EQ(program.boxes.size(), 1);
    EXPECT_EQ(program.boxes[0].text, NoReport);
}

// A stop that is not its user's close of the progress window (the cancel flag set by
// something else, as a bound does) ends the Preview the same way, the choice unchanged.
TEST_P(TimeSeriesWindow, AStopThatIsNotTheUsersCloseIsSaid) {
    storeRegionCompilations();
    open();
    preview(3);
    ASSERT_TRUE(window->reportShown());
    // Set again at every turn: a progress window that opens clears it.
    screenHost.onYield = [&](int yields) {
        if (yields >= 3)
            screenHost.setCancel(true);
    };
    // The count restarts just before the click, so that the threshold of three is measured from
    // this preview and not from the earlier one.
    screenHost.yields = 0;
    clickButton(window, "cmdPreview");
    screenHost.onYield = nullptr;
    EXPECT_FALSE(window->reportShown());
    EXPECT_FALSE(reportFrame()->isVisible());
    ASSERT_EQ(screenHost.messages.size(), 1) << screenHost.messages.join('|').toStdString();
    EXPECT_EQ(screenHost.messages[0], ReportStoppedText(QStringLiteral("The preview")));
}

TEST_P(TimeSeriesWindow, PrintShowsTheHeadingThenPrintsAndCancelReturnsToTheGrid) {
    storeRegionCompilations();
    open();
    preview(3);
    child<QRadioButton>(window, "optGeo")->setChecked(true);  // not the shown report's formula
    // The first Print only opens the print preview in place of the grid; a second one, pressed
    // while it shows, brings up the print dialog.
    clickButton(window, "cmdPrint");
    ASSERT_TRUE(window->previewShowing());
    EXPECT_FALSE(grid()->isVisible());
    EXPECT_GE(child<GridPrintPreview>(window, "vp")->pageCount(), 1);
    const QStringList lines = window->printHeading().split(QStringLiteral("\r\n"));
    // Six lines of heading, each ended by a line break, so the split yields an empty seventh item.
    ASSERT_EQ(lines.size(), 7);
    // The formula named is the one the shown report was made with, although optGeo has been
    // checked since. The heading must describe the printed figures and not the state of the
    // buttons.
    EXPECT_EQ(lines.mid(0, 4),
              QStringList({"VAD Index Time Series Report", "Report Index: Long Term Price Relative (LTPR)",
                           "Compilation Method: By Region. ", "Imputation Formula: Jevons:Laspeyres."}));
    EXPECT_EQ(lines[4], QStringLiteral("Reported by: ") + GetNetworkUserName());
    EXPECT_TRUE(lines[5].startsWith(QStringLiteral("Report Time: ")));
    EXPECT_EQ(lines[6], QString());

    // The second Print asks the print dialog; cancelled, nothing is printed.
    const QString pdf = TimeSeriesReportWindow::pdfFile();
    QFile::remove(pdf);  // the folder that lasts keeps an earlier test's printout
    // With a default printer, accepting the dialog could put paper through it. Without one the
    // output goes to the PDF file, which the checks below read.
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull()) << "the test reaches a printer";
    // The answer is arranged before the click, because a modal dialog holds up the click that
    // opens it.
    whenModal<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
    clickButton(window, "cmdPrint");
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(window->previewShowing());
    whenModal<QPrintDialog>([](QPrintDialog* dialog) { dialog->accept(); });
    clickButton(window, "cmdPrint");
    QFile printed(pdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    // A PDF file begins with these four characters, so the check shows that a document was written
    // and not just an empty file.
    EXPECT_TRUE(printed.read(4) == "%PDF");
    // Cancel goes back one step at a time: from the print preview to the grid, and from the grid
    // to a closed window.
    clickButton(window, "cmdCancel");
    EXPECT_FALSE(window->previewShowing());
    EXPECT_TRUE(grid()->isVisible());
    EXPECT_TRUE(window->isVisible());
    clickButton(window, "cmdCancel");
    EXPECT_FALSE(window->isVisible());
}

// The print preview's pages are laid out with the event loop turning, under a progress
// window: Escape there stops them as it stops the preview, the report staying on the
// screen as it was and its user told; the next Print lays them out whole.
TEST_P(TimeSeriesWindow, EscapeWhileThePrintPreviewIsLaidOutStopsIt) {
    storeRegionCompilations();
    open();
    preview(3);
    const int rows = grid()->rows();
    bool pressed = false;
    screenHost.onYield = [&](int) {
        // Escape waits until the log shows that the print preview is being laid out. If no
        // progress window is showing at that moment, pressed stays false and the next turn tries
        // again.
        if (pressed || !screenHost.progressLog.contains(QStringLiteral("open Print Preview")))
            return;
        if (ProgressWindow* progress = ShowingProgressWindow()) {
            QTest::keyClick(progress, Qt::Key_Escape);
            pressed = true;
        }
    };
    // Emptied before the click, so an earlier entry cannot set off the Escape too soon.
    screenHost.progressLog.clear();
    clickButton(window, "cmdPrint");
    screenHost.onYield = nullptr;
    // Without this check the test could pass over a layout that was never interrupted.
    ASSERT_TRUE(pressed) << "no progress window showed the layout";
    EXPECT_FALSE(window->previewShowing());
    EXPECT_TRUE(grid()->isVisible());
    EXPECT_TRUE(window->reportShown());
    EXPECT_EQ(grid()->rows(), rows);
    ASSERT_EQ(screenHost.messages.size(), 1) << screenHost.messages.join('|').toStdString();
    EXPECT_EQ(screenHost.messages[0], ReportStoppedText(QStringLiteral("The print preview")));
    EXPECT_FALSE(window->isBusy());
    EXPECT_FALSE(screenHost.cancelRequested());

    clickButton(window, "cmdPrint");
    ASSERT_TRUE(window->previewShowing());
    EXPECT_GE(child<GridPrintPreview>(window, "vp")->pageCount(), 1);
}

// Twelve and twenty-four months printed into the PDF written where no printer exists and
// read back by another program: every month heading, code and value whole on the row
// its serial number, area, level and code name, on every page of columns.
TEST_P(TimeSeriesWindow, PrintsEveryMonthHeadingCodeAndValueWhole) {
    ASSERT_TRUE(QPrinterInfo::defaultPrinter().isNull()) << "the test reaches a printer";
    storeTwentyFourMonths();
    open();
    for (int periods : {12, 24}) {
        SCOPED_TRACE(periods);
        preview(periods);
        ASSERT_EQ(grid()->cols(), 5 + periods);
        clickButton(window, "cmdPrint");
        ASSERT_TRUE(window->previewShowing());
        // The old file is removed on each pass, so the reading for 24 months cannot find the
        // printout for 12.
        QFile::remove(TimeSeriesReportWindow::pdfFile());
        whenModal<QPrintDialog>([](QPrintDialog* dialog) { dialog->accept(); });
        clickButton(window, "cmdPrint");
        const PrintedPages pdf = ReadPrintedPages(TimeSeriesReportWindow::pdfFile(), 36, 72);
        ASSERT_TRUE(pdf.ok);
        // The expected cells are taken from the grid itself, headings included, so paper is
        // compared with screen. The first four columns identify the row that a month's value
        // belongs to on a later page.
        QList<QStringList> shown;
        for (int r = 0; r < grid()->rows(); ++r)
            shown << row(r);
        // An empty result means that no cell was found misprinted; otherwise the returned text
        // appears in the failure.
        EXPECT_EQ(FindMisprintedCell(pdf, shown, {0, 1, 2, 3}, 1), QString());
        clickButton(window, "cmdCancel");
    }
    EXPECT_TRUE(program.boxes.isEmpty());
}

// Twenty-four months on the screen: every heading and value reads whole where the grid
// paints it, a horizontal scroll bar taking what does not fit the window; so too after a
// print preview, whose widths the grid keeps.
TEST_P(TimeSeriesWindow, TwentyFourMonthsReadWholeOnTheScreen) {
    storeTwentyFourMonths();
    open();
    // A fixed width at which 29 columns do not fit, so the scroll bar has to appear and the
    // columns cannot simply be spread over a large screen.
    window->resize(1024, 700);
    child<QComboBox>(window, "cmbPeriod")->setCurrentText(QStringLiteral("24"));
    clickButton(window, "cmdPreview");
    // Five descriptive columns and 24 months. The last column, index 28, is 23 months after
    // January 2001, which is December 2002.
    ASSERT_EQ(grid()->cols(), 29);
    ASSERT_EQ(grid()->text(0, 28), QStringLiteral("12/2002"));
    EXPECT_EQ(CutTexts(*grid()), QStringList());
    EXPECT_TRUE(grid()->horizontalScrollBar()->isVisible());

    clickButton(window, "cmdPrint");
    ASSERT_TRUE(window->previewShowing());
    clickButton(window, "cmdCancel");
    ASSERT_TRUE(grid()->isVisible());
    EXPECT_EQ(CutTexts(*grid()), QStringList());
    EXPECT_TRUE(program.boxes.isEmpty());
}

TEST_P(TimeSeriesWindow, TheWorkbookHoldsWhatTheGridShowsAfterAColumnWasDragged) {
    storeRegionCompilations();
    open();
    window->cmdExport_Click();
    EXPECT_EQ(program.texts(), QStringList{NoReport});
    program.clear();
    preview(4);
    window->resize(1200, 800);
    // The July heading is dragged onto the Area heading.
    dragWithMouse(grid()->viewport(), grid()->visualRect(grid()->model()->index(0, 6)).center(),
                  grid()->visualRect(grid()->model()->index(0, 1)).center());
    ASSERT_EQ(row(0), QStringList({"ID", "07/2002", "Area", "Level", "Code", "Desc", "06/2002", "08/2002", "09/2002"}));

    window->cmdExport_Click();
    ASSERT_TRUE(program.boxes.isEmpty()) << program.boxes.value(0).text.toStdString();
    const QJsonObject book = ReadWorkbook(gExcelFile());
    EXPECT_EQ(book["sheets"].toArray(), QJsonArray({"VAD Time Series Report"}));
    const QJsonArray sheet = book["rows"].toArray();
    ASSERT_EQ(sheet.size(), 14);
    EXPECT_EQ(sheet[0].toArray(),
              QJsonArray({"ID", "07/2002", "Area", "Level", "Code", "Desc", "06/2002", "08/2002", "09/2002"}));
    // Numbers must arrive as numbers and a month without a value as an empty cell, in the dragged
    // order: July's 101.5 comes right after the ID.
    EXPECT_EQ(sheet[1].toArray(),
              QJsonArray({0, 101.5, "All", 0, "All", "All regions", 100, 102.25, QJsonValue::Null}));
    EXPECT_EQ(sheet[7].toArray(), QJsonArray({0, 105, "North", 7, "01.1.1.1.1.1", "Rice, long grain, 1 kg", 100,
                                              QJsonValue::Null, QJsonValue::Null}));

    // The picture opens this window's workbook; it says so beside it.
    QToolButton* picture = child<QToolButton>(window, "imgExcel");
    EXPECT_TRUE(picture->isVisible());
    QStringList captions;
    for (const PaintedText& painted : PaintedTexts(*picture))
        captions << painted.text;
    EXPECT_EQ(captions, QStringList{QStringLiteral("Open Excel")});
    EXPECT_TRUE(UnfitTexts(*window).isEmpty()) << UnfitTexts(*window).join('\n').toStdString();
    // The path is kept before the shared one is overwritten. A picture that looked up the shared
    // path when clicked would open the other file and fail the check below.
    const QString workbook = gExcelFile();
    gExcelFile() = QStringLiteral("/elsewhere/other.xlsx");  // another window's export
    clickWithMouse(picture);
    ASSERT_EQ(program.urls.size(), 1);
    EXPECT_EQ(program.urls[0], QUrl::fromLocalFile(workbook));
}

// Twenty-four months and the four descriptive columns: 29 columns, all in the workbook.
TEST_P(TimeSeriesWindow, AWorkbookTakesEveryColumnOfTheReport) {
    storeRegionCompilations();
    open();
    // Keys are sent to the application's focus widget, which exists only while one of its windows
    // is active.
    QApplication::setActiveWindow(window);
    auto* periods = child<QComboBox>(window, "cmbPeriod");
    QTest::mouseClick(periods->lineEdit(), Qt::LeftButton, {}, periods->lineEdit()->rect().center());
    // Selects the shown number so that typing replaces it; typed after a 3, for example, the text
    // would become 324.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("24"));
    auto* previewButton = child<QPushButton>(window, "cmdPreview");
    QTest::mouseClick(previewButton, Qt::LeftButton, {}, previewButton->rect().center());
    ASSERT_EQ(grid()->cols(), 29);
    auto* exportButton = child<QPushButton>(window, "cmdExport");
    QTest::mouseClick(exportButton, Qt::LeftButton, {}, exportButton->rect().center());
    ASSERT_TRUE(program.boxes.isEmpty()) << program.boxes.value(0).text.toStdString();
    EXPECT_TRUE(child<QToolButton>(window, "imgExcel")->isVisible());

    const QJsonObject book = ReadWorkbook(gExcelFile());
    const QJsonArray sheet = book["rows"].toArray();
    ASSERT_EQ(sheet.size(), 14);
    QJsonArray headings{"ID", "Area", "Level", "Code", "Desc"};
    // The end is exclusive: June 2002 up to May 2004 makes 24 headings, 29 with the five
    // descriptive ones.
    for (QDate month(2002, 6, 1); month < QDate(2004, 6, 1); month = month.addMonths(1))
        headings << month.toString(QStringLiteral("MM/yyyy"));
    EXPECT_EQ(sheet[0].toArray(), headings);
    // Five descriptive cells and the three stored months make 8; the loop below fills the other 21
    // with empty cells.
    QJsonArray total{0, "All", 0, "All", "All regions", 100, 101.5, 102.25};
    while (total.size() < 29)
        total << QJsonValue::Null;
    EXPECT_EQ(sheet[1].toArray(), total);
    // The named range leaves out the heading row and covers the 13 data rows. AC is the 29th
    // column, 26 + 3, so a range cut off at Z would be noticed.
    EXPECT_EQ(book["names"].toObject()["Data"].toString(), QStringLiteral("'VAD Time Series Report'!$A$2:$AC$14"));
}

// Each Preview builds the table anew: once the first has shown, the process's resident
// size stays where it is, however often the user previews again. Measured in a process
// of its own (the test run again for this test alone): one that ran other tests first
// holds memory their windows left in its heaps, which says nothing of the Preview's.
TEST_P(TimeSeriesWindow, FivePreviewsLeaveTheMemoryAtItsLevelAfterTheFirst) {
#if !defined(VAD_SANITIZED)  // the sanitizer's allocator keeps what is freed: the size tells nothing there
    // In this style the child starts the test program afresh instead of going on from a copy of
    // this process, so memory left by earlier tests is not in its measurements.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            MapLargeBlocksApart();  // as the program does first thing
            storeManyCompilations(400, 100);
            open();
            child<QComboBox>(window, "cmbPeriod")->setEditText(QStringLiteral("12"));
            auto* previewButton = child<QPushButton>(window, "cmdPreview");
            QList<qint64> resident{ResidentKb()};
            for (int i = 0; i < 5; ++i) {
                QTest::mouseClick(previewButton, Qt::LeftButton, {}, previewButton->rect().center());
                // One heading row and 400 times 100 data rows, 40001 in all. A preview that shows
                // less would make the memory figures meaningless, so the child ends with a failing
                // code at once.
                if (grid()->rows() != 1 + 400 * 100) {
                    std::fprintf(stderr, "preview %d shows %d rows\n", i + 1, grid()->rows());
                    std::_Exit(1);
                }
                // Entry 0 is the size before the first preview and entry 1 the size after it.
                // Later sizes may exceed entry 1 by at most a twentieth of that first rise: a rise
                // of 100000 kB allows 5000 kB.
                resident << ResidentKb();
            }
            const qint64 firstRise = resident[1] - resident[0];
            bool level = firstRise > 0;
            for (int i = 2; i < resident.size(); ++i)
                level = level && resident[i] - resident[1] <= firstRise / 20;
            std::fprintf(stderr, "resident kB before the first Preview and after each:");
            for (const qint64 kb : resident)
                std::fprintf(stderr, " %lld", static_cast<long long>(kb));
            std::fprintf(stderr, "\n");
            // The child's own database and folder go with it.
            delete window;
            window = nullptr;
            TearDown();
            dir.remove();
            for (const char* made : {"HOME", "XDG_RUNTIME_DIR"}) {  // by the test program's main
                // The child ends through _Exit, which runs no destructors, so its folders are
                // removed by hand. TearDown has already restored XDG_RUNTIME_DIR, so this is the
                // value from before SetUp.
                const QString path = QString::fromLocal8Bit(qgetenv(made));
                // Both conditions guard the recursive removal: a home folder outside the temporary
                // path, or one with another name, is left alone.
                if (path.startsWith(QDir::tempPath()) &&
                    QFileInfo(path).fileName().startsWith(QLatin1String("qt_temp-")))
                    QDir(path).removeRecursively();
            }
            std::_Exit(level ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}

TEST_P(TimeSeriesWindow, TheHtmlPageHoldsTheGridsTable) {
    storeRegionCompilations();
    open();
    preview(3);
    clickWithMouse(child<QRadioButton>(window, "optHTML"));
    clickButton(window, "cmdExport");
    ASSERT_TRUE(program.boxes.isEmpty()) << program.boxes.value(0).text.toStdString();
    const QString path = TimeSeriesReportWindow::htmlFile();
    // Where it lasts: the program's own folder, which the tests' build may write.
    EXPECT_EQ(path, QCoreApplication::applicationDirPath() + QStringLiteral("/TimeSeriesReport.html"));
    ASSERT_EQ(program.urls.size(), 1);
    EXPECT_EQ(program.urls[0], QUrl::fromLocalFile(path));
    // Emptying the temporary folder before reading shows that the page does not depend on it.
    EmptyRuntimeFolder();
    QFile page(path);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromLatin1(page.readAll());
    // One table row for the headings and 13 for the data. Each has 5 descriptive and 3 month
    // cells, 112 in all, so an empty month still needs its cell.
    EXPECT_EQ(html.count(QStringLiteral("<TR>")), 14);
    EXPECT_EQ(html.count(QStringLiteral("<TD ")), 14 * 8);
    EXPECT_TRUE(html.contains(QStringLiteral(">07/2002<")));
    EXPECT_TRUE(html.contains(QStringLiteral(">100.46<")));
    EXPECT_TRUE(html.contains(QStringLiteral("BGCOLOR=\"#FF8080\"")));          // the total
    EXPECT_TRUE(html.contains(QStringLiteral("<FONT COLOR=\"#FF0000\">95<")));  // variety 11's imputed July

    // A page that cannot be written is reported, and no older page is opened for it.
    WithPageBlocked(path, [this] { clickButton(window, "cmdExport"); });
    // Still the one address from the first export: the failed one must not open the page written
    // before.
    EXPECT_EQ(program.urls.size(), 1);
    ASSERT_EQ(program.boxes.size(), 1);
    EXPECT_TRUE(program.boxes[0].text.contains(QStringLiteral("cmdExport_Click, frmFRpt")));
}

TEST_P(TimeSeriesWindow, TheDeflatorMenuOpensOnlyWhileFormStateIsNine) {
    storeRegionCompilations();
    open();
    preview(3);
    QMenu* menu = child<QMenu>(window, "mnuPopup1");
    EXPECT_EQ(menu->title(), QStringLiteral("Popup Menu"));
    QAction* item = child<QAction>(window, "mnuSelDeflator");
    EXPECT_EQ(item->text(), QStringLiteral("Select as Deflator"));
    QSignalSpy picks(window, &TimeSeriesReportWindow::deflatorSelected);
    // Clicks in the middle of column 2 of the given row. Press and release are sent separately,
    // each at a position worked out anew from the grid.
    auto rightClick = [this](int r) {
        QTest::mousePress(grid()->viewport(), Qt::RightButton, {},
                          grid()->visualRect(grid()->model()->index(r, 2)).center());
        QTest::mouseRelease(grid()->viewport(), Qt::RightButton, {},
                            grid()->visualRect(grid()->model()->index(r, 2)).center());
    };

    // Outside deflator mode: the row turns red, no menu.
    rightClick(3);
    EXPECT_FALSE(menu->isVisible());
    for (int c = 0; c < grid()->cols(); ++c)
        EXPECT_EQ(grid()->cellBackColor(3, c), QColor(255, 0, 0)) << c;
    // The item is triggered directly, without a visible menu, to show that it picks nothing
    // outside the mode.
    item->trigger();
    QCoreApplication::processEvents();  // the item runs once the menu is done with its click
    EXPECT_EQ(picks.count(), 0);

    // In deflator mode: the menu; the row turned red before gets its own colour back.
    window->FormState = 9;
    window->sDate = QStringLiteral("7/15/2002");
    window->dValue = 120;
    rightClick(2);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(grid()->cellBackColor(2, 0), QColor(255, 0, 0));
    // Only one row is highlighted at a time, so the earlier row has to get back the colour it had
    // and not a common default.
    EXPECT_EQ(grid()->cellBackColor(3, 0), QColor(192, 255, 255));
    EXPECT_EQ(grid()->currentRow(), 2);
    item->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(picks.count(), 1);
    menu->hide();
    // Row 2 stays red after this click, so a click on the headings neither takes the highlight nor
    // clears it.
    rightClick(0);  // the heading row: no highlight
    EXPECT_EQ(grid()->cellBackColor(2, 0), QColor(255, 0, 0));

    // Closing ends the mode: the next opening has no menu.
    window->closeWindow();
    EXPECT_EQ(window->FormState, 0);
    // Hidden by hand, so that the last check can only see a menu opened by the right click after
    // it.
    menu->hide();
    frame->showChild(window, MainFrame::Show::Maximized);
    rightClick(2);
    EXPECT_FALSE(menu->isVisible());
}

// Parameterized tests do not run until they are instantiated; this line does it for the tests of
// this fixture.
VAD_BOTH_KINDS(TimeSeriesWindow);

// A new user's first report: the example database's stored compilations by region with
// the first-run choices, checked cell by cell against the stored rows, printed and
// exported.
TEST(TimeSeriesExample, TheFirstRunChoicesShowTheExampleDatabasesCompilations) {
    ProgramStateGuard program;
    // The first-run values are in place before the window loads, since it takes its choices from
    // them.
    for (const auto& [key, value] : FirstRunSettings(QString()))
        program.settings.preset(key, value);
    QTemporaryDir dir;
    qputenv("TMPDIR", dir.path().toUtf8());
    const QString file = dir.filePath(QStringLiteral("RIV_Avuruva.db3"));
    ASSERT_TRUE(QFile::copy(dataDir() + QStringLiteral("RIV_Avuruva.db3"), file));
    // QFile::copy carries the permissions over, so a read-only source would give a copy that
    // cannot be written to.
    QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ScreenHost host;
    EngineContext ctx;
    ctx.host = &host;
    ctx.connString = FileConnectionString(file);
    {
        // Frame, window and query live in this inner block, so they are gone before the connection
        // is released after it.
        RecordingFrame frame;
        auto* window = new TimeSeriesReportWindow(ctx, frame);
        frame.showChild(window, MainFrame::Show::Maximized);
        window->Form_Load();
        EXPECT_TRUE(child<QRadioButton>(window, "optLoc")->isChecked());
        EXPECT_TRUE(child<QRadioButton>(window, "optHybrid")->isChecked());
        EXPECT_EQ(child<QComboBox>(window, "cmbPeriod")->currentText(), QStringLiteral("6"));
        window->cmdPreview_Click();
        ASSERT_TRUE(program.boxes.isEmpty()) << program.boxes.value(0).text.toStdString();
        const FlexGrid* grid = child<FlexGrid>(window, "flex");
        // Five descriptive columns and the six periods, February to July 2002.
        ASSERT_EQ(grid->cols(), 11);
        EXPECT_EQ(grid->text(0, 5), QStringLiteral("02/2002"));
        EXPECT_EQ(grid->text(0, 10), QStringLiteral("07/2002"));

        // Every stored index of the six months stands in its row and month column.
        QSqlDatabase db = Connections::pooled(ctx.connString, nullptr);
        QSqlQuery q(db);
        // The two numbers match the checked optLoc and optHybrid. The date is formatted as the
        // grid's headings are, so a heading can serve as part of the lookup key.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT ISIC, code, EstSN, strftime('%m/%Y', Curr_Date), DIZ FROM tblReport "
                                          "WHERE CompileMethod = 3 AND ImputeFormula = 5")));
        QHash<QString, QVariant> stored;
        while (q.next())
            stored.insert(QStringList({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                       q.value(3).toString()})
                              .join('|'),
                          q.value(4));
        QSet<QString> rowKeys;
        int cells = 0;
        for (int r = 1; r < grid->rows(); ++r) {
            // Area, code and ID in the order of the first three selected fields; the month heading
            // is added per column. The key must be unique in the grid, or two rows would be
            // checked against the same stored values.
            const QString key = grid->text(r, 1) + '|' + grid->text(r, 3) + '|' + grid->text(r, 0);
            EXPECT_FALSE(rowKeys.contains(key)) << key.toStdString();
            rowKeys.insert(key);
            for (int c = 5; c < 11; ++c) {
                const QVariant value = stored.value(key + '|' + grid->text(0, c));
                // A key that is not found gives a null value just as a stored NULL does, and in
                // both cases the grid's cell has to be empty.
                if (value.isNull()) {
                    EXPECT_TRUE(grid->value(r, c).isNull()) << key.toStdString();
                    continue;
                }
                ++cells;
                EXPECT_DOUBLE_EQ(grid->value(r, c).toDouble(), value.toDouble()) << key.toStdString();
            }
        }
        // The loop proves that what the grid shows is stored; this count proves the reverse. A
        // stored value left out of the grid, or one in a month outside the six, would make the two
        // numbers differ.
        EXPECT_EQ(cells, stored.size());

        clickButton(window, "cmdPrint");
        EXPECT_GE(child<GridPrintPreview>(window, "vp")->pageCount(), 2);
        clickButton(window, "cmdCancel");
        window->cmdExport_Click();
        ASSERT_TRUE(program.boxes.isEmpty()) << program.boxes.value(0).text.toStdString();
        // Both counts include the heading row.
        EXPECT_EQ(ReadWorkbook(gExcelFile())["rows"].toArray().size(), grid->rows());
    }
    Connections::release(ctx.connString);
    // The folder is deleted when dir goes out of scope, so the variable must not go on naming it
    // for later tests.
    qunsetenv("TMPDIR");
}
