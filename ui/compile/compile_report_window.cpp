/*
 * Shows a compiled index report in a grid and prints, exports or saves it. gReport takes the
 * report and its periods, and loadGrid fills the grid, again after each choice of level.
 * cmdPrint_Click has two stages: the first press swaps the grid for a preview, the next prints it;
 * cmdCancel_Click goes back from the preview to the grid before it closes the window. The long
 * commands hold a BusyScope, and busyChanged locks the buttons and the level box so that the rows
 * in use stay put. An export follows the rows on show, while a save takes the whole report.
 */
#include "ui/compile/compile_report_window.h"

#include "engine/compile/report_store.h"
#include "engine/store/engine_host.h"
#include "engine/store/engine_part.h"
#include "platform/core/app_error.h"
#include "platform/core/free_memory.h"
#include "platform/core/identity.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/grid_document.h"
#include "platform/ui/grid_print_preview.h"
#include "shell/error_reporter.h"
#include "shell/setting_keys.h"
#include "shell/setting_values.h"
#include "shell/temp_files.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "ui/compile/report_grid.h"
#include "ui/shared/excel_export.h"
#include "ui/shared/grid_menu.h"
#include "ui/shared/operation_progress.h"
#include "ui/shared/report_print.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Returns the value label, not the caption; gReport fills it later. The object name goes to the
// value label, whose text the user can select and copy.
QLabel* addLabelRow(QGridLayout* layout, int row, const QString& caption, const char* name, QWidget* parent) {
    layout->addWidget(new QLabel(caption, parent), row, 0);
    auto* value = new QLabel(parent);
    value->setObjectName(QString::fromLatin1(name));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(value, row, 1);
    return value;
}

}  // namespace

CompileReportWindow::CompileReportWindow(EngineContext& context, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmReport"), parent) {
    setWindowTitle(QStringLiteral("VAD Index Report"));
    // Closing destroys the window with its report and preview, so a pointer to it must not be kept
    // past that.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* left = new QGroupBox(this);
    auto* leftLayout = new QGridLayout(left);
    shortTermPeriod_ = addLabelRow(leftLayout, 0, QStringLiteral("STPRs Period:"), "lblSTPR", left);
    longTermPeriod_ = addLabelRow(leftLayout, 1, QStringLiteral("LTPRs Period:"), "lblLTPR", left);
    formulaMethod_ = addLabelRow(leftLayout, 2, QStringLiteral("Formula/Method:"), "lblFormula", left);
    runAt_ = addLabelRow(leftLayout, 3, QStringLiteral("Report Run at:"), "lblTimeStamp", left);

    auto* middle = new QGroupBox(this);
    auto* middleLayout = new QGridLayout(middle);
    userId_ = addLabelRow(middleLayout, 0, QStringLiteral("User ID:"), "lblUserID", middle);
    computerName_ = addLabelRow(middleLayout, 1, QStringLiteral("Computer Name:"), "lblComputerName", middle);
    auto* levelFrame = new QGroupBox(QStringLiteral("Show Report at:"), middle);
    level_ = new QComboBox(levelFrame);
    level_->setObjectName(QStringLiteral("cmbLevel"));
    (new QHBoxLayout(levelFrame))->addWidget(level_);
    middleLayout->addWidget(levelFrame, 2, 0, 1, 2);

    auto* right = new QGroupBox(this);
    auto* rightLayout = new QVBoxLayout(right);
    // Each entry holds the object name, the caption and the handler; a command added here also
    // gets its connection and a place in commands_, which busyChanged disables.
    const std::tuple<const char*, const char*, void (CompileReportWindow::*)()> buttons[] = {
        {"cmdPrint", "Print", &CompileReportWindow::cmdPrint_Click},
        {"cmdExcel", "Export to Excel", &CompileReportWindow::cmdExcel_Click},
        {"cmdSaveHTML", "Save to HTML", &CompileReportWindow::cmdSaveHTML_Click},
        {"cmdSave", "Save to DB", &CompileReportWindow::cmdSave_Click},
        {"cmdCancel", "Cancel", &CompileReportWindow::cmdCancel_Click}};
    for (const auto& [name, caption, command] : buttons) {
        auto* b = new QPushButton(QString::fromLatin1(caption), right);
        b->setObjectName(QString::fromLatin1(name));
        rightLayout->addWidget(b);
        // The init-capture makes an ordinary variable for the lambda, since a structured binding
        // cannot be captured directly before C++20.
        connect(b, &QPushButton::clicked, this, [this, command = command] { (this->*command)(); });
        commands_ << b;
    }
    openExcel_ = makeOpenExcelLink(right, QStringLiteral("Open Excel File"), QStringLiteral("lblOpenXLS"));
    rightLayout->addWidget(openExcel_);

    gridFrame_ = new QGroupBox(this);
    gridFrame_->setObjectName(QStringLiteral("Frame2"));
    grid_ = new FlexGrid(gridFrame_);
    grid_->setObjectName(QStringLiteral("fgR"));
    GridMenu::attach(context, *this, *grid_);
    auto* gridLayout = new QVBoxLayout(gridFrame_);
    gridLayout->addWidget(grid_);

    auto* top = new QHBoxLayout;
    // Stretch factors: of 97 parts the two text boxes get 39 each, about 40%, and the buttons 19,
    // about 20%.
    top->addWidget(left, 39);
    top->addWidget(middle, 39);
    top->addWidget(right, 19);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(gridFrame_, 1);

    // activated comes only from the user's choice, so setCurrentIndex in gReport does not load the
    // grid a second time.
    connect(level_, &QComboBox::activated, this, [this] { cmbLevel_Click(); });
}

// Defined here, where QPrinter and GridPrintDocument are complete types, which a unique_ptr needs
// in order to delete what it owns.
CompileReportWindow::~CompileReportWindow() = default;

void CompileReportWindow::gReport(ReportTable report, const CompileRequest& request) {
    gReport(std::move(report), request.baseMonth, request.prevMonth, request.currMonth, request.methodCode(),
            request.formula);
    // The other overload sets twoStep_ from the setting, so the request's own value must be stored
    // after that call.
    twoStep_ = request.twoStep;
}

void CompileReportWindow::gReport(ReportTable report, const QString& bMonth, const QString& pMonth,
                                  const QString& cMonth, int compileMethod, int imputeFormula) {
    twoStep_ = SettingIsOne(SettingKey::TwoStepImputation);
    longTermPeriod_->setText(bMonth + QStringLiteral("  --  ") + cMonth);
    formulaMethod_->setText(FormulaName(imputeFormula) + QStringLiteral("  --  ") + MethodName(compileMethod));
    shortTermPeriod_->setText(pMonth + QStringLiteral("  --  ") + cMonth);
    runAt_->setText(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    userId_->setText(GetNetworkUserName());
    computerName_->setText(CurrentMachineName());
    // These five are kept for a later save, which turns the last two back from text: method 2 is
    // held as "2" and read as 2.
    gbMonth = bMonth;
    gpMonth = pMonth;
    gcMonth = cMonth;
    gCompilationMethod = QString::number(compileMethod);
    gImputeFormula = QString::number(imputeFormula);
    report_ = std::move(report);
    level_->clear();
    // Item text and index are the same number, 0 to 8, so index 8 selects level 8.
    for (int l = 0; l <= 8; ++l)
        level_->addItem(QString::number(l));
    level_->setCurrentIndex(8);
    loadGrid(std::nullopt);
}

void CompileReportWindow::loadGrid(std::optional<ReportTable> filtered) {
    // The preview was laid out from the old rows, so it goes first; closing it does not bring the
    // grid back, which show() below does.
    closePreview();
    filtered_ = std::move(filtered);
    {
        const BusyScope busy(*this);  // nothing changes the rows while a national report loads
        FillReportGrid(*grid_, shownRows());
    }
    grid_->show();
    gridFrame_->setTitle(QStringLiteral("Total ") + QString::number(shownRows().size()) + QStringLiteral(" records. "));
}

// Filters the whole report_ each time, not the rows on show: a change from level 2 to 5 does not
// start from what level 2 left.
void CompileReportWindow::cmbLevel_Click() { loadGrid(FilterReportByLevel(report_, level_->currentText().toInt())); }

bool CompileReportWindow::previewShowing() const { return preview_ && preview_->isVisible(); }

QString CompileReportWindow::pdfFile() { return TempFiles::PrintFilePath(QStringLiteral("VAD Index Report.pdf")); }
QString CompileReportWindow::htmlFile() { return TempFiles::PageFilePath(QStringLiteral("test.html")); }

QString CompileReportWindow::printHeading() const {
    const QString eol = QStringLiteral("\r\n");
    // User and time are read anew, so the heading tells when the preview was made, while runAt_
    // tells when the report was handed to the window.
    return QStringLiteral("VAD Index Compilation Report") + eol + QStringLiteral("STPR Period: ") +
           shortTermPeriod_->text() + eol + QStringLiteral("LTPR Period: ") + longTermPeriod_->text() + eol +
           QStringLiteral("Formula/Method: ") + formulaMethod_->text() + eol + QStringLiteral("Reported by: ") +
           GetNetworkUserName() + eol + QStringLiteral("Report Time: ") +
           QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat) + eol;
}

void CompileReportWindow::cmdPrint_Click() {
    if (isBusy())
        return;
    // The dialog gets the printer made for the preview, so the choices made there reach
    // printDocument, which uses the same one.
    if (previewShowing()) {
        QPrintDialog dialog(printer_.get(), this);
        if (dialog.exec() == QDialog::Accepted)
            printDocument();
        return;
    }
    const BusyScope busy(*this);
    try {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        SetUpReportPrinter(*printer_, pdfFile());
        heading_ = printHeading();
        // The print widths must be set before the document is built from the grid.
        grid_->setColumnShares(ReportPrintShares());
        auto document = std::make_unique<GridPrintDocument>(*grid_, heading_, ReportLabelColumns());
        OperationProgress progress(context().hostOrSilent(), QStringLiteral("Print Preview"),
                                   QStringLiteral("Laying out the report on pages, please wait..."));
        // std::ref hands over this very progress object instead of a copy. The document stays
        // local until the layout is done, so a cancelled one leaves document_ untouched.
        if (!document->layOut(printer_->pageLayout(), std::ref(progress))) {
            grid_->setColumnShares(ReportScreenShares());  // cancelled: the grid as it was
            return;
        }
        // document_ takes ownership before the preview gets its bare pointer, so the document
        // lives on after this function returns.
        document_ = std::move(document);
        grid_->hide();
        preview_ = new GridPrintPreview(gridFrame_);
        preview_->setObjectName(QStringLiteral("vp"));
        gridFrame_->layout()->addWidget(preview_);
        preview_->setDocument(document_.get());
        preview_->setZoomFactor(1.0);
        preview_->show();
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdPrint"));
    }
}

void CompileReportWindow::printDocument() {
    // Both are set when a preview is made. preview_ is dereferenced below without a test, so call
    // this only while a preview exists.
    if (!document_ || !printer_)
        return;
    const BusyScope busy(*this);
    if (const std::optional<QString> failed =
            PrintReportPages(context().hostOrSilent(), *document_, *printer_, *preview_))
        reportError(ErrorNumber::FileAccess, QStringLiteral("cmdPrint"), *failed);
}

void CompileReportWindow::closePreview() {
    if (!preview_)
        return;
    // The preview holds a bare pointer to the document, so it is deleted first; memory is given
    // back after both are gone.
    delete preview_;
    preview_ = nullptr;
    document_.reset();
    GiveBackFreedMemory();
}

void CompileReportWindow::cmdExcel_Click() {
    // Eight headers, the first one blank; their order must match the cells that ReportWorkbookRow
    // makes.
    static const QStringList headers = {QString(),
                                        QStringLiteral("Outlet ID"),
                                        QStringLiteral("Digit"),
                                        QStringLiteral("Code"),
                                        QStringLiteral("Description"),
                                        QStringLiteral("STPR (t to t-1)"),
                                        QStringLiteral("Updated W"),
                                        QStringLiteral("VAD")};
    try {
        WaitCursor wait;
        const BusyScope busy(*this);  // the window stays while the workbook is written
        // The writer makes each row as it reaches it: the report is not copied.
        const ReportTable& report = shownRows();
        // The lambda keeps a reference to the shown rows, so they must not change during the
        // export; busyChanged turns off the level box for that.
        const TableRows rows{report.size(), [&report](int r) { return ReportWorkbookRow(report.rows[size_t(r)]); }};
        const QString path = ExportArrayToExcel(context().hostOrSilent(), rows, QStringLiteral("VAD index"), headers);
        // A stop leaves gExcelFile and the link as they were, while a failure hides the link.
        if (path.isEmpty())
            return;  // stopped by the user: nothing was written
        gExcelFile() = path;
        openExcel_->show();
    } catch (const AppError& e) {
        // No link to an older workbook for an export that failed.
        openExcel_->hide();
        reportError(e, QStringLiteral("cmdExcel"));
    }
}

void CompileReportWindow::lblOpenXLS_Click() { openExcelFile(QStringLiteral("lblOpenXLS")); }

void CompileReportWindow::cmdSaveHTML_Click() { openGridAsHtmlPage(*grid_, &htmlFile, QStringLiteral("cmdSaveHTML")); }

void CompileReportWindow::cmdSave_Click() {
    // The report goes only into the database it was compiled on.
    if (!onDatabaseItReadFrom())
        return;
    // A two-step report skips the question and saves its prices; otherwise No is the default
    // button, and Cancel ends the command with nothing saved.
    bool withPrices = true;
    if (!twoStep_) {
        const QMessageBox::StandardButton answer =
            UserPrompts::show({QMessageBox::Question, QStringLiteral("DOZ Adorarar"),
                               QStringLiteral("Do you want to save imputed prices into the database?"),
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No});
        if (answer == QMessageBox::Yes)
            withPrices = true;
        else if (answer == QMessageBox::No)
            withPrices = false;
        else
            return;
    }
    const BusyScope busy(*this);
    try {
        WaitCursor wait;
        EnginePart<ReportStore> engine(context());
        // report_ goes in whole, whatever level is on show, with the periods and codes that
        // gReport kept.
        engine.SaveReport(report_, gbMonth, gpMonth, gcMonth, gCompilationMethod.toInt(), gImputeFormula.toInt(),
                          report_.flags, withPrices);
        // This text replaces the record count until the next loadGrid writes the count again.
        gridFrame_->setTitle(QStringLiteral("Report statistics has been saved to database."));
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdSave"));
    }
}

void CompileReportWindow::cmdCancel_Click() {
    // Ignored while busy; with a preview on show the press only returns to the grid, and the next
    // one closes the window.
    if (isBusy())
        return;
    if (previewShowing()) {
        closePreview();
        grid_->show();
        return;
    }
    closeWindow();
}

void CompileReportWindow::busyChanged(bool busy) {
    // A save yields to the event loop: nothing else may start meanwhile.
    for (QPushButton* b : commands_)
        b->setEnabled(!busy);
    level_->setEnabled(!busy);
}

void CompileReportWindow::resizeEvent(QResizeEvent* event) {
    ChildWindow::resizeEvent(event);
    grid_->setColumnShares(ReportScreenShares());
}

const FlexGrid* CompileReportWindow::printedGrid() const { return grid_; }

// The same label columns that cmdPrint_Click gives its own document, so the two stay alike.
QList<int> CompileReportWindow::printedRowLabels() const { return ReportLabelColumns(); }

// The outlet's serial number stands in column 8 of an outlet's row.
NoteTarget CompileReportWindow::noteTarget(int) const { return {selectedRowText(*grid_, 8), {}, {}, {}}; }
