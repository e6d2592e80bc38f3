// The outlet window's own menus, which the main window shows while the window is in
// front.
#include "engine/store/cell_value.h"
#include "platform/core/app_error.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/temp_files.h"
#include "ui/outlets/outlet_window.h"
#include "ui/shared/main_frame.h"
#include "ui/shared/window_printer.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

namespace {

// Builds the outlet window's menus from one table and runs their items. buildMenus turns each
// entry into a QAction, keeps the Edit menu and three items for showStoredState to enable or
// disable, and hands the menus to the main window. A triggered item passes through runMenuItem,
// which reports an AppError under the item's name. Printing and the product and price items end in
// the small methods after it.
struct MenuEntry {
    // The table in buildMenus fills these fields by position, so a new field or another order has
    // to be matched in its entries.
    const char* control;
    const char* caption;
    // Empty for an item without a shortcut, but not null, because buildMenus reads its first
    // character.
    const char* shortcut;
    bool lineAfter;
    std::function<void()> action;  // none: the item does nothing
};

}  // namespace

void OutletWindow::buildMenus() {
    using namespace CommandId;
    // The inner lambda holds its own copy of the id, since the action runs long after buildMenus
    // has returned.
    const auto run = [](const Commands::Id<>& id) { return [id] { Commands::run(id); }; };
    // Shared by Preview Data and Compile: the command runs only when the check for available data
    // succeeds.
    const auto compile = [] {
        if (Commands::check(CheckId::DataAvailable))
            Commands::run(CommandId::Compile);
    };
    const std::pair<const char*, QList<MenuEntry>> menus[] = {
        {"File",
         {{"mnuNew", "&New", "Ctrl+N", false, [this] { cmdAdd_Click(); }},
          {"mnuOpen", "&Open", "Ctrl+O", false, run(OutletSearch)},
          {"mnuSave", "&Save", "Ctrl+S", true, [this] { cmdSaveEst_Click(); }},
          {"mnuMain", "Main Manu", "Ctrl+M", true, run(ShowStartMenu)},
          {"mnuDelete", "&Delete", "Ctrl+D", true, [this] { cmdDelEst_Click(); }},
          {"mnuPrint", "&Print", "Ctrl+P", true, [this] { printWindow(); }},
          {"mnuClose", "&Close", "", true, [this] { closeWindow(); }},
          {"mnuExit", "E&xit", "", false, run(ExitProgram)}}},
        {"Edit",
         {{"mnuProduct", "Product", "", false, [this] { productOrPrice(true); }},
          {"mnuPrice", "Price", "", true, [this] { productOrPrice(false); }},
          {"mnuRefresh", "Refresh", "", false, [this] { cmdRefresh_Click(); }}}},
        {"Utilities",
         {{"mnuExcelInput", "Create Excel for Data Input", "", false, run(CreateExcelInput)},
          {"mnuExportUpdate", "Export Data for Update", "", true, run(OutletSelection)},
          {"mnuInOut", "Import Export Classificatin System", "", false, run(ClassificationInOut)}}},
        {"Report", {{"mnuPreview", "Preview Data", "", true, compile}, {"mnuCompile", "Compile", "", false, compile}}},
        {"Options",
         {{"mnuConfig", "Configure", "", true, run(Configuration)}, {"mnuToolbar", "Toolbar", "", false, {}}}},
        {"Window",
         {{"mnuCascade", "Cascade", "", false, run(CascadeWindows)},
          {"mnuTile", "Tite", "", false, run(TileWindows)},
          {"mnuArrange", "Arrange Icons", "", false, run(ArrangeIcons)}}},
        {"Help", {{"mnuGuide", "User's Guide", "", false, {}}, {"mnuAbout", "About DIZ Program", "", false, {}}}},
    };
    // These object names follow the order of the table above, and m steps through both together. A
    // menu added to the table needs its name at the same place here.
    const char* const menuNames[] = {"mnuFile",    "mnuEdit",   "mnuUtilities", "mnuReport",
                                     "mnuOptions", "mnuWindow", "mnuHelp"};
    int m = 0;
    for (const auto& [title, entries] : menus) {
        auto* menu = new QMenu(QString::fromLatin1(title), this);
        menu->setObjectName(QString::fromLatin1(menuNames[m]));
        menu->menuAction()->setObjectName(menu->objectName());
        for (const MenuEntry& entry : entries) {
            QAction* item = menu->addAction(QString::fromUtf8(entry.caption));
            const QString control = QString::fromLatin1(entry.control);
            item->setObjectName(control);
            if (*entry.shortcut)
                item->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
            // The name and the action are captured as copies because the table is gone once
            // buildMenus returns. An empty action is not connected: calling an empty std::function
            // throws std::bad_function_call, which runMenuItem does not catch.
            if (entry.action)
                connect(item, &QAction::triggered, this,
                        [this, control, action = entry.action] { runMenuItem(control, action); });
            if (entry.lineAfter)
                menu->addSeparator();
        }
        menus_ << menu;
        ++m;
    }
    // Index 1 is Edit by its place in the table, provided menus_ was empty before the loop. The
    // items are found by object name, which works because the menus are children of this window
    // and findChild searches through all levels.
    editMenu_ = menus_[1];
    saveItem_ = findChild<QAction*>(QStringLiteral("mnuSave"));
    deleteItem_ = findChild<QAction*>(QStringLiteral("mnuDelete"));
    refreshItem_ = findChild<QAction*>(QStringLiteral("mnuRefresh"));
    frame_.setChildMenus(this, menus_);
}

// Serves actions that do not catch AppError themselves, such as the commands made by run. The
// report carries the item's name with a suffix, so a failure in mnuOpen appears as mnuOpen_Click.
void OutletWindow::runMenuItem(const QString& control, const std::function<void()>& action) {
    try {
        action();
    } catch (const AppError& e) {
        reportError(e, control + QStringLiteral("_Click"));
    }
}

QString OutletWindow::printFile() { return TempFiles::PrintFilePath(QStringLiteral("frmEstNew.pdf")); }

void OutletWindow::printWindow() {
    // The window's image, as it shows now; without a printer it goes into a PDF file.
    WindowPrinter::printOnDesktop(WindowPrinter::imageJob(*this), this, printFile());
}

void OutletWindow::productOrPrice(bool product) {
    // Only a stored outlet has products and prices; every failure here is ignored, the
    // windows opened report their own.
    try {
        // A text that is no whole number counts as 0, and 0 is taken as no stored outlet.
        const int estSN = wholeNumber(estSN_->text()).value_or(0);
        if (estSN == 0)
            return;
        if (product)
            Commands::run(CommandId::LoadProduct, {estSN, estName_->text(), estId_->text(), {}});
        else
            Commands::run(CommandId::LoadPrice, {estSN, {}, {}, {}});
    } catch (...) {
    }
}
