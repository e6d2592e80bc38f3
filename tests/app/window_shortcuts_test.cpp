// The keys the README names work from every window of the main area, pressed where the
// focus is: Ctrl+G opens the configuration window (in the worksheet, whose own Edit menu
// takes Ctrl+G, its Go To); Ctrl+M shows the one Main Menu, never a second.
#include "app/command_table.h"
#include "app/start_menu_window.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/app/front_check.h"
#include "ui/config/config_window.h"
#include "ui/shared/child_window.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QTest>
#include <functional>

namespace {

class WindowShortcuts : public FrontTest {
protected:
    // Every window of the main area but the Main Menu closed, nothing saved.
    void closeAllButTheMainMenu() {
        OverTheMainWindow cancelled;
        for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
            if (sub->widget() && sub->widget() != main->startMenu()) {
                sub->close();
                settle();
            }
    }
    // The window opened by open, in front; null when none came up (a command that shows
    // only a box).
    QWidget* opened(const std::function<void()>& open) {
        {
            OverTheMainWindow cancelled;
            open();
            settle();
        }
        QWidget* front = main->activeChild();
        return front && front != main->startMenu() ? front : nullptr;
    }
    // The key pressed with Ctrl where the focus is; what it brought up over the main window.
    QStringList press(Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus) {
            ADD_FAILURE() << "no focus";
            return {};
        }
        OverTheMainWindow over;
        QTest::keyClick(focus, key, Qt::ControlModifier);
        settle();
        return over.shown;
    }
    // The Main Menus open (one closed goes at a later turn of the event loop).
    int mainMenus() const {
        int open = 0;
        for (const StartMenuWindow* menu : WindowsOf<StartMenuWindow>(*main))
            open += !menu->isClosed();
        return open;
    }
};

TEST_P(WindowShortcuts, CtrlGAndCtrlMWorkFromEveryWindow) {
    // A compiled month opens the time-series report.
    const int estSN = scalar(QStringLiteral("SELECT MIN(EstSN) FROM tblEst WHERE EstStatus = 5")).toInt();
    exec(QStringLiteral("INSERT INTO tblReport (EstSN, [Code], Curr_Date) VALUES (?, '11', ?)"),
         {estSN, QDate(2002, 8, 1)});
    // The windows of the menus, and those opened from an outlet's records.
    QList<std::pair<QString, std::function<void()>>> openers;
    for (const MenuRow& row : CommandTable::menuItems()) {
        QAction* item = main->menuItem(row.control);
        if (item && item->isEnabled() && !row.action.command.isEmpty() && row.control != "mnuExit" &&
            row.control != "mnuSystemReset" && row.control != "mnuMain")
            openers.append({row.control, [item] { item->trigger(); }});
    }
    openers.append({"an outlet's record", [] { Commands::run(CommandId::LoadOutlet, {1}); }});
    openers.append({"its products", [] { Commands::run(CommandId::LoadProduct, {1, {}, {}, {}}); }});
    openers.append({"its prices", [] { Commands::run(CommandId::LoadPrice, {1, {}, {}, {}}); }});
    openers.append({"a variety's price history", [] {
                        Commands::run(CommandId::LoadEditPrice, {1, QStringLiteral("11.01.11.1_02a")});
                    }});

    QSet<QString> tried;
    for (const auto& [what, open] : openers) {
        QWidget* window = opened(open);
        if (!window || tried.contains(window->objectName())) {
            closeAllButTheMainMenu();
            continue;
        }
        const QString name = window->objectName();
        tried << name;
        SCOPED_TRACE((name + " (" + what + ")").toStdString());
        const bool sheet = name == QLatin1String("frmMain");
        ASSERT_TRUE(inFront(window));

        // Ctrl+G: the configuration window in front; the worksheet's Go To there.
        const int configs = WindowsOf<ConfigWindow>(*main).size();
        const QStringList shown = press(Qt::Key_G);
        EXPECT_EQ(WindowsOf<ConfigWindow>(*main).size(), configs + (sheet ? 0 : 1));
        if (sheet)
            EXPECT_TRUE(shown.contains("QInputDialog")) << shown.join(", ").toStdString();
        else if (auto* config = qobject_cast<ConfigWindow*>(main->activeChild()))
            config->parentWidget()->close();
        else
            ADD_FAILURE() << "in front: " << main->activeChild()->objectName().toStdString();
        main->activateChild(window);
        ASSERT_TRUE(inFront(window));

        // Ctrl+M with the Main Menu open: still the one.
        press(Qt::Key_M);
        EXPECT_EQ(mainMenus(), 1);
        // With it closed: a Main Menu in front, and pressed again over it, still one.
        main->startMenu()->parentWidget()->close();
        settle();
        ASSERT_EQ(mainMenus(), 0);
        main->activateChild(window);
        ASSERT_TRUE(inFront(window));
        press(Qt::Key_M);
        EXPECT_EQ(mainMenus(), 1);
        ASSERT_NE(main->startMenu(), nullptr);
        EXPECT_TRUE(inFront(main->startMenu()));
        main->activateChild(window);
        press(Qt::Key_M);
        EXPECT_EQ(mainMenus(), 1);
        closeAllButTheMainMenu();
    }
    // The walk met the windows with menus of their own and those without.
    for (const char* known : {"frmEstNew", "frmMain", "frmProd", "frmPrice", "frmEditPrice", "frmConfig", "frmFRpt"})
        EXPECT_TRUE(tried.contains(QString::fromLatin1(known))) << known;
}

VAD_BOTH_KINDS(WindowShortcuts);

}  // namespace
