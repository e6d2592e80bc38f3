#include "app/command_table.h"

#include "app/active_window_commands.h"
#include "engine/store/cell_value.h"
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

using Arg = CommandAction::Argument;

CommandAction run(const QString& id, Arg argument = Arg::None) { return {{}, {id}, argument}; }
CommandAction checked(const QString& check, const QString& id) { return {check, {id}, Arg::None}; }
const CommandAction nothing{};

// Runs a command of the product window in front; nothing when another window is in front.
void ifProductWindow(const MainFrame& frame, void (ProductWindow::*command)()) {
    if (auto* window = qobject_cast<ProductWindow*>(frame.activeChild()))
        (window->*command)();
}

}  // namespace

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
    return menus;
}

const QList<MenuRow>& menuItems() {
    using namespace CommandId;
    const QString file = QStringLiteral("mnuEstablishment"), edit = QStringLiteral("mnuEdit"),
                  data = QStringLiteral("mnuBar24"), utilities = QStringLiteral("mnuUtilities"),
                  report = QStringLiteral("mnuReport"), options = QStringLiteral("mnuOptions"),
                  window = QStringLiteral("mnuWindow"), help = QStringLiteral("mnuHelp1");
    static const QList<MenuRow> items = {
        {file, QStringLiteral("mnuNewEst"), QStringLiteral("&New"), QStringLiteral("Ctrl+N"), false, run(NewOutlet)},
        {file, QStringLiteral("mnuOpen"), QStringLiteral("&Open"), QStringLiteral("Ctrl+O"), false, run(OutletSearch)},
        {file, QStringLiteral("mnuMain"), QStringLiteral("Main Menu"), QStringLiteral("Ctrl+M"), true,
         run(ShowStartMenu)},
        {file, QStringLiteral("mnuSave"), QStringLiteral("&Save"), QStringLiteral("Ctrl+S"), true, nothing},
        {file, QStringLiteral("mnuDelete"), QStringLiteral("&Delete"), QStringLiteral("Ctrl+D"), true, nothing},
        {file, QStringLiteral("mnuPrint"), QStringLiteral("Print"), QStringLiteral("Ctrl+P"), true,
         run(PrintActiveWindow)},
        {file, QStringLiteral("mnuClose"), QStringLiteral("&Close"), {}, true, run(CloseMenuItem)},
        {file, QStringLiteral("mnuExit"), QStringLiteral("E&xit"), {}, true, run(ExitProgram)},

        {edit, QStringLiteral("mnuEst"), QStringLiteral("Outlet"), {}, false, run(EditOutletFromGrid)},
        {edit, QStringLiteral("mnuProduct"), QStringLiteral("Product"), QStringLiteral("Ctrl+E"), true,
         run(EditProductFromGrid)},
        {edit, QStringLiteral("mnuPriceInput"), QStringLiteral("Price"), {}, true, run(EditPriceFromGrid)},
        {edit, QStringLiteral("mnuItemWeight"), QStringLiteral("Item Weights"), {}, true, run(ItemWeights)},
        {edit,
         QStringLiteral("mnuRemImputed"),
         QStringLiteral("Remove Imputed Price"),
         {},
         true,
         run(RemoveImputedPrices)},
        {edit, QStringLiteral("mnuVarietyList"), QStringLiteral("Variety List"), {}, true, run(VarietyList)},

        {data,
         QStringLiteral("mnuDataCheck"),
         QStringLiteral("Pre-Compile Data Check"),
         {},
         false,
         run(PreCompileCheck)},
        {data, QStringLiteral("MnuchkData"), QStringLiteral("Data Status Indicator"), {}, true, run(DataStatus)},
        {data, QStringLiteral("cmdOutliers"), QStringLiteral("Detection of Outliers"), {}, true, run(CompilePreview)},
        {data,
         QStringLiteral("mnuPriceComparison"),
         QStringLiteral("Cross Outlet Price Comparison"),
         {},
         true,
         run(CrossOutletPriceCheck)},
        {data, QStringLiteral("mnuAvgPrice"), QStringLiteral("Generate Average Price"), {}, true, run(AveragePrices)},
        {data,
         QStringLiteral("mnuAct"),
         QStringLiteral("Activate All Products/Varieties"),
         {},
         true,
         run(ActivateAllProducts)},

        {utilities,
         QStringLiteral("mnuBlankWorksheet"),
         QStringLiteral("Open Blank Worksheet"),
         {},
         false,
         run(BlankWorksheet)},
        {utilities, QStringLiteral("mnuIMEX"), QStringLiteral("Create Excel for Update"), QStringLiteral("Ctrl+R"),
         true, run(OutletsToExcel)},
        {utilities,
         QStringLiteral("mnuWeightUpload"),
         QStringLiteral("Item Weights Upload Template"),
         {},
         true,
         run(ItemWeightTemplate)},
        {utilities,
         QStringLiteral("mnuInOut"),
         QStringLiteral("Import Export Classification System"),
         {},
         true,
         run(ClassificationInOut)},
        {utilities,
         QStringLiteral("mnuCodingSystem"),
         QStringLiteral("Review Coding System"),
         {},
         false,
         run(CodingSystem)},
        {utilities,
         QStringLiteral("mnuIndustryCodes"),
         QStringLiteral("Review Industry Codes"),
         {},
         false,
         run(IndustryCodes)},
        {utilities,
         QStringLiteral("mnuDistItemWt"),
         QStringLiteral("Global Distribute Item Weights"),
         {},
         true,
         run(RedistributeItemWeights)},
        {utilities,
         QStringLiteral("mnuImputeWeights"),
         QStringLiteral("Global Impute Product Weights"),
         {},
         true,
         run(GlobalImputeWeights)},
        {utilities,
         QStringLiteral("mnuReviewItemW"),
         QStringLiteral("Review Item Wt Distribution"),
         {},
         true,
         run(WeightDistribution)},
        {utilities,
         QStringLiteral("mnuResetWeight"),
         QStringLiteral("Distribute Area Weight"),
         {},
         true,
         run(AreaWeightDistribution)},
        // The archive ignores its errors.
        {utilities,
         QStringLiteral("mnuDBTransition"),
         QStringLiteral("Database Archive"),
         {},
         true,
         run(DatabaseArchive),
         true},
        {utilities, QStringLiteral("mnuUpdate"), QStringLiteral("Update Database Table"), {}, true, run(TableUpdate)},
        {utilities,
         QStringLiteral("mnuDiag"),
         QStringLiteral("Repair and Compact VAD Database"),
         {},
         false,
         run(RepairAndCompact)},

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
         run(Configuration)},
        {options, QStringLiteral("mnuSystemReset"), QStringLiteral("System Reset"), {}, true, run(SystemReset)},
        {options, QStringLiteral("mnuOptionsToolbar"), QStringLiteral("Toolbar"), {}, true, run(ToggleToolbar)},

        {window, QStringLiteral("mnuWindowCascade"), QStringLiteral("&Cascade"), {}, false, run(CascadeWindows)},
        {window, QStringLiteral("mnuWindowTile"), QStringLiteral("&Tile"), {}, false, run(TileWindows)},
        {window, QStringLiteral("mnuWindowArrange"), QStringLiteral("&Arrange Icons"), {}, false, run(ArrangeIcons)},

        {help, QStringLiteral("mnuHelp"), QStringLiteral("VOR Ederiv Help"), {}, false, run(HelpContents)},
        {help, QStringLiteral("mnuHow"), QStringLiteral("How to Use Help"), {}, false, nothing},
        {help, QStringLiteral("mnuAbout"), QStringLiteral("About VAD Program..."), {}, true, run(About)},
    };
    return items;
}

const QList<ToolRow>& toolButtons() {
    using namespace CommandId;
    const ToolRow separator{{}, {}, QStyle::SP_CustomBase, nothing};
    const CommandAction compile = checked(CheckId::DataAvailable, Compile);
    static const QList<ToolRow> buttons = {
        {QStringLiteral("New"), QStringLiteral("Create New Outlet"), QStyle::SP_FileIcon, run(NewOutlet),
         QStringLiteral("document-new")},
        {QStringLiteral("Open"), QStringLiteral("Open Outlet"), QStyle::SP_DialogOpenButton, run(OutletSearch),
         QStringLiteral("document-open")},
        {QStringLiteral("Save"), QStringLiteral("Save to Database"), QStyle::SP_DialogSaveButton,
         run(SaveActiveWindow, Arg::ActiveWindow), QStringLiteral("document-save")},
        {QStringLiteral("Close"), QStringLiteral("Close"), QStyle::SP_DialogCloseButton, run(CloseActiveWindow),
         QStringLiteral("window-close")},
        {QStringLiteral("Edit"), QStringLiteral("Edit Record"), QStyle::SP_FileDialogDetailedView, run(OutletSearch),
         QStringLiteral("document-properties")},
        {QStringLiteral("Delete"), QStringLiteral("Delete Record"), QStyle::SP_TrashIcon,
         run(DeleteOnActiveWindow, Arg::ActiveWindow), QStringLiteral("edit-delete")},
        {QStringLiteral("Cut"), QStringLiteral("Cut"), QStyle::SP_DialogDiscardButton, run(EditOperation, Arg::ToolKey),
         QStringLiteral("edit-cut")},
        {QStringLiteral("Copy"), QStringLiteral("Copy"), QStyle::SP_FileLinkIcon, run(EditOperation, Arg::ToolKey),
         QStringLiteral("edit-copy")},
        {QStringLiteral("Paste"), QStringLiteral("Paste"), QStyle::SP_DialogApplyButton,
         run(EditOperation, Arg::ToolKey), QStringLiteral("edit-paste")},
        {QStringLiteral("Undo"), QStringLiteral("Undo"), QStyle::SP_ArrowBack, run(EditOperation, Arg::ToolKey),
         QStringLiteral("edit-undo")},
        {QStringLiteral("Refresh"), QStringLiteral("Refresh"), QStyle::SP_BrowserReload,
         run(RefreshActiveWindow, Arg::ActiveWindow), QStringLiteral("view-refresh")},
        separator,
        {QStringLiteral("AddProd"), QStringLiteral("Add Product"), QStyle::SP_FileDialogNewFolder, run(AddProduct),
         QStringLiteral("list-add")},
        {QStringLiteral("AddTrans"), QStringLiteral("Add Item"), QStyle::SP_FileDialogListView, run(AddVariety),
         QStringLiteral("list-add")},
        {QStringLiteral("PriceInput"), QStringLiteral("Price Input"), QStyle::SP_FileDialogContentsView,
         run(PriceInput), QStringLiteral("accessories-calculator")},
        separator,
        {QStringLiteral("CreateEX"), QStringLiteral("Create Excel Template for Data Input"), QStyle::SP_FileDialogStart,
         nothing, QStringLiteral("x-office-spreadsheet")},
        {QStringLiteral("Excel_Update"), QStringLiteral("Transfer Data to Excel for Update "), QStyle::SP_FileDialogEnd,
         run(OutletsToExcel), QStringLiteral("x-office-spreadsheet")},
        {QStringLiteral("In_Out"), QStringLiteral("Product Classification"), QStyle::SP_DirIcon,
         run(ClassificationInOut), QStringLiteral("folder")},
        separator,
        {QStringLiteral("Report"), QStringLiteral("Create Report"), QStyle::SP_FileDialogInfoView, compile,
         QStringLiteral("x-office-document")},
        {QStringLiteral("Compile"), QStringLiteral("Compile CPII Index"), QStyle::SP_MediaPlay, compile,
         QStringLiteral("system-run")},
        {QStringLiteral("Configure"), QStringLiteral("System Configuration"), QStyle::SP_ComputerIcon,
         run(Configuration), QStringLiteral("preferences-system")},
        {QStringLiteral("Print"), QStringLiteral("Print"), QStyle::SP_DriveFDIcon, nothing,
         QStringLiteral("document-print")},
        {QStringLiteral("Help"), QStringLiteral("Help"), QStyle::SP_DialogHelpButton, run(HelpGuide),
         QStringLiteral("help-contents")},
    };
    return buttons;
}

const QList<ToolMenuRow>& editDropDown() {
    static const QList<ToolMenuRow> entries = {
        {QStringLiteral("EditEst"), QStringLiteral("Edit Establishment"), run(CommandId::EditOutletFromGrid)},
        {QStringLiteral("EditProd"), QStringLiteral("Edit Product"), run(CommandId::EditProductFromGrid)},
        {QStringLiteral("EditPrice"), QStringLiteral("Edit Price"), run(CommandId::EditPriceFromGrid)},
    };
    return entries;
}

const QList<StartRow>& startButtons() {
    using namespace CommandId;
    static const QList<StartRow> buttons = {
        {QStringLiteral("New Outlet"), run(NewOutlet), false},
        {QStringLiteral("List All Outlets"), run(ListAllOutlets), true},
        {QStringLiteral("Item Weights Upload Template"), run(ItemWeightTemplate), true},
        {QStringLiteral("Pre-Compile Data Check"), run(PreCompileCheck), true},
        {QStringLiteral("Compile"), checked(CheckId::DataAvailable, Compile), true},
        {QStringLiteral("Time Series Report"), checked(CheckId::TimeSeriesReportReady, TimeSeriesReport), true},
        {QStringLiteral("Configure"), run(Configuration), false},
    };
    return buttons;
}

const QStringList& notAvailable() {
    using namespace CommandId;
    static const QStringList ids = {};
    return ids;
}

void provideChecks(const EngineContext& context) {
    Commands::provideCheck(CheckId::DataAvailable, [&context] { return CompilationGuard::IsDataAvailable(context); });
    Commands::provideCheck(CheckId::TimeSeriesReportReady,
                           [&context] { return TimeSeriesGuard::IsTimeSeriesReportReady(context); });
}

void provideWindows(EngineContext& context, MainFrame& frame) {
    using Opener = std::function<void(const QString& argument)>;
    const std::pair<QString, Opener> providers[] = {
        {CommandId::Compile, [&](const QString&) { CompileWindow::open(context, frame); }},
        {CommandId::CompilePreview, [&](const QString&) { CompileWindow::open(context, frame)->cmdOK_Click(); }},
        {CommandId::TimeSeriesReport, [&](const QString&) { TimeSeriesReportWindow::open(context, frame); }},
        {CommandId::Configuration, [&](const QString&) { ConfigWindow::open(context, frame); }},
        {CommandId::DatabaseArchive, [&](const QString&) { AdminCommands::openDatabaseArchive(context); }},
        {CommandId::TableUpdate, [&](const QString&) { AdminCommands::openTableUpdate(context); }},
        {CommandId::RepairAndCompact, [&](const QString&) { AdminCommands::repairAndCompact(context); }},
        {CommandId::OutletSearch, [&](const QString&) { OutletSearchWindow::open(context, frame); }},
        {CommandId::ListAllOutlets,
         [&](const QString&) { OutletSearchWindow::open(context, frame)->optListall_Click(); }},
        {CommandId::EditOutletFromGrid, [&](const QString&) { GridMenu::mnuEditEst_Click(frame.activeChild()); }},
        {CommandId::EditProductFromGrid, [&](const QString&) { GridMenu::mnuEditProd_Click(frame.activeChild()); }},
        {CommandId::EditPriceFromGrid, [&](const QString&) { GridMenu::mnuPrice_Click(frame.activeChild()); }},
        {CommandId::OpenNotesEditor,
         [&](const QString& kind) { NotesLauncher::OpenNotesEditor(context, frame, kind.toInt()); }},
        {CommandId::SaveActiveWindow,
         [&](const QString& window) { ActiveWindowCommands::SaveActiveForm(frame, window); }},
        {CommandId::DeleteOnActiveWindow,
         [&](const QString& window) { ActiveWindowCommands::DeleteOnActiveForm(frame, window); }},
        {CommandId::RefreshActiveWindow,
         [&](const QString& window) { ActiveWindowCommands::RefreshActiveForm(frame, window); }},
        {CommandId::PrintActiveWindow, [&](const QString&) { ActiveWindowCommands::PrintActiveForm(frame); }},
        {CommandId::EditOperation,
         [&](const QString& command) { ActiveWindowCommands::DoEditCommand(frame, command); }},
        {CommandId::RedistributeItemWeights, [&](const QString&) { WeightCommands::redistributeItemWeights(context); }},
        {CommandId::GlobalImputeWeights, [&](const QString&) { WeightCommands::globalImputeWeights(context); }},
        {CommandId::ItemWeights, [&](const QString&) { ItemWeightSheets::gItemWeightTable(context, frame); }},
        {CommandId::ItemWeightTemplate,
         [&](const QString&) { WeightTemplateWindow::ShowItemWeightTemplate(context, frame); }},
        {CommandId::AveragePrices, [&](const QString&) { AveragePriceSheet::LoadAvgPrice(context, frame); }},
        {CommandId::OutletUpload, [&](const QString&) { OutletUploadSheet::WriteOutletSheet(context, frame); }},
        {CommandId::WeightDistribution, [&](const QString&) { WeightDistributionWindow::open(context, frame); }},
        {CommandId::AreaWeightDistribution,
         [&](const QString&) { AreaWeightWindow::LoadAreaWeightDistribution(context, frame); }},
        {CommandId::DetectOutliers,
         [&](const QString&) {
             if (CompileWindow* preview = ChildWindow::openInstance<CompileWindow>())
                 ValidationCommands::detectOutliers(context, frame, preview->OutPutDataSet());
         }},
        // Its failures reach the menu's error report.
        {CommandId::CrossOutletPriceCheck,
         [&](const QString&) { ValidationCommands::crossOutletPriceCheck(context, frame); }},
        {CommandId::LoadPriceComparison,
         [&](const QString& argument) { ValidationCommands::loadPriceComparison(context, frame, argument); }},
        {CommandId::LoadProduct, [&](const QString& arg) { ProductWindow::LoadProduct(context, frame, arg); }},
        {CommandId::AddProduct, [&](const QString&) { ifProductWindow(frame, &ProductWindow::cmdAddProd_Click); }},
        {CommandId::AddVariety, [&](const QString&) { ifProductWindow(frame, &ProductWindow::cmdAddTrans_Click); }},
        {CommandId::PriceInput, [&](const QString&) { ifProductWindow(frame, &ProductWindow::cmdPriceInput_Click); }},
        {CommandId::VarietyList,
         [&](const QString&) {
             QString code;
             QString desc;
             SelectVariety(context, frame, {}, {}, code, desc, ClassificationWindow::parentCodeList(context, frame));
         }},
        {CommandId::CodingSystem, [&](const QString&) { ClassificationWindow::OpenForReview(context, frame); }},
        {CommandId::IndustryCodes, [&](const QString&) { IndustryWindow::open(context, frame); }},
        {CommandId::ClassificationInOut, [&](const QString&) { ClassificationWorkbookWindow::open(context, frame); }},
        {CommandId::BlankWorksheet, [&](const QString&) { WorksheetWindow::open(context, frame); }},
        {CommandId::SaveWorksheetToDatabase,
         [&](const QString&) {
             if (auto* worksheet = ChildWindow::openInstance<WorksheetWindow>())
                 worksheet->mnuFileSaveDB_Click();
         }},
        {CommandId::NewOutlet, [&](const QString&) { OutletWindow::AddEstNew(context, frame); }},
        {CommandId::LoadOutlet,
         [&](const QString& estSN) {
             OutletWindow::LoadEst(context, frame, requireWholeNumber(estSN, QStringLiteral("outlet serial number")));
         }},
        {CommandId::LoadArea, [&](const QString&) { AreaWindow::LoadArea(context, frame); }},
        {CommandId::LoadPrice,
         [&](const QString& values) {
             PriceInputWindow::LoadPrice(context, frame,
                                         PriceInputWindow::requestFromArguments(Commands::splitArguments(values)));
         }},
        {CommandId::LoadEditPrice,
         [&](const QString& values) { PriceHistoryWindow::openFromArguments(context, frame, values); }},
        {CommandId::PreCompileCheck, [&](const QString&) { DataCheckWindow::CheckData(context, frame); }},
        {CommandId::DataStatus, [&](const QString&) { DataStatusWindow::MnuchkData(context, frame); }},
        {CommandId::OutletSelection, [&](const QString&) { OutletSelectionWindow::open(context, frame); }},
        {CommandId::OutletsToExcel,
         [&](const QString&) { OutletSelectionWindow::open(context, frame)->optListall_Click(); }},
        {CommandId::CreateExcelInput, [&](const QString&) { ::CreateExcelInput(context); }},
        {CommandId::RemoveImputedPrices, [&](const QString&) { ImputedPriceRemovalWindow::open(context, frame); }},
    };
    for (const auto& [id, open] : providers)
        Commands::provide(id, open);
}

}  // namespace CommandTable
