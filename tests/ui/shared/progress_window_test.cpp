#include "tests/support/screen/controls.h"
#include "ui/shared/progress_window.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

TEST(ProgressWindow, OpeningClearsTheFlagAndAUserCloseSetsIt) {
    SilentHost host;
    host.setCancel(true);
    auto* window = new ProgressWindow(host, QStringLiteral("Saving VAD prices"),
                                      QStringLiteral("Saving VAD Prices, please wait..."));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    EXPECT_FALSE(host.cancelRequested());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Saving VAD prices"));
    EXPECT_EQ(child<QLabel>(window, "Label1")->text(), QStringLiteral("Saving VAD Prices, please wait..."));
    EXPECT_EQ(child<QLabel>(window, "Label1")->palette().color(QPalette::WindowText), QColor(0xC0, 0, 0));
    EXPECT_TRUE(child<QLabel>(window, "Label1")->font().bold());
    EXPECT_EQ(child<QLabel>(window, "ani1")->movie(), nullptr);  // no animation file beside the tests
    window->close();
    EXPECT_TRUE(host.cancelRequested());
}

TEST(ProgressWindow, TheOperationsOwnCloseLeavesTheFlag) {
    SilentHost host;
    ProgressWindow window(host, QString(), QString());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Impute weight for establishments"));
    EXPECT_EQ(window.text(), QStringLiteral("Impute weight for establishments"));
    window.show();
    window.setRange(0, 9);
    window.setValue(4);
    EXPECT_EQ(child<QProgressBar>(&window, "PBar1")->value(), 4);
    window.setRange(0, -1);  // one item, last index 0
    EXPECT_EQ(child<QProgressBar>(&window, "PBar1")->maximum(), 0);
    window.finish();
    EXPECT_FALSE(host.cancelRequested());
}

TEST(OpenProgressWindow, AnOperationThatGoesOnAfterACloseClearsTheFlagAgain) {
    SilentHost host;
    auto progress = OpenProgressWindow(host, QStringLiteral("Data Status Indicator"), QStringLiteral("Checking ..."));
    ProgressWindow* window = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ProgressWindow*>(w); p && p->isVisible())
            window = p;
    ASSERT_NE(window, nullptr);
    window->close();  // by the user
    EXPECT_TRUE(host.cancelRequested());
    progress->setValue(3);
    EXPECT_FALSE(host.cancelRequested());
    progress.reset();
}

TEST(OpenProgressWindow, TheSinksEndClosesTheWindowWithoutCancelling) {
    SilentHost host;
    auto progress = OpenProgressWindow(host, QStringLiteral("Saving VAD Indices"), QStringLiteral("Saving ..."));
    progress->setRange(0, 2);
    progress->setValue(2);
    progress.reset();
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<ProgressWindow*>(w) && w->isVisible());
    EXPECT_FALSE(host.cancelRequested());
}

namespace {

ProgressWindow* ShownProgressWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ProgressWindow*>(w); p && p->isVisible())
            return p;
    return nullptr;
}

}  // namespace

// A command's steps show in its one window: a step's display takes its caption and text
// and leaves the window standing when the step ends; the command's end closes it.
TEST(CommandProgress, TheStepsShowInTheCommandsWindow) {
    SilentHost host;
    {
        CommandProgress command(host, QStringLiteral("Compile VAD Index"), QStringLiteral("Reading ..."));
        ProgressWindow* window = ShownProgressWindow();
        ASSERT_NE(window, nullptr);
        {
            auto step = OpenProgressWindow(host, QStringLiteral("Saving VAD Indices"), QStringLiteral("Saving ..."));
            step->setRange(0, 9);
            step->setValue(4);
            EXPECT_EQ(ShownProgressWindow(), window);
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Saving VAD Indices"));
            EXPECT_EQ(window->text(), QStringLiteral("Saving ..."));
            EXPECT_EQ(child<QProgressBar>(window, "PBar1")->value(), 4);
        }
        EXPECT_EQ(ShownProgressWindow(), window);
        EXPECT_FALSE(command.closed());
    }
    QApplication::processEvents();
    EXPECT_EQ(ShownProgressWindow(), nullptr);
    EXPECT_FALSE(host.cancelRequested());
}

// Closed by the user, the window stops every later step of the command: a step that clears
// the flag as it opens its display finds it set again at its next update. The command's
// end clears it.
TEST(CommandProgress, ClosedItStopsEveryLaterStep) {
    SilentHost host;
    {
        CommandProgress command(host, QStringLiteral("Preview Data"), QStringLiteral("Prepare ..."));
        ShownProgressWindow()->close();  // by the user
        EXPECT_TRUE(command.closed());
        EXPECT_TRUE(host.cancelRequested());
        auto step = OpenProgressWindow(host, QStringLiteral("Compile VAD Index by Outlet"), {});
        host.setCancel(false);  // as a build's loop does when its display opens
        step->setRange(0, 9);
        EXPECT_TRUE(host.cancelRequested());
        EXPECT_EQ(ShownProgressWindow(), nullptr);
        command.setText(QStringLiteral("Loading ..."));
        EXPECT_TRUE(host.cancelRequested());
    }
    EXPECT_FALSE(host.cancelRequested());
}
