// A report stopped while it works, by the Escape a person presses wherever the keyboard
// is while its progress window shows, says that it stopped, shows nothing of half a
// result, and leaves the windows whole: no empty frame, an open window as it was.
#include "platform/ui/flex_grid.h"
#include "tests/app/app_fixture.h"
#include "tests/support/screen/looks.h"
#include "tests/support/screen/screen_host.h"
#include "ui/shared/compilation_date_dialog.h"
#include "ui/shared/progress_window.h"
#include "ui/shared/stopped_report.h"
#include "ui/validation/data_check_window.h"
#include "ui/validation/data_status_window.h"
#include "ui/weights/average_price_dialog.h"
#include "ui/worksheet/worksheet_window.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Once a progress window shows, Escape is pressed on the widget that has the keyboard,
// as a person presses it without first clicking the progress window.
class EscapeOnceProgressShows : public QObject {
public:
    explicit EscapeOnceProgressShows(QWidget* main) : main_(main) { qApp->installEventFilter(this); }
    ~EscapeOnceProgressShows() override { qApp->removeEventFilter(this); }
    EscapeOnceProgressShows(const EscapeOnceProgressShows&) = delete;
    EscapeOnceProgressShows& operator=(const EscapeOnceProgressShows&) = delete;

    int pressed = 0;
    bool onTheProgressWindow = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<ProgressWindow*>(watched) && !queued_) {
            queued_ = true;
            QTimer::singleShot(0, this, [this] {
                // The offscreen platform gives no window the keyboard back after a dialog
                // closed; the desktop gives it to the main window.
                if (!QApplication::activeWindow())
                    QApplication::setActiveWindow(main_);
                QWidget* focus = QApplication::focusWidget();
                if (!focus)
                    return;
                onTheProgressWindow = qobject_cast<ProgressWindow*>(focus->window()) != nullptr;
                ++pressed;
                QTest::keyClick(focus, Qt::Key_Escape);
            });
        }
        return false;
    }

private:
    QWidget* main_;
    bool queued_ = false;
};

class StoppedReports : public ExampleProgramTest {
protected:
    void SetUp() override {
        ExampleProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        shell->settings.preset(QStringLiteral("DefaultBaseDate"), QStringLiteral("06/2002"));
        shell->settings.preset(QStringLiteral("DefaultCurrDate"), QStringLiteral("08/2002"));
        DataStatusWindow::setPeriodChosen(false);
        main->show();
        QApplication::setActiveWindow(main);
        main->activateWindow();
    }
    void TearDown() override {
        DataStatusWindow::setPeriodChosen(false);
        ExampleProgramTest::TearDown();
    }
    template <class W>
    W* opened() const {
        for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
            if (auto* w = qobject_cast<W*>(sub->widget()))
                return w;
        return nullptr;
    }
    // Every frame of the main area holds a window that shows.
    bool noEmptyFrame() const {
        for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
            if (!sub->widget() || !sub->widget()->isVisible())
                return false;
        return true;
    }
    // command runs while table's reads wait; the Escape stops it.
    void stopWithEscape(const QString& table, const std::function<void()>& command) {
        const Deadline deadline(120, "a report stopped by Escape");
        EscapeOnceProgressShows user(main);
        holdReads(table);
        command();
        releaseReads(table);
        EXPECT_EQ(user.pressed, 1) << "no progress window showed";
        EXPECT_FALSE(user.onTheProgressWindow);
        EXPECT_EQ(ShowingProgressWindow(), nullptr);
    }
};

TEST_P(StoppedReports, TheAveragePriceSheetStoppedSaysSoAndShowsNoSheet) {
    shell->program.clear();
    stopWithEscape(QStringLiteral("tblPrice"), [&] {
        whenModal<AveragePriceDialog>([](AveragePriceDialog* d) { clickButton(d, QStringLiteral("cmdOK")); });
        main->menuItem(QStringLiteral("mnuAvgPrice"))->trigger();
    });
    EXPECT_EQ(shell->program.texts(), QStringList{ReportStoppedText(QStringLiteral("The average price sheet"))});
    EXPECT_EQ(opened<WorksheetWindow>(), nullptr);
}

TEST_P(StoppedReports, TheDataCheckStoppedSaysSo) {
    shell->program.clear();
    stopWithEscape(QStringLiteral("tblProd"), [&] { main->menuItem(QStringLiteral("mnuDataCheck"))->trigger(); });
    EXPECT_EQ(shell->program.texts(), QStringList{ReportStoppedText(QStringLiteral("The data check"))});
    EXPECT_EQ(opened<DataCheckWindow>(), nullptr);
    EXPECT_TRUE(noEmptyFrame());
}

// Opened for the report, the window goes whole, its frame too; refreshed, it stays whole,
// its months and rows as they were, and the screen shows it so.
TEST_P(StoppedReports, TheDataStatusStoppedLeavesNoEmptyFrameAndARefreshedWindowWhole) {
    shell->program.clear();
    stopWithEscape(QStringLiteral("tblPrice"), [&] {
        whenModal<CompilationDateDialog>([](CompilationDateDialog* d) { clickButton(d, QStringLiteral("cmdOK")); });
        main->menuItem(QStringLiteral("MnuchkData"))->trigger();
    });
    const QString stopped = ReportStoppedText(QStringLiteral("The data status report"));
    EXPECT_EQ(shell->program.texts(), QStringList{stopped});
    EXPECT_EQ(opened<DataStatusWindow>(), nullptr);
    EXPECT_TRUE(noEmptyFrame());

    shell->program.clear();
    whenModal<CompilationDateDialog>([](CompilationDateDialog* d) { clickButton(d, QStringLiteral("cmdOK")); });
    main->menuItem(QStringLiteral("MnuchkData"))->trigger();
    DataStatusWindow* window = opened<DataStatusWindow>();
    ASSERT_NE(window, nullptr) << shell->program.texts().join('|').toStdString();
    const int rows = child<FlexGrid>(window, QStringLiteral("flex"))->rows();
    const QString base = child<QLineEdit>(window, QStringLiteral("txtBdate"))->text();
    ASSERT_GT(rows, 1);

    shell->program.clear();
    stopWithEscape(QStringLiteral("tblPrice"), [&] {
        auto* refresh = child<QPushButton>(window, QStringLiteral("Command1"));
        QTest::mouseClick(refresh, Qt::LeftButton, {}, refresh->rect().center());
    });
    EXPECT_EQ(shell->program.texts(), QStringList{stopped});
    ASSERT_EQ(opened<DataStatusWindow>(), window);
    EXPECT_TRUE(noEmptyFrame());
    EXPECT_EQ(child<FlexGrid>(window, QStringLiteral("flex"))->rows(), rows);
    EXPECT_EQ(child<QLineEdit>(window, QStringLiteral("txtBdate"))->text(), base);
    // The screen shows the window's months where they stood, not an empty frame.
    auto* months = child<QLineEdit>(window, QStringLiteral("txtBdate"));
    EXPECT_TRUE(months->isVisible());
    EXPECT_EQ(OnScreen(*months), AsPainted(*months));
    EXPECT_TRUE(child<FlexGrid>(window, QStringLiteral("flex"))->isVisible());
}

VAD_BOTH_KINDS(StoppedReports);

}  // namespace
