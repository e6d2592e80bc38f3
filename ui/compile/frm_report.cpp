/*
 * Shows the result of one compilation and lets the user filter, print, export or save it.
 * gReport() must run first: it stores the full result in report_ and fills the headings, the level
 * list and the grid. shown_ holds the rows now in the grid, so the exports follow the chosen
 * level, while saving to the database uses report_ and the months and codes kept beside it. The
 * print preview takes the grid's place in the same frame, and Print and Cancel act differently
 * while it is visible.
 */
#include "ui/compile/frm_report.h"

#include "app/config_wait_cursor.h"
#include "app/err_handler.h"
#include "app/mod_util.h"
#include "app/user_prompts.h"
#include "engine/zor_engine.h"
#include "platform/core/app_error.h"
#include "platform/core/identity.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/grid_document.h"
#include "ui/compile/frm_compile1.h"
#include "ui/compile/report_grid.h"
#include "ui/shared/excel_export.h"
#include "ui/shared/html_export.h"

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
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QLabel* AddLabelRow(QGridLayout* layout, int row, const QString& caption, const QString& name, QWidget* parent) {
    layout->addWidget(new QLabel(caption, parent), row, 0);
    auto* value = new QLabel(parent);
    value->setObjectName(name);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(value, row, 1);
    return value;
}

}  // namespace

// Creates an empty report window; headings and rows arrive with gReport(). The context is kept by
// reference and must outlive the window, which deletes itself when closed.
frmReport::frmReport(const EngineContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral("VAD Index Report"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* left = new QGroupBox(this);
    auto* leftLayout = new QGridLayout(left);
    AddLabelRow(leftLayout, 0, QStringLiteral("STPRs Period:"), QStringLiteral("lblSTPR"), left);
    AddLabelRow(leftLayout, 1, QStringLiteral("LTPRs Period:"), QStringLiteral("lblLTPR"), left);
    AddLabelRow(leftLayout, 2, QStringLiteral("Formula/Method:"), QStringLiteral("lblFormula"), left);
    AddLabelRow(leftLayout, 3, QStringLiteral("Report Run at:"), QStringLiteral("lblTimeStamp"), left);

    auto* middle = new QGroupBox(this);
    auto* middleLayout = new QGridLayout(middle);
    AddLabelRow(middleLayout, 0, QStringLiteral("User ID:"), QStringLiteral("lblUserID"), middle);
    AddLabelRow(middleLayout, 1, QStringLiteral("Computer Name:"), QStringLiteral("lblComputerName"), middle);
    auto* levelFrame = new QGroupBox(QStringLiteral("Show Report at:"), middle);
    level_ = new QComboBox(levelFrame);
    level_->setObjectName(QStringLiteral("cmbLevel"));
    (new QHBoxLayout(levelFrame))->addWidget(level_);
    middleLayout->addWidget(levelFrame, 2, 0, 1, 2);

    auto* right = new QGroupBox(this);
    auto* rightLayout = new QVBoxLayout(right);
    const std::pair<const char*, const char*> buttons[] = {{"cmdPrint", "Print"},
                                                           {"cmdExcel", "Export to Excel"},
                                                           {"cmdSaveHTML", "Save to HTML"},
                                                           {"cmdSave", "Save to DB"},
                                                           {"cmdCancel", "Cancel"}};
    for (const auto& [name, caption] : buttons) {
        auto* b = new QPushButton(QString::fromLatin1(caption), right);
        b->setObjectName(QString::fromLatin1(name));
        rightLayout->addWidget(b);
    }
    openXls_ = new QLabel(right);
    openXls_->setObjectName(QStringLiteral("lblOpenXLS"));
    openXls_->setCursor(Qt::PointingHandCursor);
    openXls_->hide();
    rightLayout->addWidget(openXls_);

    gridFrame_ = new QGroupBox(this);
    gridFrame_->setObjectName(QStringLiteral("Frame2"));
    grid_ = new FlexGrid(gridFrame_);
    grid_->setObjectName(QStringLiteral("fgR"));
    auto* gridLayout = new QVBoxLayout(gridFrame_);
    gridLayout->addWidget(grid_);

    auto* top = new QHBoxLayout;
    top->addWidget(left, 39);
    top->addWidget(middle, 39);
    top->addWidget(right, 19);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(gridFrame_, 1);
    resize(707, 490);  // 10605 x 7350 twips

    // activated is sent only when the user picks an entry, not when code sets the index. gReport()
    // can therefore fill and preset the list without starting cmbLevel_Click().
    connect(level_, &QComboBox::activated, this, [this] { cmbLevel_Click(); });
    connect(button(QStringLiteral("cmdPrint")), &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(button(QStringLiteral("cmdExcel")), &QPushButton::clicked, this, [this] { cmdExcel_Click(); });
    connect(button(QStringLiteral("cmdSaveHTML")), &QPushButton::clicked, this, [this] { cmdSaveHTML_Click(); });
    connect(button(QStringLiteral("cmdSave")), &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(button(QStringLiteral("cmdCancel")), &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(openXls_, &QLabel::linkActivated, this, [this] { lblOpenXLS_Click(); });
}

frmReport::~frmReport() = default;

QLabel* frmReport::label(const QString& name) const { return findChild<QLabel*>(name); }
QPushButton* frmReport::button(const QString& name) const { return findChild<QPushButton*>(name); }

// Takes the months and codes of the run that made the report. They are kept apart from the labels
// because cmdSave_Click() needs the raw values; the two codes are stored as text and turned back
// into numbers there.
void frmReport::gReport(const ReportTable& report, const QString& bMonth, const QString& pMonth, const QString& cMonth,
                        int compileMethod, int imputeFormula) {
    label(QStringLiteral("lblLTPR"))->setText(bMonth + QStringLiteral("  --  ") + cMonth);
    label(QStringLiteral("lblFormula"))
        ->setText(FormulaName(imputeFormula) + QStringLiteral("  --  ") + MethodName(compileMethod));
    label(QStringLiteral("lblSTPR"))->setText(pMonth + QStringLiteral("  --  ") + cMonth);
    label(QStringLiteral("lblTimeStamp"))
        ->setText(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    label(QStringLiteral("lblUserID"))->setText(GetNetworkUserName());
    label(QStringLiteral("lblComputerName"))->setText(CurrentMachineName());
    gbMonth = bMonth;
    gpMonth = pMonth;
    gcMonth = cMonth;
    gCompilationMethod = QString::number(compileMethod);
    gImputeFormula = QString::number(imputeFormula);
    report_ = report;
    level_->clear();
    // Offers levels 0 to 8 and preselects the last, whose index equals its number. The grid is
    // then loaded explicitly with the whole report, since setting the index sends no activated
    // signal.
    for (int l = 0; l <= 8; ++l)
        level_->addItem(QString::number(l));
    level_->setCurrentIndex(8);
    loadGrid(report_);
}

// Replaces the displayed rows and leaves the print preview if it is open, so picking a level
// during a preview brings the grid back. The title counts the displayed rows, not those of the
// full report.
void frmReport::loadGrid(const ReportTable& rows) {
    shown_ = rows;
    FillReportGrid(*grid_, shown_);
    if (preview_)
        preview_->hide();
    grid_->show();
    gridFrame_->setTitle(QStringLiteral("Total ") + QString::number(shown_.size()) + QStringLiteral(" records. "));
}

// Filters from report_ and not from shown_, so going from level 2 to level 6 restores rows that
// the earlier filter had removed.
void frmReport::cmbLevel_Click() { loadGrid(FilterReportByLevel(report_, level_->currentText().toInt())); }

bool frmReport::previewShowing() const { return preview_ && preview_->isVisible(); }

// The file name is joined on without a separator, so the folder text must already end with one.
// The names are fixed, so each report window writes to the same two files.
QString frmReport::pdfFile() { return modUtil::TempFolder() + QStringLiteral("VAD Index Report.pdf"); }
QString frmReport::htmlFile() { return modUtil::TempFolder() + QStringLiteral("test.html"); }

// Periods and formula come from the labels, so gReport() must have filled them. The time is taken
// anew and may be later than the one in the window, which marks when the report was loaded.
QString frmReport::printHeading() const {
    const QString eol = QStringLiteral("\r\n");
    return QStringLiteral("VAD Index Compilation Report") + eol + QStringLiteral("STPR Period: ") +
           label(QStringLiteral("lblSTPR"))->text() + eol + QStringLiteral("LTPR Period: ") +
           label(QStringLiteral("lblLTPR"))->text() + eol + QStringLiteral("Formula/Method: ") +
           label(QStringLiteral("lblFormula"))->text() + eol + QStringLiteral("Reported by: ") + GetNetworkUserName() +
           eol + QStringLiteral("Report Time: ") +
           QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat) + eol;
}

// Works in two steps: the first click swaps the grid for a preview, and a click while the preview
// is visible opens the print dialog and prints if it is accepted. The heading is rebuilt each time
// the preview is opened.
void frmReport::cmdPrint_Click() {
    if (previewShowing()) {
        QPrintDialog dialog(printer_.get(), this);
        if (dialog.exec() == QDialog::Accepted)
            printDocument();
        return;
    }
    try {
        heading_ = printHeading();
        grid_->setColumnShares(ReportPrintShares());
        grid_->hide();
        // Printer and preview are created once and reused. The preview keeps a plain pointer to
        // the printer, so printer_ must not be replaced while preview_ exists. The folder is
        // created first because the printer is set up with a file in it.
        if (!preview_) {
            QDir().mkpath(modUtil::TempFolder());
            printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
            SetUpReportPrinter(*printer_, pdfFile());
            preview_ = new QPrintPreviewWidget(printer_.get(), gridFrame_);
            preview_->setObjectName(QStringLiteral("vp"));
            gridFrame_->layout()->addWidget(preview_);
            // The handler reads heading_ and the grid when it paints, not when it is connected. A
            // preview reopened after a level change thus shows the new rows once updatePreview()
            // asks for a repaint.
            connect(preview_, &QPrintPreviewWidget::paintRequested, this,
                    [this](QPrinter* printer) { RenderGridDocument(*printer, heading_, *grid_); });
        }
        preview_->show();
        preview_->updatePreview();
        preview_->setZoomFactor(1.0);
    } catch (const AppError& e) {
        modErrHandler::ShowAppError(e.number(), QStringLiteral("cmdPrint, frmReport"), e.description());
    }
}

void frmReport::printDocument() {
    if (preview_)
        preview_->print();
}

// Exports shown_, so a workbook made at level 3 holds only the rows filtered for that level. The
// link gets its text here, after the export has succeeded, and stays hidden until then.
void frmReport::cmdExcel_Click() {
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
        gExcelFile() = ExportArrayToExcel(ReportWorkbookRows(shown_), QStringLiteral("VAD index"), headers);
        openXls_->setText(QStringLiteral("<a href=\"open\">Open Excel File</a>"));
        openXls_->show();
    } catch (const AppError& e) {
        // No link to an older workbook for an export that failed.
        openXls_->hide();
        modErrHandler::ShowAppError(e.number(), QStringLiteral("cmdExcel, frmReport"), e.description());
    }
}

void frmReport::lblOpenXLS_Click() {
    if (gExcelFile().isEmpty())
        return;
    if (!UserPrompts::openWithDesktop(QUrl::fromLocalFile(gExcelFile())))
        modErrHandler::ShowAppError(ErrorNumber::General, QStringLiteral("lblOpenXLS, frmReport"),
                                    QStringLiteral("The workbook ") + gExcelFile() +
                                        QStringLiteral(" cannot be opened with the desktop's program."));
}

// Writes the grid as it stands, including the level filter, and opens the page only after the
// export has returned without an error.
void frmReport::cmdSaveHTML_Click() {
    try {
        WaitCursor wait;
        QDir().mkpath(modUtil::TempFolder());
        ExportGridToHtml(*grid_, htmlFile());
    } catch (const AppError& e) {
        // The page was not written: no older page is opened in its place.
        modErrHandler::ShowAppError(e.number(), QStringLiteral("cmdSaveHTML, frmReport"), e.description());
        return;
    }
    UserPrompts::openWithDesktop(QUrl::fromLocalFile(htmlFile()));
}

bool frmReport::twoStepTicked() const { return frmCompile1::twoStepImputation(); }

// Saves the full report whatever level is displayed. With two-step imputation on, prices are saved
// without asking. Otherwise Yes saves them, No saves the report with withPrices false, and Cancel
// leaves before anything is locked or written.
void frmReport::cmdSave_Click() {
    bool withPrices = true;
    if (!twoStepTicked()) {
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
    // Set only after the question is answered, so a cancelled save leaves the buttons as they
    // were. Every AppError path below still reaches setBusy(false).
    setBusy(true);
    try {
        WaitCursor wait;
        ZOREngine engine(context_);
        engine.SaveReport(report_, gbMonth, gpMonth, gcMonth, gCompilationMethod.toInt(), gImputeFormula.toInt(),
                          report_.flags, withPrices);
        gridFrame_->setTitle(QStringLiteral("Report statistics has been saved to database."));
    } catch (const AppError& e) {
        modErrHandler::ShowAppError(e.number(), QStringLiteral("cmdSave, frmReport"), e.description());
    }
    setBusy(false);
}

// Goes back one step at a time: with the preview visible it returns to the grid, and only the next
// click closes the window.
void frmReport::cmdCancel_Click() {
    if (previewShowing()) {
        preview_->hide();
        grid_->show();
        return;
    }
    closeWindow();
}

void frmReport::closeWindow() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

// Disables every button, Cancel included, and the level list, so that rows cannot be refiltered or
// a second save started while events are handled. closeEvent() checks busy_ for closes that come
// from outside these buttons.
void frmReport::setBusy(bool busy) {
    busy_ = busy;
    for (QPushButton* b : findChildren<QPushButton*>())
        b->setEnabled(!busy);
    level_->setEnabled(!busy);
}

void frmReport::closeEvent(QCloseEvent* event) {
    // A save in progress yields to the event loop: the window stays until it ends.
    if (busy_)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

// The shares are applied again at each new size, after the base class has handled the event.
void frmReport::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    grid_->setColumnShares(ReportScreenShares());
}
