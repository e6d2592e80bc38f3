// The time-series report on paper, in a workbook and as an HTML page.
#include "platform/core/app_error.h"
#include "platform/core/identity.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/grid_document.h"
#include "platform/ui/grid_print_document.h"
#include "platform/ui/grid_print_preview.h"
#include "shell/temp_files.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "ui/compile/report_grid.h"
#include "ui/compile/time_series_grid.h"
#include "ui/compile/time_series_report_window.h"
#include "ui/shared/excel_export.h"
#include "ui/shared/operation_progress.h"
#include "ui/shared/report_print.h"
#include "ui/shared/stopped_report.h"

#include <QDateTime>
#include <QGroupBox>
#include <QLayout>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Used by both exports, which refuse alike while shown_ is empty.
const QString NoReport = QStringLiteral("There is no time series report to export. Please preview a report first.");

// Index leaves the switch and takes the final return, which also gives the function a result for a
// value outside the enumeration.
QString ContentsLine(SeriesContents contents) {
    switch (contents) {
    case SeriesContents::ShortTermRelative: return QStringLiteral("Report Index: Short Term Price Relative (STPR)");
    case SeriesContents::UpdatedWeight: return QStringLiteral("Report Index: Updated Weights (U-Weight)");
    case SeriesContents::Index: break;
    }
    return QStringLiteral("Report Index: Long Term Price Relative (LTPR)");
}

}  // namespace

QString TimeSeriesReportWindow::pdfFile() { return TempFiles::PrintFilePath(QStringLiteral("TimeSeriesReport.pdf")); }
QString TimeSeriesReportWindow::htmlFile() { return TempFiles::PageFilePath(QStringLiteral("TimeSeriesReport.html")); }

// Each of the six lines ends in CR LF, the last one too. The user and the time are those of the
// call, so the report time tells when Print was pressed, not when the grid was filled.
QString TimeSeriesReportWindow::printHeading() const {
    // The paper names the choices of the report in the grid, not choices made since.
    const TimeSeriesChoices c = shown_ ? *shown_ : buttonChoices();
    const QString eol = QStringLiteral("\r\n");
    return QStringLiteral("VAD Index Time Series Report") + eol + ContentsLine(c.contents) + eol +
           QStringLiteral("Compilation Method: ") + MethodName(c.method) + QStringLiteral(". ") + eol +
           QStringLiteral("Imputation Formula: ") + FormulaName(c.formula) + QStringLiteral(".") + eol +
           QStringLiteral("Reported by: ") + GetNetworkUserName() + eol + QStringLiteral("Report Time: ") +
           QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat) + eol;
}

// Acts by state: without a page preview it lays out the grid and shows the pages; with one showing
// it asks for a printer and prints those same pages. Members and grid are switched over only after
// the layout has succeeded.
void TimeSeriesReportWindow::cmdPrint_Click() {
    if (isBusy())
        return;
    if (previewShowing()) {
        // The dialog works on printer_ itself, so what the user selects there is what
        // printDocument() prints with.
        QPrintDialog dialog(printer_.get(), this);
        if (dialog.exec() == QDialog::Accepted)
            printDocument();
        return;
    }
    // The printer's file is named first: a temporary folder that cannot be used leaves
    // the grid as it was.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    try {
        // The printer is still a local here, so a failure drops it and leaves printer_ untouched.
        SetUpReportPrinter(*printer, pdfFile());
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdPrint_Click"));
        return;
    }
    const BusyScope busy(*this);
    heading_ = printHeading();
    // A national report has thousands of pages: laid out with the event loop turning,
    // under a progress window whose close stops it, the grid then as it was.
    auto document = std::make_unique<GridPrintDocument>(*grid_, heading_, TimeSeriesLabelColumns(*grid_));
    {
        // The inner block ends the progress window before the preview is built.
        OperationProgress progress(context().hostOrSilent(), QStringLiteral("Print Preview"),
                                   QStringLiteral("Laying out the report on pages, please wait..."));
        // Passed by reference so that layOut() drives this very progress object, not a copy. False
        // means stopped: the local printer and document are dropped and the grid stays in view.
        if (!document->layOut(printer->pageLayout(), std::ref(progress))) {
            ShowReportStopped(context().hostOrSilent(), QStringLiteral("The print preview"), {});
            return;
        }
    }
    // From here nothing returns early, so the printer and the pages laid out for it are replaced
    // together.
    printer_ = std::move(printer);
    document_ = std::move(document);
    grid_->setColumnShares(TimeSeriesPrintShares(grid_->cols()));
    grid_->hide();
    // The frame owns the widget, but hidePrintPreview() deletes it sooner, when the grid is to
    // come back.
    printPreview_ = new GridPrintPreview(reportFrame_);
    printPreview_->setObjectName(QStringLiteral("vp"));
    reportFrame_->layout()->addWidget(printPreview_);
    // Hands over a bare pointer; document_ keeps ownership and must outlive the preview's use of
    // it.
    printPreview_->setDocument(document_.get());
    printPreview_->setZoomFactor(1.0);
    printPreview_->show();
}

void TimeSeriesReportWindow::printDocument() {
    // Both are needed: the pages to print and the printer they go to.
    if (!document_ || !printer_)
        return;
    const BusyScope busy(*this);
    // An empty result means no failure; otherwise it holds the text to report, under the name of
    // the click that led here.
    if (const std::optional<QString> failed =
            PrintReportPages(context().hostOrSilent(), *document_, *printer_, *printPreview_))
        reportError(ErrorNumber::FileAccess, QStringLiteral("cmdPrint_Click"), *failed);
}

void TimeSeriesReportWindow::cmdExport_Click() {
    if (toExcel_->isChecked())
        exportWorkbook();
    else
        exportPage();
}

void TimeSeriesReportWindow::exportWorkbook() {
    // The picture offers only the workbook of this export.
    workbook_.clear();
    // Hidden before the test for a report, so a refused or failed export does not leave an older
    // workbook on offer.
    openWorkbook_->hide();
    if (!shown_) {
        UserPrompts::inform(NoReport);
        return;
    }
    try {
        WaitCursor wait;
        const BusyScope busy(*this);  // the window stays while the workbook is written
        // The rows and headings come from the grid, not from a new query, so the workbook holds
        // what the user sees.
        workbook_ = ExportArrayToExcel(context().hostOrSilent(), GridWorkbookRows(*grid_),
                                       QStringLiteral("VAD Time Series Report"), GridWorkbookHeadings(*grid_));
        if (workbook_.isEmpty())
            return;  // stopped by the user: nothing was written
        // Reached only with a written workbook; a stopped or failed export leaves the shared name
        // as it was.
        gExcelFile() = workbook_;
        openWorkbook_->show();
    } catch (const AppError& e) {
        // An exception skips the assignment, so workbook_ is still empty and its button hidden.
        reportError(e, QStringLiteral("cmdExport_Click"));
    }
}

void TimeSeriesReportWindow::exportPage() {
    if (!shown_) {
        UserPrompts::inform(NoReport);
        return;
    }
    // The path function is handed over uncalled, so the file's place is not worked out before the
    // helper runs.
    openGridAsHtmlPage(*grid_, &htmlFile, QStringLiteral("cmdExport_Click"));
}

// Opens this window's own last workbook, not the shared name, which another export may have
// changed.
void TimeSeriesReportWindow::imgExcel_Click() { openExcelFile(QStringLiteral("imgExcel_Click"), workbook_); }
