/*
 * Builds the time series form, loads its choices and turns them into a report in the grid. Loading
 * fills the month and period lists; a Preview reads the buttons and lists into one set of choices,
 * has the table built from it and fills the grid. The choices behind the grid are kept in shown_,
 * which the heading and both exports consult, so whatever empties the grid must reset them. An
 * open page preview takes the grid's place and is dropped before the next Preview. A highlighted
 * row's old colours are remembered and given back before a refill.
 */
#include "ui/compile/time_series_report_window.h"

#include "engine/queries/time_series.h"
#include "engine/store/engine_context.h"
#include "engine/store/engine_host.h"
#include "engine/store/engine_part.h"
#include "engine/store/query_result.h"
#include "platform/core/app_error.h"
#include "platform/core/free_memory.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/grid_print_document.h"
#include "platform/ui/grid_print_preview.h"
#include "shell/after_event.h"
#include "shell/setting_keys.h"
#include "shell/setting_values.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "ui/compile/time_series_grid.h"
#include "ui/shared/main_frame.h"
#include "ui/shared/named_widget.h"
#include "ui/shared/stopped_report.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Stands in the start box until months are loaded; cmdPreview_Click compares against this exact
// text to tell that nothing was loaded.
const QString NoStartDate = QStringLiteral("Start Date");
const QColor HighlightRed(255, 0, 0);

// Stacks the members in a titled box that becomes their parent and so owns them. Radio buttons
// exclude each other only among siblings, so one box per question keeps a choice of formula from
// clearing the choice of method.
QGroupBox* group(const QString& caption, QWidget* parent, std::initializer_list<QWidget*> members) {
    auto* box = new QGroupBox(caption, parent);
    auto* layout = new QVBoxLayout(box);
    for (QWidget* w : members) {
        w->setParent(box);
        layout->addWidget(w);
    }
    return box;
}

}  // namespace

// Loading is a callback apart from the constructor, so the window is complete, with its designed
// choices set, before Form_Load can return early or throw.
TimeSeriesReportWindow* TimeSeriesReportWindow::open(EngineContext& context, MainFrame& frame) {
    return showSingle<TimeSeriesReportWindow>(
        frame, MainFrame::Show::Maximized, [&] { return new TimeSeriesReportWindow(context, frame); },
        [](TimeSeriesReportWindow& window) { window.Form_Load(); });
}

TimeSeriesReportWindow::TimeSeriesReportWindow(EngineContext& context, MainFrame& /*frame*/, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmFRpt"), parent) {
    setWindowTitle(QStringLiteral("Time Series Report Generator"));
    // Closing destroys the window, so a pointer got from open() must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);

    // These controls start without a parent; group() below hands each one to its box.
    index_ = named(new QRadioButton(QStringLiteral("VAD Index")), "optPPI");
    shortTermRelative_ = named(new QRadioButton(QStringLiteral("STPR")), "optSTPR");
    updatedWeight_ = named(new QRadioButton(QStringLiteral("Updated Weight")), "optUW");
    byProduct_ = named(new QRadioButton(QStringLiteral("By Product")), "optProd");
    byRegion_ = named(new QRadioButton(QStringLiteral("By Region")), "optLoc");
    byOutlet_ = named(new QRadioButton(QStringLiteral("By Outlet")), "optOutlet");
    jevonsLaspeyres_ = named(new QRadioButton(QStringLiteral("Jevons:Laspeyres")), "optHybrid");
    jevonsGeoLaspeyres_ = named(new QRadioButton(QStringLiteral("Jevons:Geo-Laspeyres")), "optGeo");
    dutotLaspeyres_ = named(new QRadioButton(QStringLiteral("Dutot:Laspeyres")), "optLas");
    areaColumn_ = named(new QCheckBox(QStringLiteral("Area Code")), "chkInd");
    levelColumn_ = named(new QCheckBox(QStringLiteral("Digit/Level ")), "chkDigit");
    codeColumn_ = named(new QCheckBox(QStringLiteral("Product Code ")), "chkProd");
    descColumn_ = named(new QCheckBox(QStringLiteral("Description ")), "chkDesc");
    toExcel_ = named(new QRadioButton(QStringLiteral("Excel")), "optExcel");
    toHtml_ = named(new QRadioButton(QStringLiteral("HTML")), "optHTML");

    QGroupBox* contents = group(QStringLiteral("Contents"), this, {index_, shortTermRelative_, updatedWeight_});
    QGroupBox* method = group(QStringLiteral("Methodology"), this, {byProduct_, byRegion_, byOutlet_});
    QGroupBox* formula =
        group(QStringLiteral("Imputation Formula"), this, {jevonsLaspeyres_, jevonsGeoLaspeyres_, dutotLaspeyres_});
    QGroupBox* meta =
        group(QStringLiteral("Meta Data Include"), this, {areaColumn_, levelColumn_, codeColumn_, descColumn_});
    QGroupBox* exportFormat = group(QStringLiteral("Export Format"), this, {toExcel_, toHtml_});
    // Reached only through the setting DefaultImpute.
    dutotLaspeyres_->setEnabled(false);
    // Hidden and disabled, the button can still be checked by code, and buttonChoices() still
    // reads it. Choosing another formula unchecks it, and the user then has no way back to it.
    dutotLaspeyres_->setVisible(false);

    auto* periodicity = new QGroupBox(QStringLiteral("Periodocity"), this);
    startDate_ = named(new QComboBox(periodicity), "cmbStartDate");
    periods_ = named(new QComboBox(periodicity), "cmbPeriod");
    for (QComboBox* box : {startDate_, periods_}) {
        box->setEditable(true);
        // Typed text is allowed but does not become a list entry, so startDate() and readChoices()
        // have to check whatever stands in the boxes.
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    startDate_->setEditText(NoStartDate);
    auto* periodLayout = new QFormLayout(periodicity);
    periodLayout->addRow(QStringLiteral("Start Date:"), startDate_);
    periodLayout->addRow(QStringLiteral("Periods"), periods_);

    auto* commands = new QGroupBox(this);
    auto* commandLayout = new QVBoxLayout(commands);
    preview_ = named(new QPushButton(QStringLiteral("&Preview"), commands), "cmdPreview");
    print_ = named(new QPushButton(QStringLiteral("&Print"), commands), "cmdPrint");
    export_ = named(new QPushButton(QStringLiteral("E&xport"), commands), "cmdExport");
    cancel_ = named(new QPushButton(QStringLiteral("&Cancel"), commands), "cmdCancel");
    for (QPushButton* b : {preview_, print_, export_, cancel_})
        commandLayout->addWidget(b);
    openWorkbook_ = named(new QToolButton(commands), "imgExcel");
    openWorkbook_->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    openWorkbook_->setText(QStringLiteral("Open Excel"));
    openWorkbook_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    openWorkbook_->setToolTip(QStringLiteral("Open Excel"));
    openWorkbook_->setAutoRaise(true);
    // Stays hidden until an export has written a workbook for it to open.
    openWorkbook_->hide();
    commandLayout->addWidget(openWorkbook_, 0, Qt::AlignHCenter);

    reportFrame_ = named(new QGroupBox(QStringLiteral("Time Series Report"), this), "Frame6");
    grid_ = named(new FlexGrid(reportFrame_), "flex");
    (new QVBoxLayout(reportFrame_))->addWidget(grid_);

    popupMenu_ = named(new QMenu(QStringLiteral("Popup Menu"), this), "mnuPopup1");
    selectAsDeflator_ = named(popupMenu_->addAction(QStringLiteral("Select as Deflator")), "mnuSelDeflator");
    // The grid asks for a menu by row; a null answer from flex_MouseDown means that none opens,
    // though the row may have been highlighted.
    grid_->setRowMenu([this](int row, int) { return flex_MouseDown(row); });

    auto* firstRow = new QHBoxLayout;
    // The numbers are stretch factors, shares of the row's width: here 24 of 24 + 24 + 23 + 25 =
    // 96, about a quarter.
    firstRow->addWidget(contents, 24);
    firstRow->addWidget(method, 24);
    firstRow->addWidget(formula, 23);
    firstRow->addWidget(commands, 25);
    auto* secondRow = new QHBoxLayout;
    secondRow->addWidget(meta, 24);
    secondRow->addWidget(periodicity, 26);
    secondRow->addWidget(exportFormat, 19);
    secondRow->addStretch(31);
    // The options keep their designed height: the report takes the rest of a maximised
    // window, and the space stays empty while the report is hidden.
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(firstRow);
    outer->addLayout(secondRow);
    outer->addWidget(reportFrame_, 1);
    outer->addStretch();

    // The designed choices, kept when loading stops early.
    index_->setChecked(true);
    byProduct_->setChecked(true);
    jevonsLaspeyres_->setChecked(true);
    for (QCheckBox* box : {areaColumn_, levelColumn_, codeColumn_, descColumn_})
        box->setChecked(true);
    toExcel_->setChecked(true);

    connect(preview_, &QPushButton::clicked, this, [this] { cmdPreview_Click(); });
    connect(print_, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(export_, &QPushButton::clicked, this, [this] { cmdExport_Click(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(openWorkbook_, &QToolButton::clicked, this, [this] { imgExcel_Click(); });
    // The pick closes this window: it runs after the menu has handled its click.
    connect(selectAsDeflator_, &QAction::triggered, this, [this] {
        AfterEvent::run(this, [this] {
            // Tested when the deferred call runs, not at the click, so a mode ended in between
            // emits nothing.
            if (FormState == 9)
                emit deflatorSelected();
        });
    });
}

// Defined here because the header only forward-declares QPrinter and GridPrintDocument, and the
// unique_ptr members need the complete types to delete them.
TimeSeriesReportWindow::~TimeSeriesReportWindow() = default;

void TimeSeriesReportWindow::onDeflatorSelected(std::function<void()> picked) {
    // The listener lives with the window; its connection goes with it.
    const QString name = QStringLiteral("deflatorRequest");
    // Deleting the former request object cuts its connection, so a second call replaces the
    // listener and one pick is not reported twice. Without a former one this deletes null, which
    // does nothing.
    delete findChild<QObject*>(name, Qt::FindDirectChildrenOnly);
    auto* request = new QObject(this);
    request->setObjectName(name);
    connect(this, &TimeSeriesReportWindow::deflatorSelected, request, std::move(picked));
}

void TimeSeriesReportWindow::Form_Load() {
    reportFrame_->hide();
    reportFrame_->setEnabled(false);
    // Read outside the try block below, so a database error here reaches the caller and is not
    // taken for a bad setting.
    storedMonths_ = EnginePart<TimeSeriesQueries>(context()).getTSRDates();
    if (storedMonths_.isEmpty())
        return;  // empty lists and the designed choices
    // The text follows the user's locale while the date itself travels as item data, so
    // startDate() need not parse a listed month back.
    for (const QDate& month : storedMonths_)
        startDate_->addItem(QLocale().toString(month, QLocale::ShortFormat), month);
    // Replaces the "Start Date" text with the first stored month, which lets Preview go ahead.
    startDate_->setCurrentIndex(0);
    const int stored = int(storedMonths_.size());
    // With 5 stored months the list offers 1 to 5 and 5 is preset; with 30 it offers 1 to 24 and
    // 12 is preset. The box is editable, so the list is no upper limit.
    const int offered = stored > 12 ? 24 : stored;
    periods_->clear();
    for (int n = 1; n <= offered; ++n)
        periods_->addItem(QString::number(n));
    periods_->setEditText(QString::number(stored > 12 ? 12 : stored));
    try {
        // Values other than 1 and 2 fall to Jevons:Laspeyres. The formula is set before the
        // method's setting is read, so a failure of that second read leaves the formula in force.
        const int impute = SettingWholeNumber(SettingKey::DefaultImpute);
        (impute == 1 ? dutotLaspeyres_ : impute == 2 ? jevonsGeoLaspeyres_ : jevonsLaspeyres_)->setChecked(true);
        // Here 2 means outlet and 3 region, the numbers buttonChoices() gives back for them; other
        // values mean product, which it gives back as 4.
        const int compile = SettingWholeNumber(SettingKey::DefaultCompile);
        (compile == 2 ? byOutlet_ : compile == 3 ? byRegion_ : byProduct_)->setChecked(true);
    } catch (const AppError&) {
        // A setting that is no number leaves the designed choices.
    }
    openWorkbook_->hide();
}

// Turns the box's text into a date: a listed text gives its item data, other text is parsed and
// must fall in a stored month. The typed day is kept, so 2024-03-15 with a stored 2024-03-01 gives
// the 15th. An invalid date means that nothing matched.
QDate TimeSeriesReportWindow::startDate() const {
    const QString text = startDate_->currentText().trimmed();
    const int item = startDate_->findText(text, Qt::MatchExactly);
    if (item >= 0)
        return startDate_->itemData(item).toDate();
    // A month typed as "MM/yyyy" or as an ISO date names a stored month too.
    for (const QDate& typed : {monthToDate(text), QDate::fromString(text, Qt::ISODate)})
        for (const QDate& month : storedMonths_)
            if (typed.isValid() && typed.year() == month.year() && typed.month() == month.month())
                return typed;
    return {};
}

TimeSeriesChoices TimeSeriesReportWindow::buttonChoices() const {
    // In each group the first button that is on decides.
    TimeSeriesChoices c;
    c.contents = index_->isChecked()               ? SeriesContents::Index
                 : shortTermRelative_->isChecked() ? SeriesContents::ShortTermRelative
                                                   : SeriesContents::UpdatedWeight;
    // These numbers go to the stored-row query as they are. The final 3 stands for By Region
    // without testing its button, as 5 below stands for Jevons:Laspeyres.
    c.method = byProduct_->isChecked() ? 4 : byOutlet_->isChecked() ? 2 : 3;
    c.formula = dutotLaspeyres_->isChecked() ? 1 : jevonsGeoLaspeyres_->isChecked() ? 2 : 5;
    c.area = areaColumn_->isChecked();
    c.level = levelColumn_->isChecked();
    c.code = codeColumn_->isChecked();
    c.desc = descColumn_->isChecked();
    return c;
}

// Adds the two typed values to the button choices and stops at the first that cannot be used, so
// the user gets one message at a time.
std::optional<TimeSeriesChoices> TimeSeriesReportWindow::readChoices() const {
    TimeSeriesChoices c = buttonChoices();
    c.start = startDate();
    if (!c.start.isValid()) {
        UserPrompts::inform(QStringLiteral("Please choose the start date from the list of compiled months."));
        return std::nullopt;
    }
    bool whole = false;
    // An empty text or "2.5" leaves whole false; "0" and "-3" parse but fail the test for at least
    // 1.
    c.periods = periods_->currentText().trimmed().toInt(&whole);
    if (!whole || c.periods < 1) {
        UserPrompts::inform(QStringLiteral("The number of periods must be a whole number of at least 1."));
        return std::nullopt;
    }
    return c;
}

// Runs in a fixed order: drop the page preview, read the choices, build and fill under the busy
// flag, then release the table before any message about missing data or a stop. Choices that
// cannot be read leave the former report in the grid.
void TimeSeriesReportWindow::cmdPreview_Click() {
    if (isBusy())
        return;
    hidePrintPreview();
    if (startDate_->currentText() == NoStartDate)
        return;
    const std::optional<TimeSeriesChoices> choices = readChoices();
    if (!choices)
        return;
    // Taken after the early returns and held to the end, so the closing messages also run while
    // the window counts as busy.
    const BusyScope busy(*this);
    EngineHost& host = context().hostOrSilent();
    // Declared outside the try block because its outcome is still needed after the wait cursor has
    // gone.
    TimeSeriesBuild build;
    try {
        WaitCursor wait;
        build = BuildTimeSeriesTable(context(), *choices);
        if (build.end == TimeSeriesEnd::Built) {
            const TimeSeriesTable& table = build.table;
            reportFrame_->setEnabled(true);
            reportFrame_->show();
            reportFrame_->setTitle(
                QStringLiteral("Time Series Report - (%1 X %2) records.").arg(table.months()).arg(table.rows.size()));
            // Must come before the fill: the remembered colours belong to the old report's cells
            // and would otherwise be painted over the new one later.
            forgetHighlight();
            FillTimeSeriesGrid(*grid_, table);
            // Set only after the grid is filled, so a failure on the way cannot pass for a
            // finished report.
            shown_ = choices;
            host.setStatus(QStringLiteral("Ready..."));
        }
    } catch (const AppError& e) {
        // A database that cannot be read is no missing data: say what failed.
        clearReport();
        host.setStatus(QStringLiteral("Ready..."));
        reportError(e, QStringLiteral("cmdPreview_Click"));
        return;
    }
    // Both outcomes are copied out first, since build is emptied before they are acted on.
    const bool noData = build.end == TimeSeriesEnd::NoData;
    const bool stopped = build.end == TimeSeriesEnd::Cancelled;
    // The table's rows went into the grid; their memory, made on the reading thread, goes
    // back to the system, or each Preview would leave the process the larger by a table.
    build = {};
    GiveBackFreedMemory();
    if (noData)
        showFailure();
    if (stopped)
        ShowReportStopped(host, QStringLiteral("The preview"), [this] { clearReport(); });
}

void TimeSeriesReportWindow::clearReport() {
    reportFrame_->setEnabled(false);
    reportFrame_->hide();
    // Comes before clearGrid(), while the remembered cells still exist; afterwards the list is
    // empty for the next report.
    forgetHighlight();
    grid_->clearGrid();
    // From here reportShown() is false and both exports refuse.
    shown_.reset();
}

// Clears first, so the former report is already gone while the message is open.
void TimeSeriesReportWindow::showFailure() {
    clearReport();
    UserPrompts::inform(QStringLiteral("The system is unable to generate time series report that meets your "
                                       "requirements\nThis could due to particular data is not available. \n"
                                       "Please re-compile and try again."));
    context().hostOrSilent().setStatus(QStringLiteral("Ready..."));
}

// Shown in the report frame, even while the frame itself is hidden.
bool TimeSeriesReportWindow::previewShowing() const { return printPreview_ && !printPreview_->isHidden(); }

void TimeSeriesReportWindow::hidePrintPreview() {
    if (!previewShowing())
        return;
    // Its pages are the grid's as it stood: the next Print lays out the grid anew.
    delete printPreview_;
    // Without this, previewShowing() would look into a deleted widget.
    printPreview_ = nullptr;
    // The preview was given a bare pointer to this document, so the pages may go only after the
    // widget has been deleted.
    document_.reset();
    grid_->show();
}

// Works in two stages: the first press leaves the page preview and returns to the grid, the next
// one closes the window.
void TimeSeriesReportWindow::cmdCancel_Click() {
    if (previewShowing()) {
        hidePrintPreview();
        return;
    }
    closeWindow();
}

void TimeSeriesReportWindow::busyChanged(bool busy) {
    // The build turns the event loop: a second one may not start meanwhile.
    preview_->setEnabled(!busy);
}

void TimeSeriesReportWindow::closeEvent(QCloseEvent* event) {
    // The base class decides first and may refuse the close; the mode must then survive, as the
    // window stays open.
    ChildWindow::closeEvent(event);
    if (event->isAccepted())
        FormState = 0;  // the deflator mode ends with the window
}

void TimeSeriesReportWindow::flex_HighlightSelection(int row) {
    // Heading rows are not painted, and a click on one leaves the present highlight alone.
    if (row < grid_->fixedRows())
        return;
    // Must precede the loop: on a second click on the same row, red would otherwise be recorded as
    // the cells' own background and never leave them.
    forgetHighlight();
    for (int c = grid_->fixedCols(); c < grid_->cols(); ++c) {
        // The colour is read before the next line overwrites it, and the persistent index follows
        // the cell if rows or columns move.
        highlighted_.append({QPersistentModelIndex(grid_->model()->index(row, c)), grid_->cellBackColor(row, c)});
        grid_->setCellBackColor(row, c, HighlightRed);
    }
}

void TimeSeriesReportWindow::forgetHighlight() {
    // The cells travel with their rows and columns when the grid is sorted or a column
    // dragged; a new report makes new cells.
    for (const auto& [cell, background] : std::as_const(highlighted_))
        if (cell.isValid())
            grid_->setCellBackColor(cell.row(), cell.column(), background);
    // Emptied even where a cell had become invalid, so no colour is applied twice.
    highlighted_.clear();
}

QMenu* TimeSeriesReportWindow::flex_MouseDown(int row) {
    flex_HighlightSelection(row);
    // A negative row gets no menu in any mode; outside mode 9 the click only highlights.
    return FormState == 9 && row >= 0 ? popupMenu_ : nullptr;
}
