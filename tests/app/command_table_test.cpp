#include "app/command_table.h"
#include "app/start_menu_window.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/app/app_fixture.h"
#include "ui/config/config_window.h"

#include <QAction>
#include <QMdiArea>
#include <QPushButton>
#include <QSet>

namespace {

// Every action of every place of the menus, toolbar, drop-down list and start menu.
QList<CommandAction> everyAction() {
    QList<CommandAction> actions;
    for (const MenuRow& row : CommandTable::menuItems())
        actions << row.action;
    for (const ToolRow& row : CommandTable::toolButtons())
        actions << row.action;
    for (const ToolMenuRow& row : CommandTable::editDropDown())
        actions << row.action;
    for (const StartRow& row : CommandTable::startButtons())
        actions << row.action;
    return actions;
}

// Menu items whose every command waits for its window.
QStringList menuItemsNotAvailable() {
    QStringList controls;
    for (const MenuRow& row : CommandTable::menuItems()) {
        const bool waiting = CommandTable::notAvailable().contains(row.action.command);
        if (waiting && row.action.check.isEmpty())
            controls << row.control;
    }
    return controls;
}

}  // namespace

// The program's own table: each id a place runs is either provided or waits for its
// window on the "not available" list; never both.
TEST_F(AppTest, EveryCommandOfTheMenusToolbarAndStartMenuIsProvidedOrNotAvailable) {
    shell.startWithAllWindows();
    const QStringList& waiting = CommandTable::notAvailable();
    QSet<QString> used;
    for (const CommandAction& action : everyAction()) {
        if (!action.check.isEmpty()) {
            used << action.check;
            EXPECT_NE(Commands::hasCheck(action.check), waiting.contains(action.check)) << action.check.toStdString();
        }
        if (!action.command.isEmpty()) {
            used << action.command;
            EXPECT_NE(Commands::has(action.command), waiting.contains(action.command)) << action.command.toStdString();
        }
    }
    // The worksheet window's "Save to VAD Database" is also a command of its own.
    used << CommandId::SaveWorksheetToDatabase.name;
    EXPECT_TRUE(Commands::has(CommandId::SaveWorksheetToDatabase));
    // The list holds no id that nothing uses.
    for (const QString& id : waiting)
        EXPECT_TRUE(used.contains(id)) << id.toStdString();
    EXPECT_EQ(QSet<QString>(waiting.begin(), waiting.end()).size(), waiting.size());
}

// Through the real table: a command whose window is not built says so, once.
TEST_F(AppTest, CommandsOnTheNotAvailableListSaySoThroughTheRealTable) {
    MainWindow& main = shell.startWithAllWindows();
    for (QAction* a : main.findChildren<QAction*>())
        a->setEnabled(true);  // a disabled item cannot be chosen
    // Every item on the list (empty once every window has landed) is tried.
    const QStringList controls = menuItemsNotAvailable();
    for (const QString& control : controls) {
        shell.program.clear();
        main.menuItem(control)->trigger();
        EXPECT_EQ(shell.program.texts(), QStringList{kFeatureNotAvailable}) << control.toStdString();
    }
    // The start menu's "New Outlet" passes the empty-database guard; without a
    // database there are no countries, and no outlet window opens, silently.
    StartMenuWindow* start = main.startMenu();
    ASSERT_NE(start, nullptr);
    shell.program.clear();
    const int windows = main.mdiArea()->subWindowList().size();
    clickWithMouse(start->button(1));
    EXPECT_TRUE(shell.program.texts().isEmpty());
    EXPECT_EQ(main.mdiArea()->subWindowList().size(), windows);
}

// A command that a window provides opens it through the same table.
TEST_F(AppTest, ProvidedWindowsOpenFromTheTable) {
    MainWindow& main = shell.startWithAllWindows();
    const int before = main.mdiArea()->subWindowList().size();
    main.menuItem(QStringLiteral("mnuConfig"))->trigger();
    ASSERT_EQ(main.mdiArea()->subWindowList().size(), before + 1);
    EXPECT_EQ(main.findChildren<ConfigWindow*>().size(), 1);
    EXPECT_EQ(shell.program.count(kFeatureNotAvailable), 0);
}
