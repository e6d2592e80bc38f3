#include "tests/support/screen/controls.h"
#include "ui/shared/progress_window.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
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
    window.setRange(0, -1);  // no item: nothing left to do, the bar full
    EXPECT_EQ(child<QProgressBar>(&window, "PBar1")->maximum(), 1);
    EXPECT_EQ(child<QProgressBar>(&window, "PBar1")->value(), 1);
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

namespace {

// The share of a bar's painting in its highlight colour: none for an empty bar, a part
// for one partly done, the whole groove for a full one, the moving block for a busy one.
double PaintedFill(QProgressBar* bar) {
    const QImage image = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor highlight = bar->palette().color(QPalette::Highlight);
    int filled = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - highlight.red()) + std::abs(c.green() - highlight.green()) +
                    std::abs(c.blue() - highlight.blue()) <
                90)
                ++filled;
        }
    return double(filled) / (image.width() * image.height());
}

bool Busy(const QProgressBar* bar) { return bar->minimum() == 0 && bar->maximum() == 0; }

}  // namespace

// An amount not known yet shows busy, on the painted bar: the command's window from its
// opening (a compile's read of the prices), a step's display until its range comes, and
// a step that opens no display (a grid's load); a range shows the amount done, and fewer
// than two items show it full.
TEST(CommandProgress, ABarWhoseAmountIsNotKnownShowsItIsBusy) {
    SilentHost host;
    CommandProgress command(host, QStringLiteral("Compile VAD Index"), QStringLiteral("Reading the prices ..."));
    ProgressWindow* window = ShownProgressWindow();
    ASSERT_NE(window, nullptr);
    auto* bar = child<QProgressBar>(window, "PBar1");
    EXPECT_TRUE(Busy(bar));
    EXPECT_GT(PaintedFill(bar), 0.05);
    {
        auto step = OpenProgressWindow(host, QStringLiteral("Compile VAD Index by Outlet"), QStringLiteral("Build"));
        EXPECT_TRUE(Busy(bar));
        step->setRange(0, 99);
        step->setValue(0);
        EXPECT_FALSE(Busy(bar));
        EXPECT_LT(PaintedFill(bar), 0.01);
        step->setValue(99);
        EXPECT_GT(PaintedFill(bar), 0.3);
    }
    {
        auto step = OpenProgressWindow(host, QStringLiteral("Saving VAD Indices"), QStringLiteral("Saving ..."));
        EXPECT_TRUE(Busy(bar));
        step->setRange(0, 0);  // one item
        EXPECT_FALSE(Busy(bar));
        EXPECT_EQ(bar->value(), bar->maximum());
    }
    command.setText(QStringLiteral("Loading the rows into the grid, please wait..."));
    EXPECT_TRUE(Busy(bar));
    EXPECT_GT(PaintedFill(bar), 0.05);
}

// The progress window never has the keyboard: an Escape pressed where it is stops the
// command as the close box does, unless it closes a menu, is owed to a menu that closed
// without a key or click of the user's (the window's showing took it away), or goes to a
// box the command opened.
TEST(ProgressWindow, EscapeWhereTheKeyboardIsStopsTheCommand) {
    enum class Before { Nothing, MenuOpen, MenuTakenAway, BoxOpen };
    struct Case {
        const char* name;
        Before before;
        bool stopped;
    };
    const Case cases[] = {
        {"nothing open", Before::Nothing, true},
        {"a menu open", Before::MenuOpen, false},
        {"a menu taken away", Before::MenuTakenAway, false},
        {"a box of the command", Before::BoxOpen, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget main;
        auto* edit = new QLineEdit(&main);
        main.show();
        QApplication::setActiveWindow(&main);
        edit->setFocus();
        QMenu menu;
        menu.addAction(QStringLiteral("Item"));
        SilentHost host;
        ProgressWindow window(host, QStringLiteral("Preview"), QStringLiteral("Reading ..."));
        if (c.before == Before::MenuOpen || c.before == Before::MenuTakenAway)
            menu.popup(main.mapToGlobal(QPoint(5, 5)));
        window.show();
        if (c.before == Before::MenuTakenAway)
            menu.hide();
        QDialog box(&main);
        auto* answer = new QLineEdit(&box);
        if (c.before == Before::BoxOpen) {
            box.setModal(true);
            box.show();
            QApplication::setActiveWindow(&box);
            answer->setFocus();
        }
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(host.cancelRequested(), c.stopped);
        EXPECT_EQ(window.isVisible(), !c.stopped);
        if (c.before == Before::MenuOpen)
            EXPECT_FALSE(menu.isVisible());
        if (c.before == Before::BoxOpen)
            EXPECT_FALSE(box.isVisible());
        if (c.before == Before::MenuOpen || c.before == Before::MenuTakenAway) {
            // The next Escape is the user's own.
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            EXPECT_TRUE(host.cancelRequested());
        }
        window.finish();
    }
}
