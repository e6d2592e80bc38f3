#pragma once

#include "shell/command_requests.h"
#include "shell/commands.h"

#include <QString>

// Every command the menus, the toolbar, the start menu and the windows run, by a named
// constant. The text is the design's name of the procedure that opens the window or
// does the work; it is what the command registry (shell/commands.h) is keyed on. A
// command that carries a request names its type (shell/command_requests.h).
namespace CommandId {

using Commands::Id;

// Outlets.
inline const Id<> NewOutlet{QStringLiteral("ZOREngine.AddEstNew")};
inline const Id<> OutletSearch{QStringLiteral("frmEstEdit")};
inline const Id<> ListAllOutlets{QStringLiteral("frmEstEdit.optListall_Click")};
inline const Id<> EditOutletFromGrid{QStringLiteral("frmMenu.mnuEditEst_Click")};
inline const Id<> CrossOutletPriceCheck{QStringLiteral("ZOREngine.CrossOutletPriceCheck")};
inline const Id<> OutletsToExcel{QStringLiteral("frmEstSel.optListall")};
// A new area window on the stored areas.
inline const Id<> LoadArea{QStringLiteral("modZORVMain.LoadArea")};
// Every outlet written into the worksheet window for editing many at once.
inline const Id<> OutletUpload{QStringLiteral("frmEstNew.cmdOutletUpload_Click")};
// The outlet selection window of the price input workbook, no search option chosen.
inline const Id<> OutletSelection{QStringLiteral("frmEstSel")};

// Windows that other windows open.
inline const Id<OutletRequest> LoadOutlet{QStringLiteral("modZORVMain.LoadEst")};
inline const Id<ProductRequest> LoadProduct{QStringLiteral("modZORVMain.LoadProduct")};
inline const Id<PriceInputRequest> LoadPrice{QStringLiteral("modZORVMain.LoadPrice")};
inline const Id<PriceHistoryRequest> LoadEditPrice{QStringLiteral("modZORVMain.LoadEditPrice")};
// The notes editor for the window in front.
inline const Id<NoteKind> OpenNotesEditor{QStringLiteral("modUtil.OpenNotesEditor")};

// Products and prices.
inline const Id<> EditProductFromGrid{QStringLiteral("frmMenu.mnuEditProd_Click")};
inline const Id<> EditPriceFromGrid{QStringLiteral("frmMenu.mnuPrice_Click")};
inline const Id<> AddProduct{QStringLiteral("frmProd.cmdAddProd_Click")};
inline const Id<> AddVariety{QStringLiteral("frmProd.cmdAddTrans_Click")};
inline const Id<> PriceInput{QStringLiteral("frmProd.cmdPriceInput_Click")};
inline const Id<> RemoveImputedPrices{QStringLiteral("frmRemImputed")};
inline const Id<> ClassificationInOut{QStringLiteral("frmInOut")};
inline const Id<> CodingSystem{QStringLiteral("frmSelectProd")};
inline const Id<> IndustryCodes{QStringLiteral("frmSelectInd")};
// The price input workbook made from its template.
inline const Id<> CreateExcelInput{QStringLiteral("modZORVMain.CreateExcelInput")};

// Weights.
inline const Id<> ItemWeights{QStringLiteral("modItemWeight.gItemWeightTable")};
inline const Id<> VarietyList{QStringLiteral("modItemWeight.SelectVariety")};
inline const Id<> AveragePrices{QStringLiteral("modItemWeight.LoadAvgPrice")};
inline const Id<> ItemWeightTemplate{QStringLiteral("modItemWeight.ShowItemWeightTemplate")};
inline const Id<> RedistributeItemWeights{QStringLiteral("modItemWeight.RedistributeItemWeights")};
// "Global Impute Product Weights": the adjusted outlet weights, then, however that
// ended, the product and variety weights from them.
inline const Id<> GlobalImputeWeights{QStringLiteral("MDIppi.mnuImputeWeights_Click")};
inline const Id<> WeightDistribution{QStringLiteral("modItemWeight.ShowWeightDistribution")};
inline const Id<> AreaWeightDistribution{QStringLiteral("modItemWeight.LoadAreaWeightDistribution")};

// Validation.
inline const Id<> PreCompileCheck{QStringLiteral("modZORVMain.CheckData")};
inline const Id<> DataStatus{QStringLiteral("modZORVMain.LoadDiveIndicator")};
// A new outlier window on the compilation window's preview.
inline const Id<> DetectOutliers{QStringLiteral("frmStats")};
// The year chooser, then a new price comparison window.
inline const Id<PriceComparisonRequest> LoadPriceComparison{QStringLiteral("modZORVMain.LoadPriceComparison")};

// Compilation and reports.
inline const Id<> Compile{QStringLiteral("frmCompile1")};
inline const Id<> CompilePreview{QStringLiteral("frmCompile1.cmdOK_Click")};
inline const Id<> TimeSeriesReport{QStringLiteral("frmFRpt")};

// Worksheet.
inline const Id<> BlankWorksheet{QStringLiteral("frmMain")};
// The worksheet window's "Save to VAD Database": stores the worksheet in front.
inline const Id<> SaveWorksheetToDatabase{QStringLiteral("frmMain.mnuFileSaveDB_Click")};

// The window in front.
inline const Id<FrontWindowRequest> SaveActiveWindow{QStringLiteral("modUtil.SaveActiveForm")};
inline const Id<FrontWindowRequest> DeleteOnActiveWindow{QStringLiteral("modUtil.DeleteOnActiveForm")};
inline const Id<FrontWindowRequest> RefreshActiveWindow{QStringLiteral("modUtil.RefreshActiveForm")};
inline const Id<> PrintActiveWindow{QStringLiteral("modUtil.PrintActiveForm")};
inline const Id<EditRequest> EditOperation{QStringLiteral("modUtil.DoEditCommand")};

// Configuration and administration.
inline const Id<> Configuration{QStringLiteral("modZORVMain.ShowConfig")};
inline const Id<> DatabaseArchive{QStringLiteral("frmDBTransition")};
inline const Id<> TableUpdate{QStringLiteral("frmUpdate")};
inline const Id<> RepairAndCompact{QStringLiteral("modUtil.DiagnoseRepairAndCompact")};

// The main window's own commands.
inline const Id<> ShowStartMenu{QStringLiteral("MDIppi.mnuMain_Click")};
inline const Id<> CloseMenuItem{QStringLiteral("MDIppi.mnuClose_Click")};
inline const Id<> CloseActiveWindow{QStringLiteral("MDIppi.CloseActiveChild")};
inline const Id<> ExitProgram{QStringLiteral("MDIppi.mnuExit_Click")};
inline const Id<> ActivateAllProducts{QStringLiteral("MDIppi.mnuAct_Click")};
inline const Id<> SystemReset{QStringLiteral("MDIppi.mnuSystemReset_Click")};
inline const Id<> ToggleToolbar{QStringLiteral("MDIppi.mnuOptionsToolbar_Click")};
inline const Id<> CascadeWindows{QStringLiteral("MDIppi.mnuWindowCascade_Click")};
inline const Id<> TileWindows{QStringLiteral("MDIppi.mnuWindowTile_Click")};
inline const Id<> ArrangeIcons{QStringLiteral("MDIppi.mnuWindowArrange_Click")};

// Help.
inline const Id<> HelpContents{QStringLiteral("modHTMLHelp.ShowHelpContents")};
inline const Id<> HelpGuide{QStringLiteral("MDIppi.mnuGuide_Click")};
inline const Id<> About{QStringLiteral("frmAbout")};

}  // namespace CommandId

// Checks that decide whether a command goes on.
namespace CheckId {

inline const QString DataAvailable = QStringLiteral("modZORVMain.IsDataAvailable");
inline const QString TimeSeriesReportReady = QStringLiteral("modUtil.IsTimeSeriesReportReady");

}  // namespace CheckId
