// The worksheet window's menus as one table: the menu bar's menus, their items with
// captions, shortcuts and hidden items, and the right-button menu.
#include "platform/sheet/sheet_book.h"
#include "platform/sheet_view/sheet_widget.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "ui/worksheet/worksheet_window.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <functional>

namespace {

// A row of the table. A top menu has no parent; a submenu or an item names the menu it
// sits in; caption "-" makes a separator. Hidden rows are made and never shown.
struct MenuRow {
    // Must be the control of an earlier row, since the menus are made in table order.
    const char* parent;
    // Becomes the object name by which menuItem finds the action, so it has to be unique in the
    // window.
    const char* control;
    const char* caption;
    // Key text for QKeySequence, such as "Ctrl+N"; empty leaves the item without a shortcut.
    const char* shortcut = "";
    bool shown = true;
    // Empty for menus, separators and items without a command. A row that others name as their
    // parent must leave it empty, or it would be made an item and its children would find no menu.
    std::function<void()> run = {};
};

}  // namespace

// Lays the menus out as a table, then walks it once from the top and makes each row a menu, a
// separator or an item named after its control. The starting states are set after the walk because
// they look items up by those names. A second call would make every menu and item again under the
// same names, so it belongs once in a window's life.
void WorksheetWindow::buildMenus() {
    const bool hidden = false;  // the row's item is made and never shown
    // Wraps op so that a click goes through runTemplate and its pass over the sheets. op is
    // captured by copy because the click comes after this call has ended. Rows written without the
    // wrapper, such as Select All and Find, run their command alone.
    auto template_ = [this](std::function<void()> op) { return [this, op] { runTemplate(op); }; };
    // The rows that capture b refer to the book itself and use it at each click, so the window
    // must keep the same SheetBook object. Opening a file respects this: openFile fills the book
    // through takeOver and does not put another in its place.
    SheetBook& b = book();
    // Row order is the order within each menu, and a menu's row must stand before the rows that
    // sit in it: mnuEditFill comes before mnuEditFillDown. The right-button rows trigger the items
    // of the menu bar instead of calling the operations, so Cut takes the same path through
    // runTemplate from either menu.
    const MenuRow rows[] = {
        {nullptr, "mnuFile", "&File"},
        {"mnuFile", "mnufilenew", "&New", "Ctrl+N", true, [this] { mnufilenew_Click(); }},
        {"mnuFile", "mnufileopen", "&Open...", "Ctrl+O", true, [this] { mnuFileOpen_Click(); }},
        {"mnuFile", "mnufileopentest", "Open test", "", hidden},
        {"mnuFile", "mnuFileClose", "&Close", "", hidden},
        {"mnuFile", "mnuFileSave", "&Save", "Ctrl+S", true, [this] { mnuFileSave_Click(); }},
        {"mnuFile", "mnuFileSaveas", "Save &As...", "", true, [this] { mnuFileSaveas_Click(); }},
        {"mnuFile", "mnuFileSep3", "-"},
        {"mnuFile", "mnuFileSaveDB", "Save to VAD Database", "", true, [this] { mnuFileSaveDB_Click(); }},
        {"mnuFile", "mnuFileSep1", "-"},
        {"mnuFile", "mnuFilePageSetup", "Pa&ge Setup...", "", true, [this] { mnuFilePageSetup_Click(); }},
        {"mnuFile", "mnuFilePrintPreview", "Print Pre&view", "", true, [this] { mnuFilePrintPreview_Click(); }},
        {"mnuFile", "mnuFilePrintArea", "Set Print Area", "", hidden},
        {"mnuFile", "mnuFilePrint", "&Print...", "Ctrl+P", true, [this] { mnuFilePrint_Click(); }},
        {"mnuFile", "mnuFileSep2", "-"},
        {"mnuFile", "mnuFileExit", "E&xit", "", true, [this] { mnuFileExit_Click(); }},

        {nullptr, "mnuEdit", "&Edit"},
        {"mnuEdit", "mnuEditCut", "Cu&t", "Ctrl+X", true, template_([this] { Cdrom_Cut(); })},
        {"mnuEdit", "mnuEditCopy", "&Copy", "Ctrl+C", true, template_([this] { Cdrom_Copy(); })},
        {"mnuEdit", "mnuEditPaste", "&Paste", "Ctrl+V", true, template_([this] { Cdrom_Paste(); })},
        {"mnuEdit", "mnuEditPasteSpecial", "Paste &Special", "", hidden},
        {"mnuEdit", "mnuEditCopyCellFormat", "Cop&y Cell Format", "", hidden},
        {"mnuEdit", "mnuEditSep1", "-"},
        {"mnuEdit", "mnuEditSep2", "-", "", hidden},
        {"mnuEdit", "mnuEditSort", "So&rt...", "", hidden},
        {"mnuEdit", "mnuEditFill", "F&ill"},
        {"mnuEditFill", "mnuEditFillDown", "&Down", "Ctrl+D", true, template_([&b] { b.fillDown(); })},
        {"mnuEditFill", "mnuEditFillRight", "&Right", "Ctrl+R", true, template_([&b] { b.fillRight(); })},
        {"mnuEdit", "mnuEditClear", "Cle&ar"},
        {"mnuEditClear", "mnuEditClearAll", "&All", "", true, template_([this] { Cdrom_Clear(); })},
        {"mnuEditClear", "mnuEditClearFormats", "&Formats", "", true,
         template_([&b] { b.clearSelection(ClearKind::Formats); })},
        {"mnuEditClear", "mnuEditClearContents", "&Contents", "Del", true,
         template_([&b] { b.clearSelection(ClearKind::Contents); })},
        {"mnuEdit", "mnuEditDelete", "&Delete...", "", true, template_([this] { mnuEditDelete_Click(); })},
        {"mnuEdit", "mnuEditDeleteSheet", "De&lete Sheet", "", true, template_([this] { mnuEditDeleteSheet_Click(); })},
        {"mnuEdit", "mnuSelectAll", "Select All", "Ctrl+A", true, [this] { mnuSelectAll_Click(); }},
        {"mnuEdit", "mnuEditSep3", "-"},
        {"mnuEdit", "mnuEditFind", "&Find...", "Ctrl+F", true, [this] { mnuEditFind_Click(false); }},
        {"mnuEdit", "mnuEditReplace", "R&eplace", "Ctrl+H", true, [this] { mnuEditFind_Click(true); }},
        {"mnuEdit", "mnuEditGoTo", "&Go To", "Ctrl+G", true, [this] { mnuEditGoTo_Click(); }},

        {nullptr, "mnuInsert", "&Insert"},
        {"mnuInsert", "mnuInsertCells", "C&ells...", "", true, template_([this] { mnuInsertCells_Click(); })},
        {"mnuInsert", "mnuInsertRows", "&Rows", "", true, template_([&b] { b.insertCells(ShiftKind::Rows); })},
        {"mnuInsert", "mnuInsertColumns", "&Columns", "", true, template_([&b] { b.insertCells(ShiftKind::Columns); })},
        {"mnuInsert", "mnuInsertSep1", "-"},
        {"mnuInsert", "mnuInsertWorksheet", "&Worksheet", "", true, [this] { mnuInsertWorksheet_Click(); }},
        {"mnuInsert", "mnuInsertPageBreak", "Page &Break", "", hidden},
        {"mnuInsert", "mnuInsertName", "&Name...", "", hidden},

        {nullptr, "mnuFormat", "F&ormat"},
        {"mnuFormat", "mnuFormatCells", "C&ells...", "", true, [this] { mnuFormatCells_Click(); }},
        {"mnuFormat", "mnuFormatRow", "&Row"},
        {"mnuFormatRow", "mnuFormatRowHeight", "H&eight...", "", true, [this] { mnuFormatRowHeight_Click(); }},
        {"mnuFormatRow", "mnuFormatRowHide", "&Hide", "", true, [this] { hideRows(true); }},
        {"mnuFormatRow", "mnuFormatRowUnhide", "&Unhide", "", true, [this] { hideRows(false); }},
        {"mnuFormatRow", "mnuFormatRowDefaultHgt", "&Default Height...", "", true,
         [this] { mnuFormatRowDefaultHgt_Click(); }},
        {"mnuFormat", "mnuFormatColumn", "&Column"},
        {"mnuFormatColumn", "mnuFormatColumnWidth", "&Width...", "", true, [this] { mnuFormatColumnWidth_Click(); }},
        {"mnuFormatColumn", "mnuFormatColumnAutoFit", "&AutoFit Selection", "", true,
         [this] { mnuFormatColumnAutoFit_Click(); }},
        {"mnuFormatColumn", "mnuFormatColumnHide", "&Hide", "", true, [this] { hideColumns(true); }},
        {"mnuFormatColumn", "mnuFormatColumnUnhide", "&Unhide", "", true, [this] { hideColumns(false); }},
        {"mnuFormatColumn", "mnuFormatColumnDefaultWdt", "&Default Width...", "", true,
         [this] { mnuFormatColumnDefaultWdt_Click(); }},
        {"mnuFormat", "mnuFormatSheet", "S&heet"},
        {"mnuFormatSheet", "mnuFormatSheetProperties", "&Properties...", "", true,
         [this] { mnuFormatSheetProperties_Click(); }},
        {"mnuFormatSheet", "mnuFormatSheetProtection", "P&rotection", "", true,
         [this] { mnuFormatSheetProtection_Click(); }},
        {"mnuFormat", "mnuFormatPrinting", "&Printing"},
        {"mnuFormatPrinting", "mnuFormatPrintArea", "Set Print &Area", "", true,
         [this] { mnuFormatPrintArea_Click(); }},
        {"mnuFormatPrinting", "mnuFormatPrintTitles", "Set Print &Titles", "", hidden},
        {"mnuFormat", "mnuFormatSep1", "-", "", hidden},
        {"mnuFormat", "mnuFormatFreezePanes", "&Freeze Panes", "", hidden},
        {"mnuFormat", "mnuFormatDefaultFont", "&Default Font...", "", hidden},
        {"mnuFormat", "mnuFormatSep2", "-", "", hidden},

        {nullptr, "mnuView", "&View", "", hidden},
        {"mnuView", "mnuViewToolbars", "&Toolbars"},
        {"mnuViewToolbars", "mnuViewToolbarsStandard", "&Standard", "", true,
         [this] { toggleBar(tlbStandard_, menuItem(QStringLiteral("mnuViewToolbarsStandard"))); }},
        {"mnuViewToolbars", "mnuViewToolbarsFormatting", "&Formatting", "", true,
         [this] { toggleBar(tlbFormat_, menuItem(QStringLiteral("mnuViewToolbarsFormatting"))); }},
        {"mnuView", "mnuViewFormulaBar", "&Formula Bar", "", true, [this] { mnuViewFormulaBar_Click(); }},
        {"mnuView", "mnuViewStatusBar", "&Status Bar", "", true,
         [this] { toggleBar(barStatus_, menuItem(QStringLiteral("mnuViewStatusBar"))); }},

        {nullptr, "mnuTools", "&Tools"},
        {"mnuTools", "mnuToolsRecalc", "Recalc", "F9", true, [this] { mnuToolsRecalc_Click(); }},
        {"mnuTools", "mnuToolsOptions", "&Options...", "", true, [this] { mnuToolsOptions_Click(); }},

        {nullptr, "mnuWindow", "&Window", "", hidden},
        {"mnuWindow", "mnuWindowNewWindow", "&New Window", "", hidden},
        {"mnuWindow", "mnuWindowCascade", "&Cascade"},
        {"mnuWindow", "mnuWindowTile", "&Tile"},
        {"mnuWindow", "mnuWindowArrangeIcons", "&Arrange Icons"},

        {nullptr, "mnuHelp", "&Help"},
        {"mnuHelp", "mnuHelpAbout", "&Help Topics", "", true, [] { Commands::run(CommandId::HelpGuide); }},
        {"mnuHelp", "mnuHelpSep", "-"},
        {"mnuHelp", "mnuAbout", "&About VAD", "", true, [] { Commands::run(CommandId::About); }},

        {nullptr, "mnuRightClick", "&RightClick", "", hidden},
        {"mnuRightClick", "mnuCut", "Cut", "", true, [this] { menuItem(QStringLiteral("mnuEditCut"))->trigger(); }},
        {"mnuRightClick", "mnuCopy", "Copy", "", true, [this] { menuItem(QStringLiteral("mnuEditCopy"))->trigger(); }},
        {"mnuRightClick", "mnuPaste", "Paste", "", true,
         [this] { menuItem(QStringLiteral("mnuEditPaste"))->trigger(); }},
        {"mnuRightClick", "seprightclick", "-"},
        {"mnuRightClick", "mnuRow", "Insert Rows", "", true,
         [this] { menuItem(QStringLiteral("mnuInsertRows"))->trigger(); }},
        {"mnuRightClick", "mnuColumn", "Insert Columns", "", true,
         [this] { menuItem(QStringLiteral("mnuInsertColumns"))->trigger(); }},
        {"mnuRightClick", "seprightclick1", "-"},
        {"mnuRightClick", "mnuPrintArea", "Set Print Area", "", true,
         [this] { menuItem(QStringLiteral("mnuFormatPrintArea"))->trigger(); }},
    };

    // The menus made so far by control name: the walk finds parents in it, and the connections at
    // the end find their menus.
    QHash<QString, QMenu*> menus;
    for (const MenuRow& row : rows) {
        const QString control = QString::fromLatin1(row.control);
        const QString caption = QString::fromLatin1(row.caption);
        // A null parent and a name not yet in the hash both give null. Only a menu row can do
        // without a parent, as the separator and item branches use the pointer untested.
        QMenu* parent = row.parent ? menus.value(QString::fromLatin1(row.parent)) : nullptr;
        QAction* action = nullptr;
        // A row is a menu when it runs nothing, is no separator and some row names it as parent.
        // mnuEditFill qualifies through mnuEditFillDown; mnuFileClose runs nothing either, but no
        // row sits in it, so it becomes a plain item.
        const bool isMenu = !row.run && caption != QLatin1String("-") &&
                            std::any_of(std::begin(rows), std::end(rows), [&](const MenuRow& r) {
                                return r.parent && control == QLatin1String(r.parent);
                            });
        if (isMenu) {
            // The window is the parent of submenus too, because addMenu does not take ownership of
            // a menu passed to it.
            auto* menu = new QMenu(caption, this);
            menu->setObjectName(control);
            menus.insert(control, menu);
            // This action stands for the menu's entry, so the visibility set below hides or shows
            // the entry. A menu without a parent goes to rightClick_ or, in table order, to
            // menus_. Hidden ones are listed as well: mnuView is in menus_ with its action
            // invisible.
            action = menu->menuAction();
            if (parent)
                parent->addMenu(menu);
            else if (control == QLatin1String("mnuRightClick"))
                rightClick_ = menu;
            else
                menus_ << menu;
        } else if (caption == QLatin1String("-")) {
            // A separator is an action too, so it gets a name and can be hidden as mnuEditSep2 is.
            action = parent->addSeparator();
        } else {
            action = parent->addAction(caption);
            if (*row.shortcut)
                action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
            // Shortcuts act while the focus is in this window, whichever frame shows its menus.
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // The shortcut context goes by the widgets an action was added to. With the menu
            // alone, the keys would not work while the focus is in the sheet; adding the action
            // here covers the window and its children.
            addAction(action);
            // The connection holds its own copy of run, since the table is gone when this method
            // returns. An empty run is left unconnected, because calling an empty std::function
            // throws.
            if (row.run)
                connect(action, &QAction::triggered, this, [run = row.run] { run(); });
        }
        // For a menu row the QMenu and its action now carry the same name.
        action->setObjectName(control);
        // A hidden row can still be looked up by name: mnuFilePrintArea is disabled below although
        // it is not shown.
        action->setVisible(row.shown);
    }

    // Items whose state the commands set.
    menuItem(QStringLiteral("mnuFilePrintArea"))->setEnabled(false);
    // Stays off until the Edit menu first opens and mnuEdit_Click counts the selected sheets.
    menuItem(QStringLiteral("mnuEditDeleteSheet"))->setEnabled(false);
    for (const char* check : {"mnuViewToolbarsStandard", "mnuViewToolbarsFormatting", "mnuViewFormulaBar",
                              "mnuViewStatusBar", "mnuFormatSheetProtection"}) {
        QAction* item = menuItem(QString::fromLatin1(check));
        item->setCheckable(true);
        // qstrcmp gives 0 for equal names, so the protection item alone starts without a mark. The
        // bars' marks have to agree with what is on screen, since a click flips them: the first
        // click on a marked Status Bar item hides the bar. No command runs here, as setChecked
        // does not emit triggered.
        item->setChecked(qstrcmp(check, "mnuFormatSheetProtection") != 0);
    }
    // The clipboard and the sheet selection change without telling the menu, so its items are set
    // just before it is drawn. mnuEdit is in the hash only because other rows name it as parent;
    // without them the pointer would be null.
    connect(menus.value(QStringLiteral("mnuEdit")), &QMenu::aboutToShow, this, &WorksheetWindow::mnuEdit_Click);
    // Each sheet has its protection of its own, and a file read brings its sheets'.
    connect(menus.value(QStringLiteral("mnuFormatSheet")), &QMenu::aboutToShow, this,
            [this] { menuItem(QStringLiteral("mnuFormatSheetProtection"))->setChecked(book().isProtected()); });
}

// Searches the window's children at every depth by object name, actions before menus, and gives
// the first match. Case counts: mnufilenew is found, mnuFileNew is not. A row can be found only
// once buildMenus has named it.
QAction* WorksheetWindow::menuItem(const QString& control) const {
    for (QAction* a : findChildren<QAction*>(control))
        return a;
    for (QMenu* m : findChildren<QMenu*>(control))
        return m->menuAction();
    // The commands use the result without testing it, so a control renamed in the table must be
    // renamed in the calls that look it up.
    return nullptr;
}
