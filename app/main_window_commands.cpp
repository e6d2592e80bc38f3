// What the menu items and toolbar buttons of the main window do.
#include "app/app_commands.h"
#include "app/compilation_guard.h"
#include "app/err_handler.h"
#include "app/frm_about.h"
#include "app/html_help.h"
#include "app/main_window.h"
#include "app/user_prompts.h"
#include "engine/zor_engine.h"
#include "platform/core/app_error.h"
#include "platform/core/settings_store.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <functional>

namespace {

// Opens the compilation window once the guard lets it.
void compileIfDataAvailable(const QString& then = QStringLiteral("frmCompile1")) {
    if (modZORVMain::IsDataAvailable())
        AppCommands::run(then);
}

}  // namespace

void MDIppi::runMenuCommand(const QString& control) {
    using Handler = std::function<void()>;
    const auto open = [](const char* name) { return [name] { AppCommands::run(QString::fromUtf8(name)); }; };
    const auto none = [] {};
    const QHash<QString, Handler> handlers = {
        {QStringLiteral("mnuNewEst"), open("ZOREngine.AddEstNew")},
        {QStringLiteral("mnuOpen"), open("frmEstEdit")},
        {QStringLiteral("mnuMain"), [this] { showStartMenu(); }},
        {QStringLiteral("mnuSave"), none},
        {QStringLiteral("mnuDelete"), none},
        {QStringLiteral("mnuPrint"), open("modUtil.PrintActiveForm")},
        {QStringLiteral("mnuClose"),
         [this] {
             menuItem(QStringLiteral("mnuClose"))->setEnabled(false);
             closeActiveChild();
         }},
        {QStringLiteral("mnuExit"), [] { QCoreApplication::exit(0); }},
        {QStringLiteral("mnuEst"), open("frmMenu.mnuEditEst_Click")},
        {QStringLiteral("mnuProduct"), open("frmMenu.mnuEditProd_Click")},
        {QStringLiteral("mnuPriceInput"), open("frmMenu.mnuPrice_Click")},
        {QStringLiteral("mnuItemWeight"), open("modItemWeight.gItemWeightTable")},
        {QStringLiteral("mnuRemImputed"), open("frmRemImputed")},
        {QStringLiteral("mnuVarietyList"), open("modItemWeight.SelectVariety")},
        {QStringLiteral("mnuDataCheck"), open("modZORVMain.CheckData")},
        {QStringLiteral("MnuchkData"), open("modZORVMain.LoadDiveIndicator")},
        {QStringLiteral("cmdOutliers"), open("frmCompile1.cmdOK_Click")},
        {QStringLiteral("mnuPriceComparison"), open("ZOREngine.CrossOutletPriceCheck")},
        {QStringLiteral("mnuAvgPrice"), open("modItemWeight.LoadAvgPrice")},
        {QStringLiteral("mnuAct"),
         [] {
             UserPrompts::inform(
                 ZOREngine().ActivateProd()
                     ? QStringLiteral("All the products and varieties have been activated!")
                     : QStringLiteral("There are some problems with the database, please try again later."));
         }},
        {QStringLiteral("mnuBlankWorksheet"), open("frmMain")},
        {QStringLiteral("mnuIMEX"), open("frmEstSel.optListall")},
        {QStringLiteral("mnuWeightUpload"), open("modItemWeight.ShowItemWeightTemplate")},
        {QStringLiteral("mnuInOut"), open("frmInOut")},
        {QStringLiteral("mnuCodingSystem"), open("frmSelectProd")},
        {QStringLiteral("mnuDistItemWt"), open("modItemWeight.RedistributeItemWeights")},
        {QStringLiteral("mnuImputeWeights"),
         [] {
             if (!AppCommands::has(QStringLiteral("modZORVMain.ImputeAllEstWeights")))
                 return AppCommands::run(QStringLiteral("modZORVMain.ImputeAllEstWeights"));
             AppCommands::run(QStringLiteral("modZORVMain.ImputeAllEstWeights"));
             AppCommands::run(QStringLiteral("modZORVMain.ImputeAllProdWeights"));
         }},
        {QStringLiteral("mnuReviewItemW"), open("modItemWeight.ShowWeightDistribution")},
        {QStringLiteral("mnuResetWeight"), open("modItemWeight.LoadAreaWeightDistribution")},
        {QStringLiteral("mnuDBTransition"), open("frmDBTransition")},
        {QStringLiteral("mnuUpdate"), open("frmUpdate")},
        {QStringLiteral("mnuDiag"), open("modUtil.DiagnoseRepairAndCompact")},
        {QStringLiteral("mnuPreview"), [] { compileIfDataAvailable(QStringLiteral("frmCompile1.cmdOK_Click")); }},
        {QStringLiteral("mnuImputation"), [] { compileIfDataAvailable(); }},
        {QStringLiteral("mnuTSR"),
         [] {
             if (AppCommands::check(QStringLiteral("modUtil.IsTimeSeriesReportReady")))
                 AppCommands::run(QStringLiteral("frmFRpt"));
         }},
        {QStringLiteral("mnuConfig"), open("modZORVMain.ShowConfig")},
        {QStringLiteral("mnuSystemReset"), [this] { mnuSystemReset_Click(); }},
        {QStringLiteral("mnuOptionsToolbar"),
         [this] {
             const bool show = !tbMain_->isVisible();
             tbMain_->setVisible(show);
             menuItem(QStringLiteral("mnuOptionsToolbar"))->setChecked(show);
         }},
        {QStringLiteral("mnuWindowCascade"), [this] { mdi_->cascadeSubWindows(); }},
        {QStringLiteral("mnuWindowTile"), [this] { mdi_->tileSubWindows(); }},
        {QStringLiteral("mnuWindowArrange"), [this] { arrangeIcons(); }},
        {QStringLiteral("mnuHelp"), [] { modHTMLHelp::ShowHelpContents(1); }},
        {QStringLiteral("mnuHow"), none},
        {QStringLiteral("mnuAbout"), [this] { frmAbout::showAbout(this); }},
    };
    const auto it = handlers.constFind(control);
    if (it == handlers.constEnd())
        return;
    try {
        (*it)();
    } catch (const AppError& e) {
        // What a command leaves unhandled is reported under its own name; the archive
        // ignores its errors.
        if (control != QLatin1String("mnuDBTransition"))
            modErrHandler::ShowAppError(e.number(), control + QStringLiteral(", MDIppi"), e.description());
    } catch (const std::exception& e) {
        if (control != QLatin1String("mnuDBTransition"))
            modErrHandler::ShowAppError(ErrorNumber::General, control + QStringLiteral(", MDIppi"),
                                        QString::fromLocal8Bit(e.what()));
    }
}

void MDIppi::arrangeIcons() {
    int x = 0;
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        if (!sub->isMinimized())
            continue;
        sub->move(x, mdi_->viewport()->height() - sub->height());
        x += sub->width();
    }
}

void MDIppi::tbMain_ButtonClick(const QString& key) {
    const QString active = activeChildName();
    try {
        if (key == QLatin1String("New"))
            AppCommands::run(QStringLiteral("ZOREngine.AddEstNew"));
        else if (key == QLatin1String("Open") || key == QLatin1String("Edit"))
            AppCommands::run(QStringLiteral("frmEstEdit"));
        else if (key == QLatin1String("Save"))
            AppCommands::run(QStringLiteral("modUtil.SaveActiveForm"), active);
        else if (key == QLatin1String("Cut") || key == QLatin1String("Copy") || key == QLatin1String("Paste") ||
                 key == QLatin1String("Undo"))
            AppCommands::run(QStringLiteral("modUtil.DoEditCommand"), key);
        else if (key == QLatin1String("Delete"))
            AppCommands::run(QStringLiteral("modUtil.DeleteOnActiveForm"), active);
        else if (key == QLatin1String("Refresh"))
            AppCommands::run(QStringLiteral("modUtil.RefreshActiveForm"), active);
        else if (key == QLatin1String("AddProd"))
            AppCommands::run(QStringLiteral("frmProd.cmdAddProd_Click"));
        else if (key == QLatin1String("AddTrans"))
            AppCommands::run(QStringLiteral("frmProd.cmdAddTrans_Click"));
        else if (key == QLatin1String("PriceInput"))
            AppCommands::run(QStringLiteral("frmProd.cmdPriceInput_Click"));
        else if (key == QLatin1String("Close"))
            closeActiveChild();
        else if (key == QLatin1String("Excel_Update"))
            AppCommands::run(QStringLiteral("frmEstSel.optListall"));
        else if (key == QLatin1String("Report") || key == QLatin1String("Compile"))
            compileIfDataAvailable();
        else if (key == QLatin1String("In_Out"))
            AppCommands::run(QStringLiteral("frmInOut"));
        else if (key == QLatin1String("Configure"))
            AppCommands::run(QStringLiteral("modZORVMain.ShowConfig"));
        else if (key == QLatin1String("Help"))
            mnuGuide_Click();
    } catch (...) {
        // The toolbar ignores what its commands leave unhandled.
    }
}

void MDIppi::tbMain_ButtonMenuClick(const QString& text) {
    try {
        if (text == QLatin1String("Edit Product"))
            AppCommands::run(QStringLiteral("frmMenu.mnuEditProd_Click"));
        else if (text == QLatin1String("Edit Establishment"))
            AppCommands::run(QStringLiteral("frmMenu.mnuEditEst_Click"));
        else if (text == QLatin1String("Edit Price"))
            AppCommands::run(QStringLiteral("frmMenu.mnuPrice_Click"));
    } catch (...) {
    }
}

void MDIppi::mnuGuide_Click() { modHTMLHelp::ShowHelpPage(1); }

void MDIppi::mnuSystemReset_Click() {
    const QMessageBox::StandardButton answer = UserPrompts::show(
        {QMessageBox::NoIcon,
         {},
         QStringLiteral("Are you sure that you want to reset VOR ederiv working space?\n All the previous "
                        "setting will be deleted! \nDo you want to continue?"),
         QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No});
    if (answer != QMessageBox::Yes)
        return;
    SettingsStore& store = SettingsStore::current();
    for (const char* key :
         {"DefaultExcelLoc", "DefaultAccessLoc", "DefaultPPIDB", "DefaultProdClassification", "DefaultImpute",
          "DefaultCompile", "CountryName", "DefaultBaseDate", "DefaultCurrDate", "ProductClassification"})
        store.write(QString::fromUtf8(key), QString());
    UserPrompts::inform(QStringLiteral("VOR Ederiv has been restored to default setting"));
}
