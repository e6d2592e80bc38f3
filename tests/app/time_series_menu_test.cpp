// A menu of the main window opened and closed while the time-series Preview works does
// not stop it: the Preview ends with its grid.

#include "app/app_host.h"
#include "tests/app/app_fixture.h"
#include "tests/support/deadline.h"
#include "tests/support/screen/screen_host.h"
#include "tests/ui/compile/time_series_fixture.h"
#include "ui/compile/time_series_report_window.h"
#include "ui/shared/progress_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace {

class TimeSeriesMenuTest : public TimeSeriesDb {
protected:
    void SetUp() override {
        TimeSeriesDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        shell = std::make_unique<Shell>();
        shell->configure(ctx);
        // By region, Jevons:Laspeyres: the stored compilations' choices.
        shell->settings.write(QStringLiteral("DefaultImpute"), QStringLiteral("5"));
        shell->settings.write(QStringLiteral("DefaultCompile"), QStringLiteral("3"));
    }
    void TearDown() override {
        EngineContext::global().host = nullptr;
        host.reset();
        shell.reset();
        TimeSeriesDb::TearDown();
    }
    TimeSeriesReportWindow* openReport() {
        MainWindow& main = shell->startWithAllWindows();
        host = std::make_unique<AppHost>(main);
        EngineContext::global().host = host.get();
        main.menuItem("mnuTSR")->trigger();
        for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
            if (auto* w = qobject_cast<TimeSeriesReportWindow*>(sub->widget()))
                return w;
        return nullptr;
    }
    std::unique_ptr<Shell> shell;
    std::unique_ptr<AppHost> host;
};

// The user keeps a menu of the main window open, closing it with Escape every 1.2 s, and
// as soon as a progress window comes up (however short the work under it), and opening it
// again at once with a click on its title, as long as the object lives. The click makes
// the main window the active one, as the window system does.
class MenuOpenedAndClosed : public QObject {
public:
    MenuOpenedAndClosed(QMenuBar* bar, const QString& title) : bar_(bar) {
        for (QAction* a : bar->actions())
            if (a->text() == title)
                menu_ = a;
        QObject::connect(&every_, &QTimer::timeout, this, [this] { escapeAndOpen(); });
        every_.start(0);
        qApp->installEventFilter(this);
    }
    ~MenuOpenedAndClosed() override {
        qApp->removeEventFilter(this);
        if (QApplication::activePopupWidget())
            pressEscape();
    }
    MenuOpenedAndClosed(const MenuOpenedAndClosed&) = delete;
    MenuOpenedAndClosed& operator=(const MenuOpenedAndClosed&) = delete;

    int opened = 0;
    int escapesOverProgress = 0;  // pressed while a progress window showed

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<ProgressWindow*>(watched) && escapesOverProgress == 0)
            every_.start(0);
        return false;
    }

private:
    void escapeAndOpen() {
        // The Escape goes where the keyboard is, whether the menu is still open or not.
        if (opened > 0) {
            if (ShowingProgressWindow())
                ++escapesOverProgress;
            pressEscape();
        }
        bar_->window()->windowHandle()->requestActivate();
        QTest::mouseClick(bar_, Qt::LeftButton, {}, bar_->actionGeometry(menu_).center());
        if (QApplication::activePopupWidget() == menu_->menu())
            ++opened;
        every_.start(1200);
    }

    // Where the keyboard is; with no window holding it, the key goes nowhere.
    static void pressEscape() {
        if (QWindow* keyboard = QGuiApplication::focusWindow())
            QTest::keyClick(keyboard, Qt::Key_Escape);
    }

    QMenuBar* bar_;
    QAction* menu_ = nullptr;
    QTimer every_;
};

}  // namespace

TEST_P(TimeSeriesMenuTest, TheDataMenuOpenedAndClosedDuringAPreviewLeavesItsGrid) {
    constexpr int kOutlets = 10000, kCodes = 8;
    storeManyCompilations(kOutlets, kCodes);
    TimeSeriesReportWindow* window = openReport();
    ASSERT_NE(window, nullptr);
    child<QComboBox>(window, "cmbPeriod")->setEditText(QStringLiteral("12"));
    const Deadline deadline(300, "the time-series Preview with the Data menu opened during it");
    {
        MenuOpenedAndClosed user(shell->main().menuBar(), QStringLiteral("Data"));
        clickButton(window, "cmdPreview");
        EXPECT_GE(user.escapesOverProgress, 1) << "no Escape came while the Preview's progress window showed";
    }
    auto* frame = child<QGroupBox>(window, "Frame6");
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->title(), QStringLiteral("Time Series Report - (12 X %1) records.").arg(kOutlets * kCodes));
    EXPECT_TRUE(shell->program.boxes.isEmpty()) << shell->program.texts().join('|').toStdString();
}

VAD_SERVER_KIND(TimeSeriesMenuTest);
