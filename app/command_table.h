#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <functional>

class MainFrame;
struct EngineContext;

// What the place an action was chosen at hands its command.
struct ActionPlace {
    QString activeWindow;  // the name of the window in front
    QString toolKey;       // the key of the toolbar button
};

// What a menu item, a toolbar button or a start-menu button runs: a check that must
// answer true first (none when empty), then a command, with the request it makes of
// its place. A command that nothing provides answers "Sorry, this feature is not
// available.".
struct CommandAction {
    QString check;
    QString command;  // the command's id; empty for none
    std::function<void(const ActionPlace&)> run;
};

struct TopMenu {
    QString control;  // the design's name: the menu's objectName
    QString caption;
};

struct MenuRow {
    QString menu;  // the top menu's control
    QString control;
    QString caption;
    QString shortcut;
    bool lineBefore;  // a separator between this item and the one above
    CommandAction action;
    bool errorsIgnored = false;  // what the command leaves unhandled is not reported
};

struct ToolRow {
    QString key;  // empty: a separator
    QString tip;
    QStyle::StandardPixmap picture;  // when the desktop's icon theme lacks the icon
    CommandAction action;
    QString icon = {};  // the desktop's standard icon (freedesktop icon name)
};

// An entry of the drop-down list of the toolbar's "Edit" button.
struct ToolMenuRow {
    QString key;  // its objectName and tag
    QString caption;
    CommandAction action;
};

struct StartRow {
    QString caption;
    CommandAction action;
    bool needsOutlets;  // refused while the database holds no outlet
};

// The program's one command table: where each command sits in the menus, on the toolbar
// and on the start menu, which window or action provides it, and which are not built yet.
namespace CommandTable {

const QList<TopMenu>& topMenus();
const QList<MenuRow>& menuItems();
const QList<ToolRow>& toolButtons();
const QList<ToolMenuRow>& editDropDown();
// The start menu's buttons 1 to 7, which send "on_releaseb1_1" to "on_releaseb7_1".
const QList<StartRow>& startButtons();

// Commands and checks whose windows are not built yet: nothing provides them, so they
// answer "Sorry, this feature is not available.". A window that lands takes its id off.
const QStringList& notAvailable();

// Registers the checks the commands ask first.
void provideChecks(const EngineContext& context);
// Registers the provider of every built window of the subjects; the main window
// registers its own commands (start menu, closing, arranging, help, About) itself.
void provideWindows(EngineContext& context, MainFrame& frame);

}  // namespace CommandTable
