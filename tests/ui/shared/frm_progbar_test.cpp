/*
 * Checks how a progress window and the operation it reports on share the host's cancel flag.
 * Opening the window clears the flag, a close by the user sets it, and an end by the operation
 * itself leaves it alone. Two tests build the window directly; the other two use
 * OpenProgressWindow, whose returned object drives the window and closes it when destroyed.
 */
#include "ui/shared/frm_progbar.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <gtest/gtest.h>

TEST(frmProgbar, OpeningClearsTheFlagAndAUserCloseSetsIt) {
    EngineHost host;
    // Stands for a stop left over from an earlier operation, which opening must clear.
    host.setCancel(true);
    auto* window =
        new frmProgbar(host, QStringLiteral("Saving VAD prices"), QStringLiteral("Saving VAD Prices, please wait..."));
    // Closing now deletes the window, so it is created with new and not touched after close().
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    EXPECT_FALSE(host.cancelRequested());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Saving VAD prices"));
    EXPECT_EQ(window->Label1()->text(), QStringLiteral("Saving VAD Prices, please wait..."));
    EXPECT_EQ(window->Label1()->palette().color(QPalette::WindowText), QColor(0xC0, 0, 0));
    EXPECT_TRUE(window->Label1()->font().bold());
    EXPECT_EQ(window->ani1()->movie(), nullptr);  // no animation file beside the tests
    window->close();
    EXPECT_TRUE(host.cancelRequested());
}

TEST(frmProgbar, TheOperationsOwnCloseLeavesTheFlag) {
    EngineHost host;
    frmProgbar window(host, QString(), QString());
    // Empty title and text both fall back to the same default.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Impute weight for establishments"));
    EXPECT_EQ(window.text(), QStringLiteral("Impute weight for establishments"));
    window.show();
    window.setRange(0, 9);
    window.setValue(4);
    EXPECT_EQ(window.PBar1()->value(), 4);
    window.setRange(0, -1);  // one item, last index 0
    EXPECT_EQ(window.PBar1()->maximum(), 0);
    window.finish();
    EXPECT_FALSE(host.cancelRequested());
}

TEST(OpenProgressWindow, AnOperationThatGoesOnAfterACloseClearsTheFlagAgain) {
    EngineHost host;
    auto progress = OpenProgressWindow(host, QStringLiteral("Data Status Indicator"), QStringLiteral("Checking ..."));
    frmProgbar* window = nullptr;
    // Only the sink is returned, so the window has to be found among the visible top-level
    // widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<frmProgbar*>(w); p && p->isVisible())
            window = p;
    ASSERT_NE(window, nullptr);
    window->close();  // by the user
    EXPECT_TRUE(host.cancelRequested());
    // Reporting progress after the close means the operation went on, so the request is dropped.
    // An operation that wants to honour a stop must read the flag before its next setValue().
    progress->setValue(3);
    EXPECT_FALSE(host.cancelRequested());
    progress.reset();
}

TEST(OpenProgressWindow, TheSinksEndClosesTheWindowWithoutCancelling) {
    EngineHost host;
    auto progress = OpenProgressWindow(host, QStringLiteral("Saving VAD Indices"), QStringLiteral("Saving ..."));
    progress->setRange(0, 2);
    progress->setValue(2);
    progress.reset();
    QApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmProgbar*>(w) && w->isVisible());
    EXPECT_FALSE(host.cancelRequested());
}
