/*
 * Asks for the time-series report by the menu item and by the start-menu button, and checks what
 * comes of it in three states of tblReport: empty of compilations, holding two months, and
 * dropped. Each test prepares the table before startWithAllWindows, then reads the message boxes
 * the shell recorded and the report windows found in the MDI area.
 */
#include "app/start_menu_window.h"
#include "shell/commands.h"
#include "tests/app/app_fixture.h"
#include "ui/compile/time_series_guard.h"
#include "ui/compile/time_series_report_window.h"

#include <QAction>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

const QString kNotReady = QStringLiteral("Time Series Report is not ready.");

// The menu item and start-menu button 6, through the program's own command table.
class TimeSeriesGuardTest : public AppDbTest {
protected:
    // One request by each way in, so a refusal shows up twice, while a success must still leave a
    // single window.
    void openBoth() {
        shell->main().menuItem("mnuTSR")->trigger();
        clickWithMouse(shell->main().startMenu()->button(6));
    }
    // The area also holds windows of other classes; for those the cast gives null and they are
    // left out.
    QList<TimeSeriesReportWindow*> reportWindows() {
        QList<TimeSeriesReportWindow*> windows;
        for (QMdiSubWindow* sub : shell->main().mdiArea()->subWindowList())
            if (auto* w = qobject_cast<TimeSeriesReportWindow*>(sub->widget()))
                windows << w;
        return windows;
    }
};

}  // namespace

TEST_P(TimeSeriesGuardTest, NoStoredCompilationOpensNothing) {
    loadExample();
    shell->startWithAllWindows();
    openBoth();
    EXPECT_EQ(shell->program.texts(), QStringList(2, kNotReady));
    EXPECT_EQ(shell->program.boxes[0].title, QString());
    EXPECT_TRUE(reportWindows().isEmpty());
}

TEST_P(TimeSeriesGuardTest, AStoredCompilationOpensOneMaximisedWindowWithItsMonths) {
    loadExample();
    // Two months are stored, the later one first; the start-date list is expected to offer both,
    // hence its count of 2 below.
    for (int month : {7, 6})
        exec("INSERT INTO tblReport (EstSN, CompileMethod, ImputeFormula, Curr_Date) VALUES (0, 3, 5, ?)",
             {QDate(2002, month, 1)});
    shell->startWithAllWindows();
    openBoth();
    EXPECT_TRUE(shell->program.boxes.isEmpty()) << shell->program.texts().join('|').toStdString();
    const QList<TimeSeriesReportWindow*> windows = reportWindows();
    ASSERT_EQ(windows.size(), 1);
    // The report is the widget inside a QMdiSubWindow, and it is that parent which carries the
    // maximised state.
    EXPECT_TRUE(windows[0]->parentWidget()->isMaximized());
    EXPECT_EQ(windows[0]->windowTitle(), QStringLiteral("Time Series Report Generator"));
    EXPECT_EQ(windows[0]->findChild<QComboBox*>("cmbStartDate")->count(), 2);
    EXPECT_EQ(windows[0]->findChild<QComboBox*>("cmbPeriod")->currentText(), QStringLiteral("2"));
}

TEST_P(TimeSeriesGuardTest, ADatabaseErrorGoesToTheCaller) {
    // PostgreSQL refuses to drop a table other objects depend on unless CASCADE is given.
    exec(isPg() ? "DROP TABLE tblReport CASCADE" : "DROP TABLE tblReport");
    shell->startWithAllWindows();
    // Called directly, the check throws; the same failure through the menu item must end as one
    // message box naming that item.
    EXPECT_THROW(TimeSeriesGuard::IsTimeSeriesReportReady(EngineContext::global()), AppError);
    shell->main().menuItem("mnuTSR")->trigger();
    ASSERT_EQ(shell->program.boxes.size(), 1);
    EXPECT_TRUE(shell->program.boxes[0].text.contains("Error Source: mnuTSR, MDIppi. "))
        << shell->program.boxes[0].text.toStdString();
    // PostgreSQL folds unquoted names to lower case, so the table's name is matched without regard
    // to case.
    EXPECT_TRUE(shell->program.boxes[0].text.contains("tblreport", Qt::CaseInsensitive));
    EXPECT_TRUE(reportWindows().isEmpty());
}

VAD_BOTH_KINDS(TimeSeriesGuardTest);
