/*
 * Connects the menus, the toolbar and the start menu to the functions that do the work, with
 * command ids in between. The row tables pair an entry's texts with an action that hands its id to
 * Commands::run, along with what the entry knows of its place. provideChecks and provideWindows
 * register the functions that answer under the ids. Rows hold ids and call no window class, so the
 * tables may be built before or after the registration, but an id has to be provided before its
 * entry is of use.
 */
#include "app/command_table.h"

#include "app/active_window_commands.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "ui/admin/admin_commands.h"
#include "ui/classification/classification_workbook_window.h"
#include "ui/compile/compilation_guard.h"
#include "ui/compile/compile_window.h"
#include "ui/compile/time_series_guard.h"
#include "ui/compile/time_series_report_window.h"
#include "ui/config/config_window.h"
#include "ui/outlets/area_window.h"
#include "ui/outlets/outlet_search_window.h"
#include "ui/outlets/outlet_upload_sheet.h"
#include "ui/outlets/outlet_window.h"
#include "ui/prices/excel_input.h"
#include "ui/prices/imputed_price_removal_window.h"
#include "ui/prices/outlet_selection_window.h"
#include "ui/prices/price_history_window.h"
#include "ui/prices/price_input_window.h"
#include "ui/products/classification_window.h"
#include "ui/products/industry_window.h"
#include "ui/products/product_window.h"
#include "ui/products/variety_picker.h"
#include "ui/shared/grid_menu.h"
#include "ui/shared/main_frame.h"
#include "ui/shared/notes_launcher.h"
#include "ui/validation/data_check_window.h"
#include "ui/validation/data_status_window.h"
#include "ui/validation/price_comparison_window.h"
#include "ui/validation/validation_commands.h"
#include "ui/weights/area_weight_window.h"
#include "ui/weights/average_price_sheet.h"
#include "ui/weights/item_weight_sheets.h"
#include "ui/weights/weight_commands.h"
#include "ui/weights/weight_distribution_window.h"
#include "ui/weights/weight_template_window.h"
#include "ui/worksheet/worksheet_window.h"

#include <functional>

namespace CommandTable {
namespace {

// Builds the plain action: no check, the id's name, and a closure that runs the id wherever the
// entry stands. The id is captured by value, so the closure in the table does not depend on how
// long the argument lives.
CommandAction act(const Commands::Id<>& id) {
    return {{}, id.name, [id](const ActionPlace&) { Commands::run(id); }};
}
// Puts the name of a check into the action. The closure only runs the id and does not ask the
// check, so whoever uses the row has to do that before calling it. The check thus belongs to the
// row and not to the command: a new row for the same id has to name it again.
CommandAction checked(const QString& check, const Commands::Id<>& id) {
    return {check, id.name, [id](const ActionPlace&) { Commands::run(id); }};
}
// The toolbar's commands on the window in front.
CommandAction onFrontWindow(const Commands::Id<FrontWindowRequest>& id) {
    // The window name is read from the place when the entry is used, not when the row is built, so
    // one static row serves whichever window is in front. The name travels in a FrontWindowRequest
    // and ends as the key that the routing table is searched for.
    return {{}, id.name, [id](const ActionPlace& place) { Commands::run(id, {place.activeWindow}); }};
}
// One action serves the Cut, Copy, Paste and Undo buttons, and the key of the pressed button tells
// them apart. The button "Cut" sends the request "Cut", which DoEditCommand compares exactly with
// its own literals. A key renamed in toolButtons() alone would therefore match no branch there and
// the button would do nothing.
CommandAction editOperation() {
    return {{}, CommandId::EditOperation.name, [](const ActionPlace& place) {
                Commands::run(CommandId::EditOperation, {place.toolKey});
            }};
}
// An action with nothing filled in, for rows that are listed without a command of their own here,
// and for the toolbar's separators.
const CommandAction nothing{};

// Runs a command of the product window in front; nothing when another window is in front.
void ifProductWindow(const MainFrame& frame, void (ProductWindow::*command)()) {
    // qobject_cast gives null for a null pointer as well as for a window of another class, so an
    // empty main area needs no test of its own. The command comes as a pointer to member, which
    // lets adding a product, adding an item and entering prices share this one condition.
    if (auto* window = qobject_cast<ProductWindow*>(frame.activeChild()))
        (window->*command)();
}

}  // namespace

// The first text of a row is the menu's key and the second its caption, where "&" marks the letter
// used with Alt. Items name their menu by this key.
const QList<TopMenu>& topMenus() {
    static const QList<TopMenu> menus = {
        {QStringLiteral("mnuEstablishment"), QStringLiteral("&File")},
        {QStringLiteral("mnuEdit"), QStringLiteral("&Edit")},
        {QStringLiteral("mnuBar24"), QStringLiteral("Data")},
        {QStringLiteral("mnuUtilities"), QStringLiteral("&Utilities")},
        {QStringLiteral("mnuReport"), QStringLiteral("&Report")},
        {QStringLiteral("mnuOptions"), QStringLiteral("&Options")},
        {QStringLiteral("mnuWindow"), QStringLiteral("&Window")},
        {QStringLiteral("mnuHelp1"), QStringLiteral("&Help")},
    };
    // The list is built by the first call and lives until the program ends, so callers may keep
    // the reference and pointers to its rows. The other tables work the same way.
    return menus;
}

// A row gives the menu's key, the item's own key, the caption and the shortcut, with {} for an
// item that has none, and further on the action. Rows are grouped by menu. Shortcuts have to stay
// distinct: Qt takes a key sequence shared by two enabled actions of a window as ambiguous and
// triggers neither.
const QList<MenuRow>& menuItems() {
    using namespace CommandId;
    // These repeat the keys of topMenus() as separate literals. The compiler does not compare the
    // two lists, so a menu key that changes there has to change here too, or its items name a menu
    // that does not exist.
    const QString file = QStringLiteral("mnuEstablishment"), edit = QStringLiteral("mnuEdit"),
                  data = QStringLiteral("mnuBar24"), utilities = QStringLiteral("mnuUtilities"),
                  report = QStringLiteral("mnuReport"), options = QStringLiteral("mnuOptions"),
                  window = QStringLiteral("mnuWindow"), help = QStringLiteral("mnuHelp1");
    // The ids are written by their short names thanks to the using directive above, so Compile or
    // About in a row is a command id and not a class. Only the Database Archive row fills the last
    // member; the others leave it at its default.
    static const QList<MenuRow> items = {
        {file, QStringLiteral("mnuNewEst"), QStringLiteral("&New"), QStringLiteral("Ctrl+N"), false, act(NewOutlet)},
        {file, QStringLiteral("mnuOpen"), QStringLiteral("&Open"), QStringLiteral("Ctrl+O"), false, act(OutletSearch)},
        {file, QStringLiteral("mnuMain"), QStringLiteral("Main Menu"), QStringLiteral("Ctrl+M"), true,
         act(ShowStartMenu)},
        {file, QStringLiteral("mnuSave"), QStringLiteral("&Save"), QStringLiteral("Ctrl+S"), true, nothing},
        {file, QStringLiteral("mnuDelete"), QStringLiteral("&Delete"), QStringLiteral("Ctrl+D"), true, nothing},
        {file, QStringLiteral("mnuPrint"), QStringLiteral("Print"), QStringLiteral("Ctrl+P"), true,
         act(PrintActiveWindow)},
        {file, QStringLiteral("mnuClose"), QStringLiteral("&Close"), {}, true, act(CloseMenuItem)},
        {file, QStringLiteral("mnuExit"), QStringLiteral("E&xit"), {}, true, act(ExitProgram)},

        {edit, QStringLiteral("mnuEst"), QStringLiteral("Outlet"), {}, false, act(EditOutletFromGrid)},
        {edit, QStringLiteral("mnuProduct"), QStringLiteral("Product"), QStringLiteral("Ctrl+E"), true,
         act(EditProductFromGrid)},
        {edit, QStringLiteral("mnuPriceInput"), QStringLiteral("Price"), {}, true, act(EditPriceFromGrid)},
        {edit, QStringLiteral("mnuItemWeight"), QStringLiteral("Item Weights"), {}, true, act(ItemWeights)},
        {edit,
         QStringLiteral("mnuRemImputed"),
         QStringLiteral("Remove Imputed Price"),
         {},
         true,
         act(RemoveImputedPrices)},
        {edit, QStringLiteral("mnuVarietyList"), QStringLiteral("Variety List"), {}, true, act(VarietyList)},

        {data,
         QStringLiteral("mnuDataCheck"),
         QStringLiteral("Pre-Compile Data Check"),
         {},
         false,
         act(PreCompileCheck)},
        {data, QStringLiteral("MnuchkData"), QStringLiteral("Data Status Indicator"), {}, true, act(DataStatus)},
        {data, QStringLiteral("cmdOutliers"), QStringLiteral("Detection of Outliers"), {}, true, act(CompilePreview)},
        {data,
         QStringLiteral("mnuPriceComparison"),
         QStringLiteral("Cross Outlet Price Comparison"),
         {},
         true,
         act(CrossOutletPriceCheck)},
        {data, QStringLiteral("mnuAvgPrice"), QStringLiteral("Generate Average Price"), {}, true, act(AveragePrices)},
        {data,
         QStringLiteral("mnuAct"),
         QStringLiteral("Activate All Products/Varieties"),
         {},
         true,
         act(ActivateAllProducts)},

        {utilities,
         QStringLiteral("mnuBlankWorksheet"),
         QStringLiteral("Open Blank Worksheet"),
         {},
         false,
         act(BlankWorksheet)},
        {utilities, QStringLiteral("mnuIMEX"), QStringLiteral("Create Excel for Update"), QStringLiteral("Ctrl+R"),
         true, act(OutletsToExcel)},
        {utilities,
         QStringLiteral("mnuWeightUpload"),
         QStringLiteral("Item Weights Upload Template"),
         {},
         true,
         act(ItemWeightTemplate)},
        {utilities,
         QStringLiteral("mnuInOut"),
         QStringLiteral("Import Export Classification System"),
         {},
         true,
         act(ClassificationInOut)},
        {utilities,
         QStringLiteral("mnuCodingSystem"),
         QStringLiteral("Review Coding System"),
         {},
         false,
         act(CodingSystem)},
        {utilities,
         QStringLiteral("mnuIndustryCodes"),
         QStringLiteral("Review Industry Codes"),
         {},
         false,
         act(IndustryCodes)},
        {utilities,
         QStringLiteral("mnuDistItemWt"),
         QStringLiteral("Global Distribute Item Weights"),
         {},
         true,
         act(RedistributeItemWeights)},
        {utilities,
         QStringLiteral("mnuImputeWeights"),
         QStringLiteral("Global Impute Product Weights"),
         {},
         true,
         act(GlobalImputeWeights)},
        {utilities,
         QStringLiteral("mnuReviewItemW"),
         QStringLiteral("Review Item Wt Distribution"),
         {},
         true,
         act(WeightDistribution)},
        {utilities,
         QStringLiteral("mnuResetWeight"),
         QStringLiteral("Distribute Area Weight"),
         {},
         true,
         act(AreaWeightDistribution)},
        // The archive ignores its errors.
        {utilities,
         QStringLiteral("mnuDBTransition"),
         QStringLiteral("Database Archive"),
         {},
         true,
         act(DatabaseArchive),
         true},
        {utilities, QStringLiteral("mnuUpdate"), QStringLiteral("Update Database Table"), {}, true, act(TableUpdate)},
        {utilities,
         QStringLiteral("mnuDiag"),
         QStringLiteral("Repair and Compact VAD Database"),
         {},
         false,
         act(RepairAndCompact)},

        {report, QStringLiteral("mnuPreview"), QStringLiteral("Preview Data"), QStringLiteral("Ctrl+W"), false,
         checked(CheckId::DataAvailable, CompilePreview)},
        {report, QStringLiteral("mnuImputation"), QStringLiteral("&Compile"), QStringLiteral("Ctrl+I"), true,
         checked(CheckId::DataAvailable, Compile)},
        {report,
         QStringLiteral("mnuTSR"),
         QStringLiteral("Time Series Report"),
         {},
         true,
         checked(CheckId::TimeSeriesReportReady, TimeSeriesReport)},

        {options, QStringLiteral("mnuConfig"), QStringLiteral("Configure"), QStringLiteral("Ctrl+G"), false,
         act(Configuration)},
        {options, QStringLiteral("mnuSystemReset"), QStringLiteral("System Reset"), {}, true, act(SystemReset)},
        {options, QStringLiteral("mnuOptionsToolbar"), QStringLiteral("Toolbar"), {}, true, act(ToggleToolbar)},

        {window, QStringLiteral("mnuWindowCascade"), QStringLiteral("&Cascade"), {}, false, act(CascadeWindows)},
        {window, QStringLiteral("mnuWindowTile"), QStringLiteral("&Tile"), {}, false, act(TileWindows)},
        {window, QStringLiteral("mnuWindowArrange"), QStringLiteral("&Arrange Icons"), {}, false, act(ArrangeIcons)},

        {help, QStringLiteral("mnuHelp"), QStringLiteral("VOR Ederiv Help"), {}, false, act(HelpContents)},
        {help, QStringLiteral("mnuHow"), QStringLiteral("How to Use Help"), {}, false, nothing},
        {help, QStringLiteral("mnuAbout"), QStringLiteral("About VAD Program..."), {}, true, act(About)},
    };
    return items;
}

// A button's key does more than name it: for the edit buttons it is also the text of the request.
// Several buttons may share a command, as Open and Edit do with OutletSearch. The Delete button is
// no edit operation: it goes by the routing table to the front window's routedDelete().
const QList<ToolRow>& toolButtons() {
    using namespace CommandId;
    // A separator is a row with an empty key and no texts. SP_CustomBase only fills the icon's
    // place, being the start of Qt's range for custom pixmaps and no picture itself.
    const ToolRow separator{{}, {}, QStyle::SP_CustomBase, nothing};
    // Shared by the Report and Compile buttons, so both open the compile window under the same
    // check as the menu's Compile.
    const CommandAction compile = checked(CheckId::DataAvailable, Compile);
    // Buttons give two icons, one of Qt's standard pixmaps and a theme icon name such as
    // "document-new". The separators leave the theme name out.
    static const QList<ToolRow> buttons = {
        {QStringLiteral("New"), QStringLiteral("Create New Outlet"), QStyle::SP_FileIcon, act(NewOutlet),
         QStringLiteral("document-new")},
        {QStringLiteral("Open"), QStringLiteral("Open Outlet"), QStyle::SP_DialogOpenButton, act(OutletSearch),
         QStringLiteral("document-open")},
        {QStringLiteral("Save"), QStringLiteral("Save to Database"), QStyle::SP_DialogSaveButton,
         onFrontWindow(SaveActiveWindow), QStringLiteral("document-save")},
        {QStringLiteral("Close"), QStringLiteral("Close"), QStyle::SP_DialogCloseButton, act(CloseActiveWindow),
         QStringLiteral("window-close")},
        {QStringLiteral("Edit"), QStringLiteral("Edit Record"), QStyle::SP_FileDialogDetailedView, act(OutletSearch),
         QStringLiteral("document-properties")},
        {QStringLiteral("Delete"), QStringLiteral("Delete Record"), QStyle::SP_TrashIcon,
         onFrontWindow(DeleteOnActiveWindow), QStringLiteral("edit-delete")},
        {QStringLiteral("Cut"), QStringLiteral("Cut"), QStyle::SP_DialogDiscardButton, editOperation(),
         QStringLiteral("edit-cut")},
        {QStringLiteral("Copy"), QStringLiteral("Copy"), QStyle::SP_FileLinkIcon, editOperation(),
         QStringLiteral("edit-copy")},
        {QStringLiteral("Paste"), QStringLiteral("Paste"), QStyle::SP_DialogApplyButton, editOperation(),
         QStringLiteral("edit-paste")},
        {QStringLiteral("Undo"), QStringLiteral("Undo"), QStyle::SP_ArrowBack, editOperation(),
         QStringLiteral("edit-undo")},
        {QStringLiteral("Refresh"), QStringLiteral("Refresh"), QStyle::SP_BrowserReload,
         onFrontWindow(RefreshActiveWindow), QStringLiteral("view-refresh")},
        separator,
        {QStringLiteral("AddProd"), QStringLiteral("Add Product"), QStyle::SP_FileDialogNewFolder, act(AddProduct),
         QStringLiteral("list-add")},
        {QStringLiteral("AddTrans"), QStringLiteral("Add Item"), QStyle::SP_FileDialogListView, act(AddVariety),
         QStringLiteral("list-add")},
        {QStringLiteral("PriceInput"), QStringLiteral("Price Input"), QStyle::SP_FileDialogContentsView,
         act(PriceInput), QStringLiteral("accessories-calculator")},
        separator,
        {QStringLiteral("CreateEX"), QStringLiteral("Create Excel Template for Data Input"), QStyle::SP_FileDialogStart,
         nothing, QStringLiteral("x-office-spreadsheet")},
        {QStringLiteral("Excel_Update"), QStringLiteral("Transfer Data to Excel for Update "), QStyle::SP_FileDialogEnd,
         act(OutletsToExcel), QStringLiteral("x-office-spreadsheet")},
        {QStringLiteral("In_Out"), QStringLiteral("Product Classification"), QStyle::SP_DirIcon,
         act(ClassificationInOut), QStringLiteral("folder")},
        separator,
        {QStringLiteral("Report"), QStringLiteral("Create Report"), QStyle::SP_FileDialogInfoView, compile,
         QStringLiteral("x-office-document")},
        {QStringLiteral("Compile"), QStringLiteral("Compile CPII Index"), QStyle::SP_MediaPlay, compile,
         QStringLiteral("system-run")},
        {QStringLiteral("Configure"), QStringLiteral("System Configuration"), QStyle::SP_ComputerIcon,
         act(Configuration), QStringLiteral("preferences-system")},
        {QStringLiteral("Print"), QStringLiteral("Print"), QStyle::SP_DriveFDIcon, nothing,
         QStringLiteral("document-print")},
        {QStringLiteral("Help"), QStringLiteral("Help"), QStyle::SP_DialogHelpButton, act(HelpGuide),
         QStringLiteral("help-contents")},
    };
    return buttons;
}

// The same three ids stand in the Edit menu as Outlet, Product and Price, so one provider serves
// both places, and a change to it shows in both. What they edit depends on the window in front
// when they run.
const QList<ToolMenuRow>& editDropDown() {
    static const QList<ToolMenuRow> entries = {
        {QStringLiteral("EditEst"), QStringLiteral("Edit Establishment"), act(CommandId::EditOutletFromGrid)},
        {QStringLiteral("EditProd"), QStringLiteral("Edit Product"), act(CommandId::EditProductFromGrid)},
        {QStringLiteral("EditPrice"), QStringLiteral("Edit Price"), act(CommandId::EditPriceFromGrid)},
    };
    return entries;
}

// Compile and Time Series Report name the same checks as their rows in the Report menu, since a
// check is not inherited from the id. List All Outlets has an id of its own, so that the search
// window opens with the list already asked for.
const QList<StartRow>& startButtons() {
    using namespace CommandId;
    static const QList<StartRow> buttons = {
        {QStringLiteral("New Outlet"), act(NewOutlet), false},
        {QStringLiteral("List All Outlets"), act(ListAllOutlets), true},
        {QStringLiteral("Item Weights Upload Template"), act(ItemWeightTemplate), true},
        {QStringLiteral("Pre-Compile Data Check"), act(PreCompileCheck), true},
        {QStringLiteral("Compile"), checked(CheckId::DataAvailable, Compile), true},
        {QStringLiteral("Time Series Report"), checked(CheckId::TimeSeriesReportReady, TimeSeriesReport), true},
        {QStringLiteral("Configure"), act(Configuration), false},
    };
    return buttons;
}

const QStringList& notAvailable() {
    using namespace CommandId;
    // The list is empty, so a caller that goes through it finds no command to treat differently.
    static const QStringList ids = {};
    return ids;
}

// The guards run each time a check is asked, against the context as it is then, so data that
// arrives after the start counts. The closures hold a reference to the context, which must outlive
// them.
void provideChecks(const EngineContext& context) {
    Commands::provideCheck(CheckId::DataAvailable, [&context] { return CompilationGuard::IsDataAvailable(context); });
    Commands::provideCheck(CheckId::TimeSeriesReportReady,
                           [&context] { return TimeSeriesGuard::IsTimeSeriesReportReady(context); });
}

// Commands without an argument go through the table below; those that carry a request are
// registered one by one after it, because their functions have different parameter types. The
// closures capture context and frame, which are references to the caller's objects, and so stay
// valid after this function returns for as long as those objects live. A local variable captured
// the same way would be gone by the time the command runs.
void provideWindows(EngineContext& context, MainFrame& frame) {
    // CompilePreview, ListAllOutlets and OutletsToExcel go one step beyond opening: they call a
    // click handler on the window that open() returns, as if the user had pressed it, and so count
    // on open() returning a window. frame.activeChild() stands inside the closures, so the window
    // is looked up when the command runs and not at registration.
    const std::pair<Commands::Id<>, std::function<void()>> providers[] = {
        {CommandId::Compile, [&] { CompileWindow::open(context, frame); }},
        {CommandId::CompilePreview, [&] { CompileWindow::open(context, frame)->cmdOK_Click(); }},
        {CommandId::TimeSeriesReport, [&] { TimeSeriesReportWindow::open(context, frame); }},
        {CommandId::Configuration, [&] { ConfigWindow::open(context, frame); }},
        {CommandId::DatabaseArchive, [&] { AdminCommands::openDatabaseArchive(context); }},
        {CommandId::TableUpdate, [&] { AdminCommands::openTableUpdate(context); }},
        {CommandId::RepairAndCompact, [&] { AdminCommands::repairAndCompact(context); }},
        {CommandId::OutletSearch, [&] { OutletSearchWindow::open(context, frame); }},
        {CommandId::ListAllOutlets, [&] { OutletSearchWindow::open(context, frame)->optListall_Click(); }},
        {CommandId::EditOutletFromGrid, [&] { GridMenu::mnuEditEst_Click(frame.activeChild()); }},
        {CommandId::EditProductFromGrid, [&] { GridMenu::mnuEditProd_Click(frame.activeChild()); }},
        {CommandId::EditPriceFromGrid, [&] { GridMenu::mnuPrice_Click(frame.activeChild()); }},
        {CommandId::PrintActiveWindow, [&] { ActiveWindowCommands::PrintActiveForm(frame); }},
        {CommandId::RedistributeItemWeights, [&] { WeightCommands::redistributeItemWeights(context); }},
        {CommandId::GlobalImputeWeights, [&] { WeightCommands::globalImputeWeights(context); }},
        {CommandId::ItemWeights, [&] { ItemWeightSheets::gItemWeightTable(context, frame); }},
        {CommandId::ItemWeightTemplate, [&] { WeightTemplateWindow::ShowItemWeightTemplate(context, frame); }},
        {CommandId::AveragePrices, [&] { AveragePriceSheet::LoadAvgPrice(context, frame); }},
        {CommandId::OutletUpload, [&] { OutletUploadSheet::WriteOutletSheet(context, frame); }},
        {CommandId::WeightDistribution, [&] { WeightDistributionWindow::open(context, frame); }},
        {CommandId::AreaWeightDistribution, [&] { AreaWeightWindow::LoadAreaWeightDistribution(context, frame); }},
        {CommandId::DetectOutliers,
         [&] {
             // Works on the data set of a compile window that is there already and does not open
             // one: a new window would have no preview to examine. When openInstance gives null
             // the command ends without a message.
             if (CompileWindow* preview = ChildWindow::openInstance<CompileWindow>())
                 ValidationCommands::detectOutliers(context, frame, preview->OutPutDataSet());
         }},
        // Its failures reach the menu's error report.
        {CommandId::CrossOutletPriceCheck, [&] { ValidationCommands::crossOutletPriceCheck(context, frame); }},
        {CommandId::AddProduct, [&] { ifProductWindow(frame, &ProductWindow::cmdAddProd_Click); }},
        {CommandId::AddVariety, [&] { ifProductWindow(frame, &ProductWindow::cmdAddTrans_Click); }},
        {CommandId::PriceInput, [&] { ifProductWindow(frame, &ProductWindow::cmdPriceInput_Click); }},
        {CommandId::VarietyList,
         [&] {
             // SelectVariety needs somewhere to put a choice, but the menu command only shows the
             // list, so nothing reads code and desc afterwards.
             QString code;
             QString desc;
             SelectVariety(context, frame, {}, {}, code, desc, ClassificationWindow::parentCodeList(context, frame));
         }},
        {CommandId::CodingSystem, [&] { ClassificationWindow::OpenForReview(context, frame); }},
        {CommandId::IndustryCodes, [&] { IndustryWindow::open(context, frame); }},
        {CommandId::ClassificationInOut, [&] { ClassificationWorkbookWindow::open(context, frame); }},
        {CommandId::BlankWorksheet, [&] { WorksheetWindow::open(context, frame); }},
        {CommandId::SaveWorksheetToDatabase,
         [&] {
             // Like the outlier command, this one needs a window that is already open: without a
             // worksheet there is nothing to save, and it ends quietly.
             if (auto* worksheet = ChildWindow::openInstance<WorksheetWindow>())
                 worksheet->mnuFileSaveDB_Click();
         }},
        {CommandId::NewOutlet, [&] { OutletWindow::AddEstNew(context, frame); }},
        {CommandId::LoadArea, [&] { AreaWindow::LoadArea(context, frame); }},
        {CommandId::PreCompileCheck, [&] { DataCheckWindow::CheckData(context, frame); }},
        {CommandId::DataStatus, [&] { DataStatusWindow::MnuchkData(context, frame); }},
        {CommandId::OutletSelection, [&] { OutletSelectionWindow::open(context, frame); }},
        {CommandId::OutletsToExcel, [&] { OutletSelectionWindow::open(context, frame)->optListall_Click(); }},
        {CommandId::CreateExcelInput, [&] { ::CreateExcelInput(context); }},
        {CommandId::RemoveImputedPrices, [&] { ImputedPriceRemovalWindow::open(context, frame); }},
    };
    // A command without an argument needs only a new entry in the table above; this loop registers
    // it with the rest.
    for (const auto& [id, open] : providers)
        Commands::provide(id, open);

    using namespace CommandId;
    // From here on the commands carry a request. Its type is part of the id, as in
    // Commands::Id<FrontWindowRequest>, so the parameter of each closure has to agree with the id
    // it is registered under.
    Commands::provide(LoadOutlet, [&](const OutletRequest& r) { OutletWindow::LoadEst(context, frame, r.estSN); });
    Commands::provide(LoadProduct, [&](const ProductRequest& r) {
        // The members are handed over by position, so the name goes before estID. A change to
        // LoadProduct's parameters has to be followed here.
        ProductWindow::LoadProduct(context, frame, r.estSN, r.estName, r.estID, r.productCode);
    });
    Commands::provide(LoadPrice, [&](const PriceInputRequest& r) { PriceInputWindow::LoadPrice(context, frame, r); });
    Commands::provide(LoadEditPrice,
                      [&](const PriceHistoryRequest& r) { PriceHistoryWindow::openFromCommand(context, frame, r); });
    // The launcher is given the kind as a plain number. The values of NoteKind therefore have to
    // keep agreeing with the numbers it expects; reordering the enum would change what is passed
    // without any compiler error.
    Commands::provide(OpenNotesEditor,
                      [&](NoteKind kind) { NotesLauncher::OpenNotesEditor(context, frame, int(kind)); });
    Commands::provide(LoadPriceComparison, [&](const PriceComparisonRequest& r) {
        PriceComparisonWindow::LoadPriceComparison(context, frame, r.code, r.desc);
    });
    // Closes the path begun in onFrontWindow(). With "frmProd" in front the request carries that
    // name, find() returns its row, save is true and the window's routedSave() runs. A name that
    // is not in the routing table ends there without effect.
    Commands::provide(SaveActiveWindow,
                      [&](const FrontWindowRequest& r) { ActiveWindowCommands::SaveActiveForm(frame, r.name); });
    // The erase flag decides here, apart from save: "frmEstNew" and "frmProd" have both, while
    // "frmPrice" can be saved but ignores Delete.
    Commands::provide(DeleteOnActiveWindow,
                      [&](const FrontWindowRequest& r) { ActiveWindowCommands::DeleteOnActiveForm(frame, r.name); });
    // Refresh reaches "frmEstNew" and "frmEstEdit"; the latter takes neither Save nor Delete, so
    // its row must not be judged by those flags.
    Commands::provide(RefreshActiveWindow,
                      [&](const FrontWindowRequest& r) { ActiveWindowCommands::RefreshActiveForm(frame, r.name); });
    // r.key is the toolbar key put in by editOperation(). Unlike the three commands above, this
    // one does not consult the routing table: a focused text box in any front window will do.
    Commands::provide(EditOperation, [&](const EditRequest& r) { ActiveWindowCommands::DoEditCommand(frame, r.key); });
}

}  // namespace CommandTable
