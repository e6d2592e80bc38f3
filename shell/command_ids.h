#pragma once

#include <QString>

// Every command the menus, the toolbar, the start menu and the windows run, by a named
// constant. The text is the design's name of the procedure that opens the window or
// does the work; it is what the command registry (shell/commands.h) is keyed on.
namespace CommandId {

// Outlets.
inline const QString NewOutlet = QStringLiteral("ZOREngine.AddEstNew");
inline const QString OutletSearch = QStringLiteral("frmEstEdit");
inline const QString ListAllOutlets = QStringLiteral("frmEstEdit.optListall_Click");
inline const QString EditOutletFromGrid = QStringLiteral("frmMenu.mnuEditEst_Click");
inline const QString CrossOutletPriceCheck = QStringLiteral("ZOREngine.CrossOutletPriceCheck");
inline const QString OutletsToExcel = QStringLiteral("frmEstSel.optListall");
// A new area window on the stored areas.
inline const QString LoadArea = QStringLiteral("modZORVMain.LoadArea");
// Every outlet written into the worksheet window for editing many at once.
inline const QString OutletUpload = QStringLiteral("frmEstNew.cmdOutletUpload_Click");
// The outlet selection window of the price input workbook, no search option chosen.
inline const QString OutletSelection = QStringLiteral("frmEstSel");

// Windows that other windows open. Several values come as one argument made by
// Commands::joinArguments, in the order given.
// The outlet window of a stored outlet: its serial number.
inline const QString LoadOutlet = QStringLiteral("modZORVMain.LoadEst");
// The product window of an outlet: serial number, name, outlet ID, and optionally the
// product code to select.
inline const QString LoadProduct = QStringLiteral("modZORVMain.LoadProduct");
// A new price input window: serial number, name, outlet ID, the product code to select
// (may be empty), and optionally the base, previous and current months ("MM/yyyy").
inline const QString LoadPrice = QStringLiteral("modZORVMain.LoadPrice");
// The price history of one variety of an outlet: serial number and code.
inline const QString LoadEditPrice = QStringLiteral("modZORVMain.LoadEditPrice");
// The notes editor for the window in front: the note kind, "1" outlet, "2" product,
// "3" price.
inline const QString OpenNotesEditor = QStringLiteral("modUtil.OpenNotesEditor");

// Products and prices.
inline const QString EditProductFromGrid = QStringLiteral("frmMenu.mnuEditProd_Click");
inline const QString EditPriceFromGrid = QStringLiteral("frmMenu.mnuPrice_Click");
inline const QString AddProduct = QStringLiteral("frmProd.cmdAddProd_Click");
inline const QString AddVariety = QStringLiteral("frmProd.cmdAddTrans_Click");
inline const QString PriceInput = QStringLiteral("frmProd.cmdPriceInput_Click");
inline const QString RemoveImputedPrices = QStringLiteral("frmRemImputed");
inline const QString ClassificationInOut = QStringLiteral("frmInOut");
inline const QString CodingSystem = QStringLiteral("frmSelectProd");
inline const QString IndustryCodes = QStringLiteral("frmSelectInd");
// The price input workbook made from its template.
inline const QString CreateExcelInput = QStringLiteral("modZORVMain.CreateExcelInput");

// Weights.
inline const QString ItemWeights = QStringLiteral("modItemWeight.gItemWeightTable");
inline const QString VarietyList = QStringLiteral("modItemWeight.SelectVariety");
inline const QString AveragePrices = QStringLiteral("modItemWeight.LoadAvgPrice");
inline const QString ItemWeightTemplate = QStringLiteral("modItemWeight.ShowItemWeightTemplate");
inline const QString RedistributeItemWeights = QStringLiteral("modItemWeight.RedistributeItemWeights");
// "Global Impute Product Weights": the adjusted outlet weights, then, however that
// ended, the product and variety weights from them.
inline const QString GlobalImputeWeights = QStringLiteral("MDIppi.mnuImputeWeights_Click");
inline const QString WeightDistribution = QStringLiteral("modItemWeight.ShowWeightDistribution");
inline const QString AreaWeightDistribution = QStringLiteral("modItemWeight.LoadAreaWeightDistribution");

// Validation.
inline const QString PreCompileCheck = QStringLiteral("modZORVMain.CheckData");
inline const QString DataStatus = QStringLiteral("modZORVMain.LoadDiveIndicator");
// A new outlier window on the compilation window's preview.
inline const QString DetectOutliers = QStringLiteral("frmStats");
// The year chooser, then a new price comparison window: variety code, description.
inline const QString LoadPriceComparison = QStringLiteral("modZORVMain.LoadPriceComparison");

// Compilation and reports.
inline const QString Compile = QStringLiteral("frmCompile1");
inline const QString CompilePreview = QStringLiteral("frmCompile1.cmdOK_Click");
inline const QString TimeSeriesReport = QStringLiteral("frmFRpt");

// Worksheet.
inline const QString BlankWorksheet = QStringLiteral("frmMain");
// The worksheet window's "Save to VAD Database": stores the worksheet in front.
inline const QString SaveWorksheetToDatabase = QStringLiteral("frmMain.mnuFileSaveDB_Click");

// The window in front: the argument is its name, or the edit operation's key.
inline const QString SaveActiveWindow = QStringLiteral("modUtil.SaveActiveForm");
inline const QString DeleteOnActiveWindow = QStringLiteral("modUtil.DeleteOnActiveForm");
inline const QString RefreshActiveWindow = QStringLiteral("modUtil.RefreshActiveForm");
inline const QString PrintActiveWindow = QStringLiteral("modUtil.PrintActiveForm");
inline const QString EditOperation = QStringLiteral("modUtil.DoEditCommand");

// Configuration and administration.
inline const QString Configuration = QStringLiteral("modZORVMain.ShowConfig");
inline const QString DatabaseArchive = QStringLiteral("frmDBTransition");
inline const QString TableUpdate = QStringLiteral("frmUpdate");
inline const QString RepairAndCompact = QStringLiteral("modUtil.DiagnoseRepairAndCompact");

// The main window's own commands.
inline const QString ShowStartMenu = QStringLiteral("MDIppi.mnuMain_Click");
inline const QString CloseMenuItem = QStringLiteral("MDIppi.mnuClose_Click");
inline const QString CloseActiveWindow = QStringLiteral("MDIppi.CloseActiveChild");
inline const QString ExitProgram = QStringLiteral("MDIppi.mnuExit_Click");
inline const QString ActivateAllProducts = QStringLiteral("MDIppi.mnuAct_Click");
inline const QString SystemReset = QStringLiteral("MDIppi.mnuSystemReset_Click");
inline const QString ToggleToolbar = QStringLiteral("MDIppi.mnuOptionsToolbar_Click");
inline const QString CascadeWindows = QStringLiteral("MDIppi.mnuWindowCascade_Click");
inline const QString TileWindows = QStringLiteral("MDIppi.mnuWindowTile_Click");
inline const QString ArrangeIcons = QStringLiteral("MDIppi.mnuWindowArrange_Click");

// Help.
inline const QString HelpContents = QStringLiteral("modHTMLHelp.ShowHelpContents");
inline const QString HelpGuide = QStringLiteral("MDIppi.mnuGuide_Click");
inline const QString About = QStringLiteral("frmAbout");

}  // namespace CommandId

// Checks that decide whether a command goes on.
namespace CheckId {

inline const QString DataAvailable = QStringLiteral("modZORVMain.IsDataAvailable");
inline const QString TimeSeriesReportReady = QStringLiteral("modUtil.IsTimeSeriesReportReady");

}  // namespace CheckId
