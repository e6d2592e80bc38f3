/*
 * Gathers a compilation's months and choices, turns them into a CompileRequest and hands that to
 * ZOREngine for a preview or a full run. Form_Load() must follow construction: it applies the
 * stored settings, while the constructor sets only fallback choices. A preview fills dataSet_,
 * which the grid and the workbook export both read; a compilation opens a frmReport on its result
 * instead. Both runs save the months first and hold busy_ until they end, because events are
 * handled meanwhile.
 */
#include "ui/compile/frm_compile1.h"

#include "app/config_wait_cursor.h"
#include "app/err_handler.h"
#include "app/mod_util.h"
#include "app/user_prompts.h"
#include "engine/store/query_result.h"
#include "engine/zor_engine.h"
#include "platform/core/app_error.h"
#include "platform/core/settings_store.h"
#include "platform/ui/flex_grid.h"
#include "ui/compile/compile_settings.h"
#include "ui/compile/frm_date_setter.h"
#include "ui/compile/frm_report.h"
#include "ui/compile/preview_data_set.h"
#include "ui/shared/excel_export.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Set by the constructor and turned to null by QPointer when the window is destroyed, so closing
// the window needs no separate step to unregister it.
QPointer<frmCompile1> g_instance;

QDateEdit* MonthPicker(const QString& name, QWidget* parent) {
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setDisplayFormat(QStringLiteral("MM/yyyy"));
    picker->setCalendarPopup(true);
    return picker;
}

template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

frmCompile1* frmCompile1::instance() { return g_instance; }

bool frmCompile1::twoStepImputation() {
    if (g_instance)
        return g_instance->check(QStringLiteral("chkRecursive"))->isChecked();
    return SettingIsOne(QStringLiteral("chk2Step"));
}

// Builds and connects the controls but reads neither settings nor database, which is left to
// Form_Load(). The context is kept by reference, so it must outlive the window. Closing deletes
// the object, so it has to be created with new.
frmCompile1::frmCompile1(const EngineContext& context, QWidget* parent) : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("frmCompile1"));
    setWindowTitle(QStringLiteral("Collect Compilation Information"));
    setAttribute(Qt::WA_DeleteOnClose);
    g_instance = this;

    auto* period = new QGroupBox(QStringLiteral("Imputation Period"), this);
    auto* periodLayout = new QFormLayout(period);
    weightDate_ = Named(new QComboBox(period), "cmbWeightDate");
    base_ = MonthPicker(QStringLiteral("DTPicker1"), period);
    curr_ = MonthPicker(QStringLiteral("DTPicker3"), period);
    prev_ = MonthPicker(QStringLiteral("DTPicker2"), period);
    periodLayout->addRow(QStringLiteral("Weight Ref Date:"), weightDate_);
    periodLayout->addRow(QStringLiteral("Base Period (t0)"), base_);
    periodLayout->addRow(QStringLiteral("Current Period (t)"), curr_);
    periodLayout->addRow(QStringLiteral("Previous Period (t-1)"), prev_);

    // Radio buttons with the same parent exclude each other, so the separate group boxes for
    // method and formula are what make the two choices independent.
    auto* method = new QGroupBox(QStringLiteral("Compilation Method"), this);
    auto* methodLayout = new QVBoxLayout(method);
    methodLayout->addWidget(Named(new QRadioButton(QStringLiteral("By Product"), method), "optProd"));
    methodLayout->addWidget(Named(new QRadioButton(QStringLiteral("By Region"), method), "optLoc"));
    methodLayout->addWidget(Named(new QRadioButton(QStringLiteral("By Outlet"), method), "optOutlet"));
    methodLayout->addWidget(
        Named(new QCheckBox(QStringLiteral("Include Imputed Index and Price"), method), "chkInclImp"));

    auto* formula = new QGroupBox(QStringLiteral("Estimation Formula"), this);
    auto* formulaLayout = new QVBoxLayout(formula);
    formulaLayout->addWidget(Named(new QRadioButton(QStringLiteral("Jevons:Laspeyres"), formula), "optHybrid"));
    formulaLayout->addWidget(Named(new QRadioButton(QStringLiteral("Jevons:Geo-Laspeyres"), formula), "optGeo"));
    // A hidden, disabled button can still be checked by code. loadChoices() does so when
    // DefaultImpute is 1, and request() then yields DutotLaspeyres with neither visible formula
    // marked.
    auto* dutot = Named(new QRadioButton(QStringLiteral("Dutot:Laspeyres"), formula), "optLas");
    dutot->setEnabled(false);
    dutot->setVisible(false);  // reached only through the setting
    formulaLayout->addWidget(dutot);

    auto* options = new QGroupBox(this);
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(Named(new QCheckBox(QStringLiteral("Two-Stage Index"), options), "chkChain"));
    optionsLayout->addWidget(Named(new QCheckBox(QStringLiteral("Two-Step Imputation"), options), "chkRecursive"));
    openXls_ = Named(new QLabel(QStringLiteral("<a href=\"open\">Open Excel</a>"), options), "lblOpenXLS");
    openXls_->hide();
    optionsLayout->addWidget(openXls_);

    auto* buttons = new QVBoxLayout;
    const std::pair<const char*, const char*> commands[] = {{"cmdOK", "Preview"},
                                                            {"cmdCompile", "Compile"},
                                                            {"cmdExcel", "Download"},
                                                            {"cmdValidate", "Detect Outliers"},
                                                            {"cmdCancel", "Cancel"}};
    for (const auto& [name, caption] : commands)
        buttons->addWidget(Named(new QPushButton(QString::fromLatin1(caption), this), name));
    buttons->addStretch();

    frame3_ = Named(new QGroupBox(this), "Frame3");
    grid_ = Named(new FlexGrid(frame3_), "fg");
    (new QVBoxLayout(frame3_))->addWidget(grid_);

    auto* top = new QHBoxLayout;
    top->addWidget(period);
    top->addWidget(method);
    top->addWidget(formula);
    top->addWidget(options);
    top->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(frame3_, 1);
    resize(707, 490);  // 10605 x 7350 twips

    // The designed choices, kept when loading stops early.
    option(QStringLiteral("optProd"))->setChecked(true);
    option(QStringLiteral("optHybrid"))->setChecked(true);
    check(QStringLiteral("chkInclImp"))->setChecked(true);
    check(QStringLiteral("chkRecursive"))->setChecked(true);

    connect(curr_, &QDateEdit::dateChanged, this, [this] { DTPicker3_Change(); });
    connect(prev_, &QDateEdit::dateChanged, this, [this] { DTPicker2_Change(); });
    connect(button(QStringLiteral("cmdOK")), &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(button(QStringLiteral("cmdCompile")), &QPushButton::clicked, this, [this] { cmdCompile_Click(); });
    connect(button(QStringLiteral("cmdExcel")), &QPushButton::clicked, this, [this] { cmdExcel_Click(); });
    connect(button(QStringLiteral("cmdValidate")), &QPushButton::clicked, this, [this] { cmdValidate_Click(); });
    connect(button(QStringLiteral("cmdCancel")), &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(openXls_, &QLabel::linkActivated, this, [this] { lblOpenXLS_Click(); });

    // presentOutcome() calls this function unchecked, so a replacement must be callable; an empty
    // std::function would throw there.
    showReport = [](frmReport* report) { report->show(); };
}

frmCompile1::~frmCompile1() = default;

// These lookups match both type and object name and give null when either differs. Callers in this
// class use the result without a check, so renaming a control means changing every string that
// refers to it.
QRadioButton* frmCompile1::option(const QString& name) const { return findChild<QRadioButton*>(name); }
QCheckBox* frmCompile1::check(const QString& name) const { return findChild<QCheckBox*>(name); }
QPushButton* frmCompile1::button(const QString& name) const { return findChild<QPushButton*>(name); }

void frmCompile1::setStatus(const QString& text) { frame3_->setTitle(text); }

// With no weight date the user is told, the grid is hidden and loadChoices() is skipped, which
// leaves the constructor's choices in place. An AppError from the engine or from loadChoices() is
// reported here and does not reach the caller.
void frmCompile1::Form_Load() {
    try {
        const QList<QDate> dates = ZOREngine(context_).GetWeightDate();
        if (dates.isEmpty()) {
            UserPrompts::show({QMessageBox::NoIcon, {}, QStringLiteral("No valid data is available for compilation!")});
            grid_->hide();
            return;
        }
        option(QStringLiteral("optProd"))->setChecked(true);
        weightDate_->clear();
        for (const QDate& d : dates)
            weightDate_->addItem(dateToMonth(d));
        // The box shows the first date and is locked. request() does not read it, so it informs
        // the user without affecting a run.
        weightDate_->setCurrentIndex(0);
        weightDate_->setEnabled(false);
        loadChoices();
    } catch (const AppError& e) {
        modErrHandler::ShowAppError(e.number(), QStringLiteral("FormLoad, frmCompile1"), e.description());
    }
}

// Applies the months first, then formula, method and tick boxes. A month that cannot be read
// throws before the rest is touched, so Form_Load() reports the error and the earlier choices
// stay.
void frmCompile1::loadChoices() {
    SettingsStore& settings = SettingsStore::current();
    QString baseText = settings.read(QStringLiteral("DefaultBaseDate"));
    QString currText = settings.read(QStringLiteral("DefaultCurrDate"));
    if (baseText.isEmpty() && currText.isEmpty()) {
        frmDateSetter setter(this);
        setter.exec();
        baseText = settings.read(QStringLiteral("DefaultBaseDate"));
        currText = settings.read(QStringLiteral("DefaultCurrDate"));
    }
    // Still none (the setter cancelled): the pickers keep their months.
    if (!baseText.isEmpty() || !currText.isEmpty()) {
        const QDate base = monthToDate(baseText);
        const QDate curr = monthToDate(currText);
        // Both dates must be valid, because the condition above also lets through a pair of which
        // only one text is present.
        if (!base.isValid() || !curr.isValid())
            throw AppError(ErrorNumber::TypeMismatch, QStringLiteral("Type mismatch"));
        setMonths(base, curr);
    }
    frame3_->hide();
    grid_->hide();

    // Codes outside the listed ones fall back instead of failing. DefaultImpute 1 gives Dutot, 2
    // gives Geo-Laspeyres, and 0 or 3 gives Jevons:Laspeyres; DefaultCompile 2 gives outlet, 3
    // gives region, and 1 gives product. Checking one button clears the others in its group.
    const int impute = SettingWholeNumber(QStringLiteral("DefaultImpute"));
    const int compile = SettingWholeNumber(QStringLiteral("DefaultCompile"));
    option(impute == 1   ? QStringLiteral("optLas")
           : impute == 2 ? QStringLiteral("optGeo")
                         : QStringLiteral("optHybrid"))
        ->setChecked(true);
    option(compile == 2   ? QStringLiteral("optOutlet")
           : compile == 3 ? QStringLiteral("optLoc")
                          : QStringLiteral("optProd"))
        ->setChecked(true);
    // Setting and box names differ, so they are paired here. Only the value 1 ticks a box; 0 or 2
    // clears it, even if the constructor had ticked it.
    const std::pair<const char*, const char*> boxes[] = {{"chkImputed", "chkInclImp"},
                                                         {"chk2Stage", "chkChain"},
                                                         {"chk2Step", "chkRecursive"}};
    for (const auto& [setting, box] : boxes)
        check(QString::fromLatin1(box))->setChecked(SettingNumber(QString::fromLatin1(setting)) == 1);

    button(QStringLiteral("cmdExcel"))->setEnabled(false);
    button(QStringLiteral("cmdValidate"))->setEnabled(false);
    openXls_->hide();
}

// Sets all three pickers as one step. The guard keeps the signals of curr_ and prev_ from starting
// the change handlers, which would adjust the months a second time. A current month of 03/2024
// gives 02/2024 as the previous one.
void frmCompile1::setMonths(const QDate& base, const QDate& curr) {
    keepingMonths_ = true;
    base_->setDate(base);
    curr_->setDate(curr);
    prev_->setDate(modUtil::FirstDayOfPreviousMonth(curr));
    keepingMonths_ = false;
}

// Makes the previous month follow the current one: 01/2024 gives 12/2023. Without the guard, the
// change to prev_ would run DTPicker2_Change(), which would set curr_ back to the first of its
// month, so that 15 March became 1 March under the user's hands.
void frmCompile1::DTPicker3_Change() {
    if (keepingMonths_)
        return;
    keepingMonths_ = true;
    prev_->setDate(modUtil::FirstDayOfPreviousMonth(curr_->date()));
    keepingMonths_ = false;
}

// The mirror of DTPicker3_Change(): choosing 12/2023 as the previous month moves the current one
// to 01/2024. Whichever picker is edited, the two stay one month apart, while the base month is
// left alone.
void frmCompile1::DTPicker2_Change() {
    if (keepingMonths_)
        return;
    keepingMonths_ = true;
    curr_->setDate(modUtil::FirstDayOfNextMonth(prev_->date()));
    keepingMonths_ = false;
}

QString frmCompile1::baseMonth() const { return dateToMonth(base_->date()); }
QString frmCompile1::prevMonth() const { return dateToMonth(prev_->date()); }
QString frmCompile1::currMonth() const { return dateToMonth(curr_->date()); }

// Copies the controls into a plain value. The last branch of each choice is the fallback: product
// when neither outlet nor region is checked, Dutot when neither Jevons button is. constantWeights
// is not set here; cmdCompile_Click() adds it.
CompileRequest frmCompile1::request() const {
    CompileRequest r;
    r.baseMonth = baseMonth();
    r.prevMonth = prevMonth();
    r.currMonth = currMonth();
    r.method = option(QStringLiteral("optOutlet"))->isChecked() ? CompileMethod::Outlet
               : option(QStringLiteral("optLoc"))->isChecked()  ? CompileMethod::Region
                                                                : CompileMethod::Product;
    r.formula = option(QStringLiteral("optGeo"))->isChecked()      ? Formula::JevonsGeoLaspeyres
                : option(QStringLiteral("optHybrid"))->isChecked() ? Formula::JevonsLaspeyres
                                                                   : Formula::DutotLaspeyres;
    r.includeImputed = check(QStringLiteral("chkInclImp"))->isChecked();
    r.chained = check(QStringLiteral("chkChain"))->isChecked();
    r.twoStep = check(QStringLiteral("chkRecursive"))->isChecked();
    return r;
}

// The previous month is not stored, because setMonths() derives it from the current one at the
// next load.
void frmCompile1::saveMonths() {
    SettingsStore::current().write(QStringLiteral("DefaultBaseDate"), baseMonth());
    SettingsStore::current().write(QStringLiteral("DefaultCurrDate"), currMonth());
}

// Locks the commands during a run. On release, Download and Detect Outliers depend on whether
// dataSet_ has rows, not on which command ran, so an earlier preview can still be exported after a
// compilation.
void frmCompile1::setBusy(bool busy) {
    busy_ = busy;
    for (const char* name : {"cmdOK", "cmdCompile", "cmdCancel"})
        button(QString::fromLatin1(name))->setEnabled(!busy);
    if (busy) {
        button(QStringLiteral("cmdExcel"))->setEnabled(false);
        button(QStringLiteral("cmdValidate"))->setEnabled(false);
    } else {
        button(QStringLiteral("cmdExcel"))->setEnabled(!dataSet_.isEmpty());
        button(QStringLiteral("cmdValidate"))->setEnabled(!dataSet_.isEmpty());
    }
}

// Builds the price chains, flattens them into dataSet_ and loads the grid from it. busy_ is
// checked first because a second call can arrive while the first one yields. An AppError is shown
// and the flow still reaches the final setBusy(false).
void frmCompile1::cmdOK_Click() {
    if (busy_)
        return;
    setBusy(true);
    try {
        WaitCursor wait;
        setStatus(QStringLiteral("Prepare the industry information, please wait ..."));
        saveMonths();
        // One snapshot serves the grid layout, the engine call and the data set, so a control
        // changed while events are handled cannot mix two sets of choices.
        const CompileRequest r = request();
        frame3_->show();
        grid_->show();
        grid_->setEnabled(true);
        SetUpPreviewGrid(*grid_, r.methodCode(), r.chained);
        const PriceChain chain = ZOREngine(context_).BuildPriceChain(r);
        if (chain.isEmpty()) {
            setStatus(QStringLiteral("No data is available for preview"));
        } else {
            dataSet_ = BuildPreviewDataSet(chain, r.baseMonth, r.prevMonth, r.currMonth, r.chained);
            EngineHost& host = context_.hostOrSilent();
            LoadPreviewGrid(*grid_, dataSet_, [&host] { host.yield(); });
            // The count comes from the chain, not from dataSet_, which also carries the row of
            // months: 250 chain rows are reported as 250 although dataSet_ holds 251.
            setStatus(QStringLiteral("Total ") + QString::number(chain.size()) + QStringLiteral(" records loaded. "));
            // The link would lead to a workbook made from an earlier preview, so it stays hidden
            // until the next download.
            openXls_->hide();
            host.setCancel(false);
        }
    } catch (const AppError& e) {
        modErrHandler::ShowAppError(e.number(), QStringLiteral("cmdOK_click, frmCompile1"), e.description());
    }
    setBusy(false);
}

void frmCompile1::cmdCompile_Click() {
    if (busy_)
        return;
    setBusy(true);
    try {
        WaitCursor wait;
        saveMonths();
        CompileRequest r = request();
        // The window has no control for this option, so it comes straight from the settings. It is
        // applied to compilations only; a preview keeps the request's default.
        r.constantWeights = SettingNumber(QStringLiteral("chkConstantWT")) == 1;
        presentOutcome(ZOREngine(context_).RunCompilation(r), r);
    } catch (const AppError& e) {
        modErrHandler::ShowAppError(e.number(), QStringLiteral("cmdOK_click, frmCompile1"), e.description());
    }
    setBusy(false);
}

// The request must be the one that produced the outcome, because the report takes its headings,
// and later the values it saves, from these months, method and formula.
void frmCompile1::presentOutcome(const CompilationOutcome& outcome, const CompileRequest& r) {
    if (outcome.noData) {
        const QString text = QStringLiteral("No data is available for compilation");
        setStatus(text);
        // The status frame may be hidden: tell the user too.
        UserPrompts::inform(text);
        return;
    }
    auto* report = new frmReport(context_);
    report->gReport(outcome.report, r.baseMonth, r.prevMonth, r.currMonth, r.methodCode(), r.formula);
    showReport(report);
}

void frmCompile1::cmdExcel_Click() {
    if (busy_ || dataSet_.isEmpty())
        return;
    const bool chained = check(QStringLiteral("chkChain"))->isChecked();
    const QStringList headers = {QString(),
                                 QStringLiteral("Outlet"),
                                 QStringLiteral("Level"),
                                 QStringLiteral("Prod Code"),
                                 QStringLiteral("Description"),
                                 QStringLiteral("Weight t0"),
                                 chained ? QStringLiteral("LTPR t-1") : QStringLiteral("Base Price"),
                                 QStringLiteral("Prev Price"),
                                 QStringLiteral("Curr Price")};
    try {
        WaitCursor wait;
        // The path is replaced only after the export has succeeded. On an error gExcelFile() still
        // holds the former path, which is why the handler hides the link.
        gExcelFile() = ExportArrayToExcel(dataSet_, QStringLiteral("VAD Data by Industry"), headers);
        openXls_->show();
    } catch (const AppError& e) {
        openXls_->hide();
        modErrHandler::ShowAppError(e.number(), QStringLiteral("cmdExcel_Click, frmCompile1"), e.description());
    }
}

void frmCompile1::cmdValidate_Click() {
    if (dataSet_.isEmpty())
        return;
    UserPrompts::inform(kFeatureNotAvailable);
}

void frmCompile1::lblOpenXLS_Click() {
    if (!gExcelFile().isEmpty() && !UserPrompts::openWithDesktop(QUrl::fromLocalFile(gExcelFile())))
        modErrHandler::ShowAppError(ErrorNumber::General, QStringLiteral("lblOpenXLS_Click, frmCompile1"),
                                    QStringLiteral("The workbook ") + gExcelFile() +
                                        QStringLiteral(" cannot be opened with the desktop's program."));
}

// Inside an MDI area the enclosing subwindow is closed, and it passes the close on to this widget;
// otherwise the widget closes itself. Either way closeEvent() has the last word.
void frmCompile1::cmdCancel_Click() {
    if (busy_)
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void frmCompile1::closeEvent(QCloseEvent* event) {
    // A preview or compilation yields to the event loop inside the engine: the window
    // stays until it ends.
    if (busy_)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void frmCompile1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    grid_->setColumnShares(PreviewShares());
}
