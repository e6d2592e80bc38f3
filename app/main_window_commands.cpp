// What the menu items and toolbar buttons of the main window run, and the commands the
// main window provides itself.
#include "app/command_table.h"
#include "app/main_window.h"
#include "app/window_tiling.h"
#include "engine/zor_engine.h"
#include "platform/core/app_error.h"
#include "platform/core/settings_store.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/error_reporter.h"
#include "shell/setting_keys.h"
#include "shell/user_prompts.h"
#include "ui/help/about_dialog.h"
#include "ui/shared/help_files.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <functional>

// Each entry goes to Commands::provide and its name into ownCommands_, the list the destructor
// uses to withdraw them. Most of the lambdas capture this, so a command left registered after the
// window is gone would call into a dead object. A command added to the table is withdrawn with the
// rest, without further code.
void MainWindow::provideOwnCommands() {
    using namespace CommandId;
    const std::pair<Commands::Id<>, std::function<void()>> own[] = {
        {ShowStartMenu, [this] { showStartMenu(); }},
        {CloseMenuItem,
         [this] {
             // The item is greyed before the close begins. CloseActiveWindow closes the same child
             // but leaves the item alone.
             menuItem(QStringLiteral("mnuClose"))->setEnabled(false);
             closeActiveChild();
         }},
        {CloseActiveWindow, [this] { closeActiveChild(); }},
        // Exit is the main window's close: the same questions, the same end.
        {ExitProgram, [this] { close(); }},
        {ActivateAllProducts, [this] { activateAllProducts(); }},
        {SystemReset, [this] { systemReset(); }},
        {ToggleToolbar, [this] { toggleToolbar(); }},
        {CascadeWindows, [this] { mdi_->cascadeSubWindows(); }},
        {TileWindows, [this] { tileWindows(); }},
        {ArrangeIcons, [this] { arrangeIcons(); }},
        {HelpContents, [] { HelpFiles::ShowHelpContents(1); }},
        {HelpGuide, [] { HelpFiles::ShowHelpPage(1); }},
        {About, [this] { AboutDialog::showAbout(context_, this); }},
    };
    for (const auto& [id, command] : own) {
        Commands::provide(id, command);
        ownCommands_ << id.name;
    }
}

MainWindow::~MainWindow() {
    // Withdrawn before anything else is taken apart, because the registered functions hold a
    // pointer to this window.
    for (const QString& id : ownCommands_)
        Commands::withdraw(id);
    // The child windows go after this part of the main window: they may no longer
    // reach it.
    mdi_->disconnect(this);
    // Qt drops these connections itself only in the QObject destructor, which runs after the
    // QWidget destructor has deleted the children. A signal sent by a dying child would otherwise
    // arrive when the members of MainWindow are already gone.
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        sub->disconnect(this);
    for (QWidget* window : childMenus_.keys())
        window->disconnect(this);
}

// A named check that answers false ends the action quietly, and an action without a run function
// does nothing. Exceptions pass through to the callers, which treat them differently:
// runMenuCommand reports them, the toolbar handlers drop them.
void MainWindow::runAction(const CommandAction& action, const QString& toolKey) {
    if (!action.check.isEmpty() && !Commands::check(action.check))
        return;
    // The child's name is read after the check, so the command gets the window that is active at
    // that moment.
    if (action.run)
        action.run({activeChildName(), toolKey});
}

// With errorsIgnored only the message is left out; the command has still stopped at the point
// where it threw. Exceptions that are neither AppError nor std::exception are not caught here.
void MainWindow::runMenuCommand(const QString& control, const CommandAction& action, bool errorsIgnored) {
    try {
        runAction(action);
    } catch (const AppError& e) {
        // What a command leaves unhandled is reported under its own name.
        if (!errorsIgnored)
            ErrorReporter::ShowAppError(e.number(), control + QStringLiteral(", MDIppi"), e.description());
    } catch (const std::exception& e) {
        // Handlers are tried in order, so this one must stay below the AppError handler, which
        // passes on the error's own number. Here there is none, and General takes its place.
        if (!errorsIgnored)
            ErrorReporter::ShowAppError(ErrorNumber::General, control + QStringLiteral(", MDIppi"),
                                        QString::fromLocal8Bit(e.what()));
    }
}

// The first row with the key decides, and a key found in no row does nothing.
void MainWindow::tbMain_ButtonClick(const QString& key) {
    for (const ToolRow& row : CommandTable::toolButtons()) {
        // Rows with an empty key are the separators of the toolbar, so an empty argument must not
        // match one of them.
        if (row.key.isEmpty() || row.key != key)
            continue;
        try {
            runAction(row.action, key);
        } catch (...) {
            // The toolbar ignores what its commands leave unhandled.
        }
        return;
    }
}

// Entries are found by caption, not by key, so two entries with the same caption would both run
// the first one's action. A changed caption needs no change here, since buildToolbar passes on the
// text from the same table.
void MainWindow::tbMain_ButtonMenuClick(const QString& text) {
    for (const ToolMenuRow& row : CommandTable::editDropDown()) {
        if (row.caption != text)
            continue;
        try {
            runAction(row.action);
        } catch (...) {
        }
        return;
    }
}

// The desktop's own tiling widens the main window when the windows' minimum sizes do
// not fit side by side; here they are arranged inside it, and it keeps its size.
void MainWindow::tileWindows() {
    // The two lists run in parallel: entry i of both belongs to the same window, and cells is read
    // with the same index below.
    QList<QMdiSubWindow*> windows;
    QList<QSize> minimumSizes;
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        // Minimized and hidden windows take no cell, so the others share the whole area.
        if (sub->isMinimized() || sub->isHidden())
            continue;
        windows << sub;
        // The larger value counts in each direction: a hint of 200 x 100 and a set minimum of 150
        // x 120 give 200 x 120.
        minimumSizes << sub->minimumSizeHint().expandedTo(sub->minimumSize());
    }
    const QList<QRect> cells = TileRects(mdi_->viewport()->rect(), minimumSizes);
    for (int i = 0; i < windows.size(); ++i) {
        // A maximized window goes back to its normal state first, so that the cell becomes the
        // geometry of a normal window.
        if (windows[i]->isMaximized())
            windows[i]->showNormal();
        windows[i]->setGeometry(cells[i]);
    }
}

// Minimized windows are set in one row along the bottom edge, each starting where the one before
// ends: two icons 160 wide stand at x = 0 and x = 160. Other windows are not moved.
void MainWindow::arrangeIcons() {
    int x = 0;
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (!sub->isMinimized())
            continue;
        sub->move(x, mdi_->viewport()->height() - sub->height());
        x += sub->width();
    }
}

void MainWindow::toggleToolbar() {
    const bool show = !tbMain_->isVisible();
    tbMain_->setVisible(show);
    // The tick follows the toolbar even when the command was not started from the menu. setChecked
    // does not emit triggered, the signal the menu items are connected to, so this does not run
    // the command again.
    menuItem(QStringLiteral("mnuOptionsToolbar"))->setChecked(show);
}

void MainWindow::activateAllProducts() {
    UserPrompts::inform(ZOREngine(context_).ActivateProd()
                            ? QStringLiteral("All the products and varieties have been activated!")
                            : QStringLiteral("There are some problems with the database, please try again later."));
}

void MainWindow::systemReset() {
    const QMessageBox::StandardButton answer = UserPrompts::show(
        {QMessageBox::NoIcon,
         {},
         QStringLiteral("Are you sure that you want to reset VOR ederiv working space?\n All the previous "
                        "setting will be deleted! \nDo you want to continue?"),
         QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No});
    // No is the default button, and any answer other than Yes leaves the settings untouched.
    if (answer != QMessageBox::Yes)
        return;
    SettingsStore& store = SettingsStore::current();
    using namespace SettingKey;
    // The values are overwritten with empty text, not removed. ConnectionString is not in the
    // list, so a reset does not bring back the first-run branch of MDIForm_Load. The engine
    // context is not changed here either; it takes over the blanked DefaultAccessLoc when
    // MDIForm_Load next reads it.
    for (const QString& key :
         {DefaultExcelLoc, DefaultAccessLoc, DefaultPPIDB, DefaultProdClassification, DefaultImpute, DefaultCompile,
          CountryName, DefaultBaseDate, DefaultCurrDate, ProductClassification})
        store.write(key, QString());
    UserPrompts::inform(QStringLiteral("VOR Ederiv has been restored to default setting"));
}
