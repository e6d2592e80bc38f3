/*
 * Offers one window with two modes: export of a classification table to a workbook, and import of
 * a worksheet into the user-defined classification. The mode options call showMode, which sets the
 * table choice and shows or hides the file row. cmdOK_Click then reads those controls and runs
 * ClassificationWorkbooks, holding the window busy for the whole run; an import asks for its
 * worksheet through ImportSheetQuestion, and a successful export ends in showWorkbook. busyChanged
 * locks the buttons meanwhile and gives them back according to the mode.
 */
#include "ui/classification/classification_workbook_window.h"

#include "engine/queries/classification_workbooks.h"
#include "engine/store/engine_part.h"
#include "platform/core/app_error.h"
#include "shell/error_reporter.h"
#include "shell/file_dialogs.h"
#include "shell/user_prompts.h"
#include "ui/classification/import_sheet_picker.h"
#include "ui/shared/excel_export.h"
#include "ui/shared/named_widget.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

// tables_ must be declared before the five table options, because members are initialized in
// declaration order and it is passed to them as parent.
ClassificationWorkbookWindow::ClassificationWorkbookWindow(EngineContext& context, MainFrame&, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmInOut"), parent),
      export_(named(new QRadioButton(QStringLiteral("Export Database Table to Excel"), this), "optExport")),
      import_(named(new QRadioButton(QStringLiteral("Import Database Table into the Database"), this), "optImport")),
      tables_(named(new QGroupBox(this), "fraTables")),
      isic_(named(new QRadioButton(QStringLiteral("ISIC Code"), tables_), "optISIC")),
      cpa_(named(new QRadioButton(QStringLiteral("CPA"), tables_), "optCPA")),
      cpc_(named(new QRadioButton(QStringLiteral("CPC"), tables_), "optCPC")),
      variety_(named(new QRadioButton(QStringLiteral("Variety List"), tables_), "optVariety")),
      userDef_(named(new QRadioButton(QStringLiteral("User Defined"), tables_), "optUserDef")),
      fileLabel_(named(new QLabel(QStringLiteral("Excel File Location and Name:"), this), "lblFileName")),
      fileName_(named(new QLineEdit(this), "txtFileName")),
      browse_(named(new QPushButton(QStringLiteral("Browse"), this), "cmdBrowse")),
      ok_(named(new QPushButton(QStringLiteral("OK"), this), "cmdOK")),
      cancel_(named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel")) {
    setWindowTitle(QStringLiteral("Import_Export Database Table"));
    resize(570, 260);

    // The options and buttons are written bold.
    for (QWidget* w : std::initializer_list<QWidget*>{export_, import_, isic_, cpa_, cpc_, variety_, userDef_, browse_,
                                                      ok_, cancel_}) {
        QFont f = w->font();
        f.setBold(true);
        w->setFont(f);
    }
    // The group keeps the two modes exclusive of each other; the table options get the same from
    // being radio buttons under one parent, tables_.
    auto* modes = new QButtonGroup(this);
    modes->addButton(export_);
    modes->addButton(import_);

    auto* tableList = new QVBoxLayout(tables_);
    for (QRadioButton* option : {isic_, cpa_, cpc_, variety_, userDef_})
        tableList->addWidget(option);

    auto* modeList = new QVBoxLayout;
    modeList->addWidget(export_);
    modeList->addWidget(import_);
    modeList->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(modeList, 1);
    top->addWidget(tables_);

    auto* fileRow = new QGridLayout;
    fileRow->addWidget(fileLabel_, 0, 0, 1, 2);
    fileRow->addWidget(fileName_, 1, 0);
    fileRow->addWidget(browse_, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok_);
    buttons->addStretch();
    buttons->addWidget(cancel_);

    auto* frame = new QGroupBox(this);
    auto* inside = new QVBoxLayout(frame);
    // The inner layouts have no widget until they join this one; Qt then makes their widgets
    // children of frame.
    inside->addLayout(top);
    inside->addLayout(fileRow);
    inside->addStretch();
    inside->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);

    // toggled fires for the option switched off as well; the test lets one mode change call
    // showMode once.
    connect(export_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optExport_Click();
    });
    connect(import_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optImport_Click();
    });
    connect(browse_, &QPushButton::clicked, this, &ClassificationWorkbookWindow::cmdBrowse_Click);
    connect(ok_, &QPushButton::clicked, this, &ClassificationWorkbookWindow::cmdOK_Click);
    connect(cancel_, &QPushButton::clicked, this, &ClassificationWorkbookWindow::cmdCancel_Click);
}

ClassificationWorkbookWindow* ClassificationWorkbookWindow::open(EngineContext& context, MainFrame& frame) {
    return showSingle<ClassificationWorkbookWindow>(
        frame, MainFrame::Show::Normal, [&] { return new ClassificationWorkbookWindow(context, frame); },
        [](ClassificationWorkbookWindow& window) { window.Form_Load(); });
}

void ClassificationWorkbookWindow::Form_Load() {
    // setChecked signals nothing if the option is already checked, so the direct call makes sure
    // showMode runs; after a real change it runs twice with the same result.
    export_->setChecked(true);
    optExport_Click();
}

void ClassificationWorkbookWindow::optExport_Click() { showMode(false); }

void ClassificationWorkbookWindow::optImport_Click() { showMode(true); }

// Both modes keep ISIC, CPA and CPC disabled; export chooses "Variety List" again and
// hides the file row, import chooses "User Defined" and shows it.
void ClassificationWorkbookWindow::showMode(bool importing) {
    tables_->setEnabled(true);
    // Enabling the group does not enable a child that was itself disabled, so these three stay
    // off.
    for (QRadioButton* fixed : {isic_, cpa_, cpc_})
        fixed->setEnabled(false);
    userDef_->setEnabled(true);
    if (!importing)
        variety_->setEnabled(true);
    (importing ? userDef_ : variety_)->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{fileLabel_, fileName_, browse_}) {
        w->setVisible(importing);
        w->setEnabled(importing);
    }
}

void ClassificationWorkbookWindow::cmdBrowse_Click() {
    FileDialogs::Request request;
    request.start = fileName_->text();
    request.filters = {QStringLiteral("Excel workbooks (*.xlsx)"), QStringLiteral("All Files (*)")};
    // A cancelled dialog leaves the box as it was.
    const FileDialogs::Choice choice = FileDialogs::ask(this, request);
    if (!choice.cancelled())
        fileName_->setText(choice.path);
}

void ClassificationWorkbookWindow::cmdOK_Click() {
    // Events can be handled while the work runs, so a second OK is dropped here instead of
    // starting a run inside the first.
    if (isBusy())
        return;
    // Lives to the end of the function, so the worksheet question and the opening of the workbook
    // also count as busy.
    const BusyScope busy(*this);
    if (!export_->isChecked()) {
        // The import always goes into the user-defined classification.
        const QString file = fileName_->text().trimmed();
        if (file.isEmpty()) {
            UserPrompts::inform(QStringLiteral("Please input Excel file name"));
            return;
        }
        // The chooser stands over the main window, as the program's other boxes do.
        ImportSheetQuestion sheet(window());
        EnginePart<ClassificationWorkbooks>(context()).ImportClass(file, sheet);
        return;
    }
    QString written;
    try {
        // User Defined exports "UserDef"; any other choice falls to "tblCountryVCode", which
        // serves the variety list.
        written = EnginePart<ClassificationWorkbooks>(context()).ExportClass(
            userDef_->isChecked() ? QStringLiteral("UserDef") : QStringLiteral("tblCountryVCode"));
    } catch (const AppError& e) {
        ErrorReporter::ShowAppError(e.number(), e.source(), e.description());
    }
    // The path stays empty when ExportClass throws, so nothing is recorded or opened after a
    // failed export.
    if (!written.isEmpty())
        showWorkbook(written);
}

void ClassificationWorkbookWindow::showWorkbook(const QString& path) {
    // Recorded before the open is tried, so the path is kept even if the desktop does not open the
    // file.
    gExcelFile() = path;
    // The user is told the path both when the open returns false and when the handler is called;
    // the handler holds its own copy of it.
    if (!UserPrompts::openWithDesktop(QUrl::fromLocalFile(path),
                                      [path](const QString&) { UserPrompts::tellWrittenFile(path); }))
        UserPrompts::tellWrittenFile(path);
}

void ClassificationWorkbookWindow::cmdCancel_Click() { closeWindow(); }

void ClassificationWorkbookWindow::busyChanged(bool busy) {
    ok_->setEnabled(!busy);
    cancel_->setEnabled(!busy);
    // Browse belongs to the import, so the end of an export must leave it off: not busy, but
    // import unchecked, gives false.
    browse_->setEnabled(!busy && import_->isChecked());
}
