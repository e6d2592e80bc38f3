/*
 * Collects the months, method, formula and options of an index compilation, then either previews
 * the price rows in its own grid or runs the compilation and shows the result in a new report
 * window. Form_Load() fills the choices from the stored settings; the preview and the compilation
 * both turn the widgets into a CompileRequest with request() and hand it to CompilationRun.
 * dataSet_ holds the previewed rows and decides whether download and outlier detection are
 * offered. Loading the grid turns the event loop, so a BusyScope guards the long commands against
 * being started twice or closed midway.
 */
#include "ui/compile/compile_window.h"

#include "engine/compile/calc_common.h"
#include "engine/compile/compilation_run.h"
#include "engine/queries/outlet_weights.h"
#include "engine/store/engine_part.h"
#include "engine/store/query_result.h"
#include "engine/store/stepped_work.h"
#include "platform/core/app_error.h"
#include "platform/core/settings_store.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/month_picker.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/database_changes.h"
#include "shell/first_run_settings.h"
#include "shell/months.h"
#include "shell/setting_keys.h"
#include "shell/setting_values.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "ui/compile/compile_report_window.h"
#include "ui/compile/preview_data_set.h"
#include "ui/shared/compilation_date_dialog.h"
#include "ui/shared/excel_export.h"
#include "ui/shared/grid_menu.h"
#include "ui/shared/main_frame.h"
#include "ui/shared/month_box_words.h"
#include "ui/shared/progress_window.h"
#include "ui/shared/stopped_report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A compilation default as stored; one that System Reset emptied reads as its
// first-run value.
QString storedOrFirstRun(const QString& key) {
    const QString stored = SettingsStore::current().read(key);
    // Trimming serves the test alone: a value of blanks counts as empty, while any other value is
    // returned exactly as stored.
    return stored.trimmed().isEmpty() ? FirstRunValue(key) : stored;
}

}  // namespace

// The first callback only constructs the window; the menus and Form_Load() are left to the second,
// because loading may open dialogs and needs a finished window.
CompileWindow* CompileWindow::open(EngineContext& context, MainFrame& frame) {
    return showSingle<CompileWindow>(
        frame, MainFrame::Show::Maximized, [&] { return new CompileWindow(context, frame); },
        [](CompileWindow& window) {
            window.enableReportMenus(false);
            window.Form_Load();
        });
}

// The open window's check box wins over the setting, since a change made there is not written back
// by this class. With no window open, the stored setting answers.
bool CompileWindow::twoStepImputation() {
    if (CompileWindow* open = openInstance<CompileWindow>())
        return open->twoStep_->isChecked();
    return SettingIsOne(SettingKey::TwoStepImputation);
}

// Builds the widgets, then sets the default choices, and connects the signals last, so that
// nothing set during construction reaches the handlers.
CompileWindow::CompileWindow(EngineContext& context, MainFrame& frame, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmCompile1"), parent), frame_(frame) {
    setWindowTitle(QStringLiteral("Collect Compilation Information"));
    // Closing destroys the window, so a pointer to it must not be used after closeWindow().
    setAttribute(Qt::WA_DeleteOnClose);

    auto* period = new QGroupBox(QStringLiteral("Imputation Period"), this);
    auto* periodLayout = new QFormLayout(period);
    weightDate_ = named(new QComboBox(period), "cmbWeightDate");
    baseMonth_ = NewMonthBox("DTPicker1", period);
    currMonth_ = NewMonthBox("DTPicker3", period);
    prevMonth_ = NewMonthBox("DTPicker2", period);
    periodLayout->addRow(QStringLiteral("Weight Ref Date:"), weightDate_);
    periodLayout->addRow(QStringLiteral("Base Period (t0)"), baseMonth_);
    periodLayout->addRow(QStringLiteral("Current Period (t)"), currMonth_);
    periodLayout->addRow(QStringLiteral("Previous Period (t-1)"), prevMonth_);

    auto* method = new QGroupBox(QStringLiteral("Compilation Method"), this);
    // Qt makes radio buttons with the same parent exclusive. Parenting them to their own group box
    // is what keeps the method choice independent of the formula choice.
    auto* methodLayout = new QVBoxLayout(method);
    byProduct_ = named(new QRadioButton(QStringLiteral("By Product"), method), "optProd");
    byRegion_ = named(new QRadioButton(QStringLiteral("By Region"), method), "optLoc");
    byOutlet_ = named(new QRadioButton(QStringLiteral("By Outlet"), method), "optOutlet");
    includeImputed_ = named(new QCheckBox(QStringLiteral("Include Imputed Index and Price"), method), "chkInclImp");
    for (QWidget* w : std::initializer_list<QWidget*>{byProduct_, byRegion_, byOutlet_, includeImputed_})
        methodLayout->addWidget(w);

    auto* formula = new QGroupBox(QStringLiteral("Estimation Formula"), this);
    auto* formulaLayout = new QVBoxLayout(formula);
    jevonsLaspeyres_ = named(new QRadioButton(QStringLiteral("Jevons:Laspeyres"), formula), "optHybrid");
    jevonsGeoLaspeyres_ = named(new QRadioButton(QStringLiteral("Jevons:Geo-Laspeyres"), formula), "optGeo");
    dutotLaspeyres_ = named(new QRadioButton(QStringLiteral("Dutot:Laspeyres"), formula), "optLas");
    // Disabling and hiding stop the user, not the code: setChecked() still works on this button,
    // and loadChoices() uses that when the stored formula code is 1.
    dutotLaspeyres_->setEnabled(false);
    dutotLaspeyres_->setVisible(false);  // reached only through the setting
    for (QRadioButton* b : {jevonsLaspeyres_, jevonsGeoLaspeyres_, dutotLaspeyres_})
        formulaLayout->addWidget(b);

    auto* options = new QGroupBox(this);
    auto* optionsLayout = new QVBoxLayout(options);
    twoStageIndex_ = named(new QCheckBox(QStringLiteral("Two-Stage Index"), options), "chkChain");
    twoStep_ = named(new QCheckBox(QStringLiteral("Two-Step Imputation"), options), "chkRecursive");
    openExcel_ = makeOpenExcelLink(options, QStringLiteral("Open Excel"), QStringLiteral("lblOpenXLS_Click"));
    optionsLayout->addWidget(twoStageIndex_);
    optionsLayout->addWidget(twoStep_);
    optionsLayout->addWidget(openExcel_);

    auto* buttons = new QVBoxLayout;
    preview_ = named(new QPushButton(QStringLiteral("Preview"), this), "cmdOK");
    compile_ = named(new QPushButton(QStringLiteral("Compile"), this), "cmdCompile");
    download_ = named(new QPushButton(QStringLiteral("Download"), this), "cmdExcel");
    detectOutliers_ = named(new QPushButton(QStringLiteral("Detect Outliers"), this), "cmdValidate");
    cancel_ = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    for (QPushButton* b : {preview_, compile_, download_, detectOutliers_, cancel_})
        buttons->addWidget(b);

    gridFrame_ = named(new QGroupBox(this), "Frame3");
    grid_ = named(new FlexGrid(gridFrame_), "fg");
    (new QVBoxLayout(gridFrame_))->addWidget(grid_);
    GridMenu::attach(context, *this, *grid_);

    auto* top = new QHBoxLayout;
    top->addWidget(period);
    top->addWidget(method);
    top->addWidget(formula);
    top->addWidget(options);
    top->addLayout(buttons);
    top->setAlignment(buttons, Qt::AlignTop);
    // The options keep their designed height: the grid takes the rest of a maximised
    // window, and the space stays empty while the grid is hidden.
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(gridFrame_, 1);
    outer->addStretch();

    // The designed choices, kept when loading stops early; nothing to download yet.
    byProduct_->setChecked(true);
    jevonsLaspeyres_->setChecked(true);
    includeImputed_->setChecked(true);
    twoStep_->setChecked(true);
    download_->setEnabled(false);
    detectOutliers_->setEnabled(false);

    // Each of these two handlers sets the other's date box, which would fire the other handler in
    // turn; keepingMonths_ breaks that circle.
    connect(currMonth_, &QDateEdit::dateChanged, this, [this] { DTPicker3_Change(); });
    connect(prevMonth_, &QDateEdit::dateChanged, this, [this] { DTPicker2_Change(); });
    connect(preview_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(compile_, &QPushButton::clicked, this, [this] { cmdCompile_Click(); });
    connect(download_, &QPushButton::clicked, this, [this] { cmdExcel_Click(); });
    connect(detectOutliers_, &QPushButton::clicked, this, [this] { cmdValidate_Click(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // The preview shows the rows of one database: another one makes them untrue.
    connect(&DatabaseChanges::instance(), &DatabaseChanges::changed, this, [this] { clearPreview(); });
}

CompileWindow::~CompileWindow() = default;

// With edit false the Edit menu is left as it was, not disabled. Delete is switched off in either
// case.
void CompileWindow::enableReportMenus(bool edit) {
    for (MainFrame::MenuItem item :
         {MainFrame::MenuItem::Save, MainFrame::MenuItem::Print, MainFrame::MenuItem::MainMenu})
        frame_.setMenuEnabled(item, true);
    if (edit)
        frame_.setMenuEnabled(MainFrame::MenuItem::Edit, true);
    frame_.setMenuEnabled(MainFrame::MenuItem::Delete, false);
}

// The status line is the title of the grid's frame, so it cannot be seen while loadChoices() keeps
// that frame hidden. News the user must not miss needs a prompt as well.
void CompileWindow::setStatus(const QString& text) { gridFrame_->setTitle(text); }

// The callable holds a bare pointer to this window and must not outlive it. Both users pass it
// straight into a CompilationRun call made while the window is busy.
BuildCaption CompileWindow::buildCaption() {
    return [this](const QString& caption) { setStatus(caption); };
}

// Without weight dates it returns before loadChoices(), so the choices made in the constructor
// stand. Errors thrown by loadChoices() are reported here too.
void CompileWindow::Form_Load() {
    try {
        const QList<QDate> dates = EnginePart<OutletWeightStore>(context()).GetWeightDate();
        if (dates.isEmpty()) {
            UserPrompts::show({QMessageBox::NoIcon, {}, QStringLiteral("No valid data is available for compilation!")});
            grid_->hide();
            return;
        }
        byProduct_->setChecked(true);
        weightDate_->clear();
        for (const QDate& d : dates)
            weightDate_->addItem(dateToMonth(d));
        // The first date of the list is shown and the box is locked. It is for display: request()
        // does not read it.
        weightDate_->setCurrentIndex(0);
        weightDate_->setEnabled(false);
        loadChoices();
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("FormLoad"));
    }
}

// Settles the months first, then the formula, method and options. Unusable month texts throw
// before any widget is changed, which leaves the constructor's choices in place.
void CompileWindow::loadChoices() {
    SettingsStore& settings = SettingsStore::current();
    QString baseText = settings.read(SettingKey::DefaultBaseDate);
    QString currText = settings.read(SettingKey::DefaultCurrDate);
    // The dialog opens only when both months are missing; a single missing one goes on to the
    // conversion below.
    if (baseText.isEmpty() && currText.isEmpty()) {
        CompilationDateDialog setter(this);
        setter.exec();
        // The dialog's result is not looked at: what counts is whether the settings hold months
        // afterwards, so they are read again.
        baseText = settings.read(SettingKey::DefaultBaseDate);
        currText = settings.read(SettingKey::DefaultCurrDate);
    }
    // Still none (the setter cancelled, or System Reset emptied them): the first run's.
    if (baseText.isEmpty() && currText.isEmpty()) {
        baseText = FirstRunValue(SettingKey::DefaultBaseDate);
        currText = FirstRunValue(SettingKey::DefaultCurrDate);
    }
    const QDate base = monthToDate(baseText);
    const QDate curr = monthToDate(currText);
    if (!base.isValid() || !curr.isValid())
        throw AppError(ErrorNumber::TypeMismatch, QStringLiteral("Type mismatch"));
    setMonths(base, curr);
    gridFrame_->hide();
    grid_->hide();

    // Formula code 1 picks Dutot, 2 the geometric form, and any other value Jevons:Laspeyres.
    // Method code 2 picks outlet, 3 region, and any other value product. Stored codes 2 and 3, for
    // example, check jevonsGeoLaspeyres_ and byRegion_, which request() turns into
    // JevonsGeoLaspeyres and Region.
    const int impute = WholeNumberOf(storedOrFirstRun(SettingKey::DefaultImpute));
    const int compile = WholeNumberOf(storedOrFirstRun(SettingKey::DefaultCompile));
    (impute == 1 ? dutotLaspeyres_ : impute == 2 ? jevonsGeoLaspeyres_ : jevonsLaspeyres_)->setChecked(true);
    (compile == 2 ? byOutlet_ : compile == 3 ? byRegion_ : byProduct_)->setChecked(true);
    const std::pair<const QString&, QCheckBox*> boxes[] = {{SettingKey::IncludeImputed, includeImputed_},
                                                           {SettingKey::TwoStageIndex, twoStageIndex_},
                                                           {SettingKey::TwoStepImputation, twoStep_}};
    // Only the number 1 ticks a box; any other value clears it, even where the constructor had
    // ticked it.
    for (const auto& [setting, box] : boxes)
        box->setChecked(SettingNumber(setting) == 1);

    download_->setEnabled(false);
    detectOutliers_->setEnabled(false);
    openExcel_->hide();
}

// The flag mutes both month handlers, so that each box is set once, from here. The previous month
// is derived from the current one and never passed in; the base month is independent of both.
void CompileWindow::setMonths(const QDate& base, const QDate& curr) {
    keepingMonths_ = true;
    baseMonth_->setDate(base);
    currMonth_->setDate(curr);
    prevMonth_->setDate(Months::FirstDayOfPreviousMonth(curr));
    keepingMonths_ = false;
}

// Picking 15 May 2024 puts 1 April 2024 in the previous box. Without the flag that change would
// run DTPicker2_Change(), which would set the current box to 1 May and overwrite the day just
// picked.
void CompileWindow::DTPicker3_Change() {
    if (keepingMonths_)
        return;
    keepingMonths_ = true;
    prevMonth_->setDate(Months::FirstDayOfPreviousMonth(currMonth_->date()));
    keepingMonths_ = false;
}

// The mirror of DTPicker3_Change(): 10 December 2023 as the previous month gives 1 January 2024 as
// the current one, so the two stay one month apart whichever box is edited.
void CompileWindow::DTPicker2_Change() {
    if (keepingMonths_)
        return;
    keepingMonths_ = true;
    currMonth_->setDate(Months::FirstDayOfNextMonth(prevMonth_->date()));
    keepingMonths_ = false;
}

// These texts go both into the request and into the settings, where loadChoices() reads them back
// through monthToDate(). The two conversions must stay inverse to each other.
QString CompileWindow::baseMonth() const { return dateToMonth(baseMonth_->date()); }
QString CompileWindow::prevMonth() const { return dateToMonth(prevMonth_->date()); }
QString CompileWindow::currMonth() const { return dateToMonth(currMonth_->date()); }

// A snapshot of the widgets, so later clicks do not affect a run under way. constantWeights is not
// filled here: cmdCompile_Click() adds it from the settings.
CompileRequest CompileWindow::request() const {
    CompileRequest r;
    r.baseMonth = baseMonth();
    r.prevMonth = prevMonth();
    r.currMonth = currMonth();
    r.method = byOutlet_->isChecked()   ? CompileMethod::Outlet
               : byRegion_->isChecked() ? CompileMethod::Region
                                        : CompileMethod::Product;
    // Dutot is the fall-through, taken when neither visible formula is checked. That is how the
    // hidden button's choice reaches the request.
    r.formula = jevonsGeoLaspeyres_->isChecked() ? Formula::JevonsGeoLaspeyres
                : jevonsLaspeyres_->isChecked()  ? Formula::JevonsLaspeyres
                                                 : Formula::DutotLaspeyres;
    r.includeImputed = includeImputed_->isChecked();
    r.chained = twoStageIndex_->isChecked();
    r.twoStep = twoStep_->isChecked();
    return r;
}

bool CompileWindow::monthsShown() const { return MonthsShown({baseMonth_, currMonth_, prevMonth_}).has_value(); }

// The previous month is not stored, because setMonths() derives it again from the current one.
void CompileWindow::saveMonths() {
    SettingsStore::current().write(SettingKey::DefaultBaseDate, baseMonth());
    SettingsStore::current().write(SettingKey::DefaultCurrDate, currMonth());
}

void CompileWindow::busyChanged(bool busy) {
    for (QPushButton* b : {preview_, compile_, cancel_})
        b->setEnabled(!busy);
    // Being idle is not enough: the buttons come back only when previewed rows exist, so a stopped
    // or empty preview leaves them disabled.
    const bool downloadable = !busy && !dataSet_.isEmpty();
    download_->setEnabled(downloadable);
    detectOutliers_->setEnabled(downloadable);
}

namespace {

const QString kLoadingGrid = QStringLiteral("Loading the rows into the grid, please wait...");
const QString kNoPreviewData = QStringLiteral("No data is available for preview");
const QString kPreviewCancelled = QStringLiteral("The preview was cancelled.");

}  // namespace

// Builds the price chain, turns it into rows, keeps them in dataSet_ and loads them into the grid.
// A stop can arrive at each stage, so the progress window is asked again after each one.
void CompileWindow::cmdOK_Click() {
    if (isBusy() || !monthsShown())
        return;
    const BusyScope busy(*this);
    EngineHost& host = context().hostOrSilent();
    // The outcome is only noted inside the try block. The messages follow it, when the progress
    // window and the wait cursor, both local to that block, are gone.
    bool noPriceData = false;
    bool stopped = false;
    try {
        // One window from the click to the grid, which stops the preview when closed.
        CommandProgress progress(host, QStringLiteral("Preview Data"),
                                 QStringLiteral("Prepare the industry information, please wait ..."), window());
        WaitCursor wait;
        setStatus(QStringLiteral("Prepare the industry information, please wait ..."));
        saveMonths();
        // Taken once, so that the grid's layout, the price chain and the rows all follow the same
        // choices.
        const CompileRequest r = request();
        gridFrame_->show();
        grid_->show();
        grid_->setEnabled(true);
        // The rows shown go now: nothing is offered for download over an empty grid.
        dataSet_.clear();
        SetUpPreviewGrid(*grid_, r.methodCode(), r.chained);
        // The order of the tests below matters: a stopped chain may also be empty, so the stop is
        // checked before emptiness, or the user would be told there is no data.
        const PriceChain chain = EnginePart<CompilationRun>(context()).BuildPriceChain(r, buildCaption());
        if (chain.state == ChainState::NoPriceData) {
            setStatus(CalcMessage::noPriceData());
            noPriceData = true;
        } else if (chain.state == ChainState::Cancelled || progress.closed()) {
            stopped = true;  // a stop, not a want of data
        } else if (chain.isEmpty()) {
            setStatus(kNoPreviewData);
        } else {
            // The rows are built into a local list and moved to dataSet_ only if nobody closed the
            // progress window; a stop at this point therefore leaves dataSet_ empty.
            QList<QVariantList> rows = whileStepping(host, [&] {
                return BuildPreviewDataSet(chain, r.baseMonth, r.prevMonth, r.currMonth, r.chained);
            });
            if (!progress.closed()) {
                progress.setText(kLoadingGrid);
                dataSet_ = std::move(rows);
                // The rows are read beside while the load turns the event loop: they stay
                // whole even if a change to the database clears the window's set meanwhile.
                const QList<QVariantList> loaded = dataSet_;
                LoadPreviewGrid(*grid_, loaded);
            }
            // Asked a second time because the window can be closed while the grid loads. The rows
            // are then already in place, and clearPreview() below takes them out again.
            if (progress.closed()) {
                stopped = true;
            } else {
                // The figure is the size of the price chain, not a count of grid rows: a chain of
                // 120 entries reads "Total 120 records loaded."
                setStatus(QStringLiteral("Total ") + QString::number(chain.size()) +
                          QStringLiteral(" records loaded. "));
                // A link left from an earlier download would lead to a workbook of the former
                // rows.
                openExcel_->hide();
            }
        }
    } catch (const AppError& e) {
        // A stop that broke into a statement under way is the same stop as one heard
        // between rows.
        if (e.number() == ErrorNumber::Cancelled) {
            stopped = true;
        } else {
            setStatus(QString());  // what the builders wrote is over
            reportError(e, QStringLiteral("cmdOK_click"));
        }
    }
    if (noPriceData)
        showNoPriceData();
    if (stopped)
        ShowReportStopped(host, QStringLiteral("The preview"), [this] {
            // clearPreview() empties the status line, so the message has to be written after it.
            clearPreview();
            setStatus(kPreviewCancelled);
        });
}

// Runs the compilation and leaves the preview's grid and dataSet_ untouched. A result is presented
// while the progress window is still up; an outcome without data is held back until that window
// has gone.
void CompileWindow::cmdCompile_Click() {
    if (isBusy() || !monthsShown())
        return;
    const BusyScope busy(*this);
    // The builders write their progress over the status line of the preview, which a
    // compilation leaves as it is: the line says the preview's again once the run is over.
    const QString previewStatus = gridFrame_->title();
    std::optional<CompilationOutcome> noData;
    // Declared outside the try block because the no-data outcome is presented after it, with the
    // same request.
    CompileRequest r = request();
    try {
        // One window from the click to the report's grid, which stops the run when closed.
        CommandProgress progress(context().hostOrSilent(), QStringLiteral("Compile VAD Index"),
                                 QStringLiteral("Reading the prices, please wait..."), window());
        WaitCursor wait;
        saveMonths();
        r.constantWeights = SettingNumber(SettingKey::ConstantWeights) == 1;
        CompilationOutcome outcome = EnginePart<CompilationRun>(context()).RunCompilation(r, buildCaption());
        // Restored before presentOutcome(), which writes its own text to the status line when
        // there is no data; the other way round, that text would be lost.
        setStatus(previewStatus);
        if (outcome.noData) {
            noData = std::move(outcome);  // told once the window is gone
        } else {
            progress.setText(kLoadingGrid);
            // Filling the report stays inside the try block, so an AppError raised there is
            // reported like one from the run itself.
            presentOutcome(std::move(outcome), r);
        }
    } catch (const AppError& e) {
        setStatus(previewStatus);
        reportError(e, QStringLiteral("cmdOK_click"));
    }
    if (noData)
        presentOutcome(std::move(*noData), r);
}

void CompileWindow::showNoPriceData() {
    UserPrompts::show({QMessageBox::NoIcon, QStringLiteral("DOZ Adorarar"), CalcMessage::noPriceData()});
}

// Serves both a stopped preview and a change of database. The buttons are disabled directly, since
// the window may be idle and busyChanged() need not follow. With dataSet_ empty, the download and
// outlier commands also return at once.
void CompileWindow::clearPreview() {
    grid_->clearGrid();
    dataSet_.clear();
    setStatus(QString());
    download_->setEnabled(false);
    detectOutliers_->setEnabled(false);
    openExcel_->hide();
}

// Takes the outcome by value so that its report can be moved into the new window instead of
// copied.
void CompileWindow::presentOutcome(CompilationOutcome outcome, const CompileRequest& r) {
    if (outcome.noData) {
        const QString text = QStringLiteral("No data is available for compilation");
        setStatus(text);
        // The status frame may be hidden: tell the user too, by region in the builder's words.
        if (outcome.noPriceData)
            showNoPriceData();
        else
            UserPrompts::inform(text);
        return;
    }
    // Every successful run gets a window of its own, so earlier reports stay open for comparison.
    // It is filled before showChild(), so that it first appears with its rows.
    auto* report = new CompileReportWindow(context());
    report->gReport(std::move(outcome.report), r);
    frame_.showChild(report, MainFrame::Show::Maximized);
    enableReportMenus(true);
}

void CompileWindow::cmdExcel_Click() {
    // The commands check for rows themselves and do not rely on the disabled button alone.
    if (isBusy() || dataSet_.isEmpty())
        return;
    const bool chained = twoStageIndex_->isChecked();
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
        const BusyScope busy(*this);  // the window stays while the workbook is written
        const QString path =
            ExportArrayToExcel(context().hostOrSilent(), dataSet_, QStringLiteral("VAD Data by Industry"), headers);
        if (path.isEmpty())
            return;  // stopped by the user: nothing was written
        // The path is recorded before the link appears, so the link is not offered until this
        // export has a file to name.
        gExcelFile() = path;
        openExcel_->show();
    } catch (const AppError& e) {
        // A failed export also withdraws the link of an earlier one, which could otherwise pass
        // for the result of this attempt.
        openExcel_->hide();
        reportError(e, QStringLiteral("cmdExcel_Click"));
    }
}

void CompileWindow::cmdValidate_Click() {
    if (dataSet_.isEmpty())
        return;
    Commands::run(CommandId::DetectOutliers);
}

void CompileWindow::lblOpenXLS_Click() { openExcelFile(QStringLiteral("lblOpenXLS_Click")); }

// Closing deletes the window, and a command under way still uses its grid and members while events
// are being handled, so the request is ignored until the work is over.
void CompileWindow::cmdCancel_Click() {
    if (isBusy())
        return;
    closeWindow();
}

void CompileWindow::resizeEvent(QResizeEvent* event) {
    ChildWindow::resizeEvent(event);
    // The columns are shares of the width, so they are set again after the base class has handled
    // the new size.
    grid_->setColumnShares(PreviewShares());
}

const FlexGrid* CompileWindow::printedGrid() const { return grid_; }

QList<int> CompileWindow::printedRowLabels() const { return PreviewLabelColumns(); }

// The outlet's serial number stands in the hidden column 8 of an outlet's row.
NoteTarget CompileWindow::noteTarget(int) const { return {selectedRowText(*grid_, 8), {}, {}, {}}; }
