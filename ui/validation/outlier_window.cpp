/*
 * Fills a window with the outliers found in a preview data set: a small statistics grid above, the
 * priced rows with their z-scores below. FindOutliers and cmdCalculate_Click both hand a closure
 * over session_ to detect, which runs it with the event loop turning and passes the result to
 * showRun. showRun loads the grids first, then paints the outlier marks, then the imputed prices,
 * because each step paints over the one before. A new threshold does not detect again: the marks
 * are recomputed from the z-scores standing in the grid. The busy state keeps a second detection
 * or repaint from starting while one is under way.
 */
#include "ui/validation/outlier_window.h"

#include "engine/store/engine_context.h"
#include "engine/store/stepped_work.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/number_format.h"
#include "platform/ui/updates_paused.h"
#include "platform/ui/win_color.h"
#include "shell/user_prompts.h"
#include "ui/shared/grid_menu.h"
#include "ui/shared/help_files.h"
#include "ui/shared/main_frame.h"
#include "ui/shared/named_widget.h"
#include "ui/shared/progress_window.h"
#include "ui/shared/stopped_report.h"
#include "ui/shared/text_color.h"
#include "ui/validation/validation_looks.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace ValidationLooks;

namespace {

// The columns that show and are marked: ID to Z-Score.
constexpr int kLastShownCol = OutlierCol::ZScore;

// A missing value becomes an invalid QVariant instead of 0, so a row without a relative or z-score
// is not taken for one whose figure is zero.
QVariant outlierCell(const std::optional<double>& value) { return value ? QVariant(*value) : QVariant(); }

// The grid rows of run rows first..first+count-1.
QList<QVariantList> outlierResultRows(const OutlierRun& run, int first, int count) {
    using namespace OutlierCol;
    // first counts from 0 into run.rows, while the grid's data starts at row 1 below the headers:
    // run row 0 is grid row 1. The caller keeps first + count within run.rows, as nothing is
    // checked here.
    QList<QVariantList> rows;
    rows.reserve(count);
    for (int r = first; r < first + count; ++r) {
        const OutlierRow& row = run.rows[size_t(r)];
        // The list is created at its full width, so the cells can be assigned by their OutlierCol
        // index whatever the order of the lines below.
        QVariantList cells(Count);
        cells[Id] = row.id;
        cells[Code] = row.code;
        cells[PrevPrice] = row.prev;
        cells[CurrPrice] = row.curr;
        cells[Stpr] = outlierCell(row.stpr);
        cells[ZScore] = outlierCell(row.z);
        cells[Mark] = row.mark;
        cells[EstSN] = row.estSN;
        cells[PrevFlag] = row.prevFlag;
        cells[CurrFlag] = row.currFlag;
        rows << cells;
    }
    return rows;
}

QRadioButton* option(const char* caption, const char* name, QWidget* parent) {
    auto* button = named(new QRadioButton(QString::fromLatin1(caption), parent), name);
    setEnabledTextColor(button, kDarkOrange);
    return button;
}

}  // namespace

// The window is shown before it detects, so the progress window has a visible window to stand
// over. FindOutliers returns only when the detection has ended, and too few observations or a
// stopped first run close the window by then, so a caller must not count on the returned window
// still being open.
OutlierWindow* OutlierWindow::open(EngineContext& context, MainFrame& frame, const QList<QVariantList>& dataSet) {
    auto* window = new OutlierWindow(context, frame);
    frame.showChild(window, MainFrame::Show::Maximized);
    window->FindOutliers(dataSet);
    return window;
}

OutlierWindow::OutlierWindow(EngineContext& context, MainFrame&, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmStats"), parent) {
    setWindowTitle(QStringLiteral("Data Validation - Detection of Outliers"));
    // Qt deletes the window once it is closed, and session_ with the data set it keeps goes with
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    holdStandardSize();

    auto* top = named(new QGroupBox(this), "Frame1");
    // Radio buttons exclude each other within one parent. The methods and the imputed-price choice
    // therefore need separate group boxes, or choosing one of the latter would clear the method.
    auto* methods = named(new QGroupBox(top), "Frame5");
    zScore_ = option("Z-Score Method", "optZ", methods);
    boxPlot_ = option("Box Plots Method", "optBoxPlot", methods);
    logNormal_ = option("Log-normal Method", "optLogNormal", methods);
    logNormal_->setToolTip(QStringLiteral("What is Log-normal Method"));
    threshold_ = named(new QComboBox(methods), "cmbS");
    setEnabledTextColor(threshold_, kBlue);
    // Each entry holds the object name, the tooltip and the help topic that the button opens.
    // Their order must follow the method rows 0 to 2 of the layout below.
    const std::tuple<const char*, const char*, int> images[] = {{"imgZ", "What is Z-score Method ", 6},
                                                                {"imgBoxPlot", "What is Box Plots Method", 7},
                                                                {"imgLogNormal", "What is log normal test", 8}};
    auto* methodLayout = new QGridLayout(methods);
    int row = 0;
    for (const auto& [name, tip, topic] : images) {
        auto* image = named(new QToolButton(methods), name);
        image->setText(QStringLiteral("?"));
        image->setToolTip(QString::fromLatin1(tip));
        image->hide();  // the window has never shown them
        // The topic is copied into the handler, since the loop's binding is gone by the time a
        // click comes.
        connect(image, &QToolButton::clicked, this, [topic = topic] { HelpFiles::ShowHelpContext(1, topic); });
        helpImages_ << image;
        methodLayout->addWidget(image, row++, 2);
    }
    methodLayout->addWidget(zScore_, 0, 0);
    methodLayout->addWidget(threshold_, 0, 1);
    methodLayout->addWidget(boxPlot_, 1, 0);
    methodLayout->addWidget(logNormal_, 2, 0);

    auto* imputed = named(new QGroupBox(top), "Frame4");
    include_ = option("Include Imputed Price(s)", "optIncl", imputed);
    exclude_ = option("Exclude Imputed Price(s)", "optExcl", imputed);
    auto* imputedLayout = new QVBoxLayout(imputed);
    imputedLayout->addWidget(include_);
    imputedLayout->addWidget(exclude_);

    auto* statisticsFrame = named(new QGroupBox(top), "Frame6");
    statistics_ = gridIn(statisticsFrame, "fg2");

    auto* left = new QVBoxLayout;
    left->addWidget(methods);
    left->addWidget(imputed);
    auto* topLayout = new QHBoxLayout(top);
    // The two numbers are stretch factors, not pixels: of 349 + 609 = 958 parts the options take
    // about 36 % of the width and the statistics about 64 %.
    topLayout->addLayout(left, 349);
    topLayout->addWidget(statisticsFrame, 609);

    auto* buttonsFrame = named(new QGroupBox(this), "Frame3");
    calculate_ = named(new QPushButton(QStringLiteral("C&alculate"), buttonsFrame), "cmdCalculate");
    auto* cancel = named(new QPushButton(QStringLiteral("&Cancel"), buttonsFrame), "cmdCancel");
    auto* help = named(new QPushButton(QStringLiteral("&Help"), buttonsFrame), "cmdHelp");
    auto* buttons = new QVBoxLayout(buttonsFrame);
    buttons->addStretch(1);
    for (QPushButton* b : {calculate_, cancel, help})
        buttons->addWidget(b);
    buttons->addStretch(1);

    resultFrame_ = named(new QGroupBox(QStringLiteral("Outlier Detection"), this), "Frame2");
    resultFrame_->setStyleSheet(QStringLiteral("QGroupBox { color: #0000c0; }"));
    results_ = gridIn(resultFrame_, "fg");
    GridMenu::attach(context, *this, *results_);
    layOutAboveGrid(this, top, 758, buttonsFrame, 215, resultFrame_);

    // The defaults are set before the signals are connected. Set afterwards, each would start a
    // calculation while the window is still being built and has no data set.
    zScore_->setChecked(true);
    exclude_->setChecked(true);

    // A change of method toggles two buttons, the one going off and the one coming on. Acting only
    // on the latter gives one detection for each choice.
    connect(zScore_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            methodChosen(true);
    });
    connect(logNormal_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            methodChosen(true);
    });
    connect(boxPlot_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            methodChosen(false);
    });
    connect(include_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            cmdCalculate_Click();
    });
    connect(exclude_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            cmdCalculate_Click();
    });
    // Qt emits activated only for a choice by the user. showRun can thus refill the list and set
    // its item without triggering a repaint for each change.
    connect(threshold_, &QComboBox::activated, this, [this] { cmbS_Click(); });
    connect(calculate_, &QPushButton::clicked, this, [this] { cmdCalculate_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(help, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });
}

// Z-score is the fallback when neither of the other two methods is checked.
OutlierOptions OutlierWindow::options() const {
    OutlierOptions o;
    o.method = boxPlot_->isChecked()     ? OutlierMethod::BoxPlot
               : logNormal_->isChecked() ? OutlierMethod::LogNormal
                                         : OutlierMethod::ZScore;
    o.includeImputed = include_->isChecked();
    return o;
}

// thresholds is false for the box plot, which has no threshold to choose. showRun sets the enabled
// state again from the finished run.
void OutlierWindow::methodChosen(bool thresholds) {
    threshold_->setEnabled(thresholds);
    cmdCalculate_Click();
}

void OutlierWindow::FindOutliers(const QList<QVariantList>& InputData) {
    // The options are read now and held by value, so an option clicked while the detection runs
    // does not alter it halfway. The data is held by value too and does not depend on the caller's
    // list.
    detect([this, data = InputData, chosen = options()] { return session_.findOutliers(data, chosen); });
}

void OutlierWindow::cmdCalculate_Click() {
    detect([this, chosen = options()] { return session_.recalculate(chosen); });
}

// The detection runs beside the event loop, so the windows paint meanwhile; this window
// is busy until it ends (its commands wait, it stays open). One progress window stands
// from the start to the filled grids: closed during the detection, nothing is shown, and
// a window that never showed a detection closes.
void OutlierWindow::detect(const std::function<std::optional<OutlierRun>()>& run) {
    // The event loop turns during a detection, so a click can arrive here again. Without this
    // return a second run would work on the same session_ while the first is still using it.
    if (isBusy())
        return;
    std::optional<OutlierRun> detected;
    bool stopped = false;
    {
        // The block sets the life of the progress window: it covers detection and grid filling,
        // and is gone before any message below appears.
        CommandProgress progress(context().hostOrSilent(), QStringLiteral("Detection of Outliers"),
                                 QStringLiteral("Detecting the outliers, please wait..."), window());
        {
            // Busy ends with the detection itself; showRun takes its own scope for the filling.
            const BusyScope busy(*this);
            detected = whileStepping(context().hostOrSilent(), run);
        }
        // Copied out because progress no longer exists where the stop is handled.
        stopped = progress.closed();
        // Only a run with rows to show is displayed under the progress window. The other outcomes
        // bring a message and wait until the block has ended.
        if (detected && !stopped && detected->outcome == OutlierOutcome::Detected) {
            progress.setText(QStringLiteral("Loading the rows into the grid, please wait..."));
            showRun(*detected);
            shown_ = true;
            return;
        }
    }
    if (stopped) {
        // The grids held the detection of other options: nothing stays, and a window that
        // never showed one goes.
        ShowReportStopped(context().hostOrSilent(), QStringLiteral("The detection of outliers"), [this] {
            // shown_ tells the two cases apart. Stopping a recalculation empties the grids and
            // resets shown_; if the next detection is stopped as well, the window closes, as it
            // does when the very first one is stopped.
            if (!shown_) {
                closeWindow();
                return;
            }
            statistics_->clearGrid();
            results_->clearGrid();
            shown_ = false;
        });
        return;
    }
    // A detected run has returned above, so what arrives here is a run with too little data. An
    // empty optional leaves the window as it was.
    if (detected)
        showRun(*detected);  // its message, once the progress window is gone
}

// run belongs to detect's stack, not to this window, so its message can still be read after
// closeWindow. Too few observations close the window; too little data only informs and leaves the
// grids untouched.
void OutlierWindow::showRun(const OutlierRun& run) {
    switch (run.outcome) {
    case OutlierOutcome::NotEnoughObservations:
        closeWindow();
        UserPrompts::inform(run.message());
        return;
    case OutlierOutcome::NotEnoughData: UserPrompts::inform(run.message()); return;
    case OutlierOutcome::Detected: break;
    }
    const BusyScope busy(*this);  // a national run's rows load with the event loop turning
    fillStatistics(run.stats);
    // The list is rebuilt for each run with 3S as the standing choice. For a run with a threshold
    // item, setCurrentText below selects that item; a text not in the list would leave 3S
    // selected.
    threshold_->clear();
    threshold_->addItems({QStringLiteral("1S"), QStringLiteral("2S"), QStringLiteral("3S")});
    threshold_->setCurrentIndex(2);
    // The rows must be in the grid before marking: paintMarks takes its range from the grid's row
    // count, and markByThreshold reads the z-scores from its cells.
    fillResults(run);
    calculate_->setFocus();
    if (run.thresholdItem.isEmpty()) {
        // The box plot marks by the quartiles the statistics grid shows.
        threshold_->setEnabled(false);
        paintMarks(run.marks);
    } else {
        threshold_->setEnabled(true);
        threshold_->setCurrentText(run.thresholdItem);
        markByThreshold();
    }
    // Comes last because paintMarks resets the text colours of every data row and would wipe out
    // the red of the imputed prices.
    markImputedPrices(run);
}

void OutlierWindow::fillStatistics(const OutlierStatistics& stats) {
    FlexGrid& g = *statistics_;
    g.clearGrid();
    g.setFixedRows(0);
    g.setFixedCols(0);
    g.setCols(5);
    g.setRows(4);
    g.setGridColors(WinColor(0x8000000F), g.gridColor());
    g.setSelectionBehavior(QAbstractItemView::SelectRows);
    g.verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    g.loadRows(stats.gridRows());
    // Columns 0 and 1 form one pair and 3 and 4 another, coloured alike; the narrow column 2 keeps
    // them apart.
    for (int r = 0; r < 4; ++r) {
        for (int c : {0, 3})
            g.setCellForeColor(r, c, kBlue);
        for (int c : {1, 4})
            g.setCellForeColor(r, c, kDarkRed);
        for (int c = 0; c < 5; ++c)
            g.setCellBold(r, c, true);
    }
    g.setRangeAlignment(0, 1, 0, 1, FlexGrid::RightCenter);
    g.setColumnsFitText(true);
    const QList<double> shares{0.23, 0.23, 0.07, 0.23, 0.23};
    g.setColumnShares(shares);
    // The panel takes the room its figures need at their shares: a scroll bar would hide
    // a row of them.
    int room = 0;
    // Each column asks for the panel width at which its share just holds its text, and the largest
    // demand wins. A text of 100 pixels at 0.23 needs 435, one of 30 at 0.07 needs 429, so the
    // room is 435. Rounding up avoids losing the last pixel, and no share may be 0 here.
    for (int c = 0; c < shares.size(); ++c)
        room = std::max(room, int(std::ceil(g.textWidth(c) / shares[c])));
    g.setMinimumWidth(room + 2 * g.frameWidth());
}

void OutlierWindow::fillResults(const OutlierRun& run) {
    using namespace OutlierCol;
    FlexGrid& g = *results_;
    const UpdatesPaused paused(g);
    startGridFill(g, Count, 0);
    g.show();
    // Only the header row is left; the data rows are added below it by loadRowsInParts.
    g.setRows(1);
    const QStringList headers = {QStringLiteral("ID"),         QStringLiteral("Code"), QStringLiteral("Prev Price"),
                                 QStringLiteral("Curr Price"), QStringLiteral("STPR"), QStringLiteral("Z-Score")};
    // headers is indexed by column number, so it needs one text for every column up to
    // kLastShownCol, in the order of OutlierCol.
    for (int c = Id; c <= kLastShownCol; ++c) {
        g.setValue(0, c, headers[c]);
        g.setCellBold(0, c, true);
    }
    g.setRangeAlignment(0, Id, 0, kLastShownCol, FlexGrid::CenterCenter);
    g.setColAlignment(Id, FlexGrid::CenterCenter);
    for (int c = Code; c <= kLastShownCol; ++c)
        g.setColAlignment(c, FlexGrid::RightCenter);
    // The columns take their formats before the rows come: the rows are measured as
    // they load, in the texts they show.
    for (int c : {PrevPrice, CurrPrice, Stpr}) {
        g.setColDataType(c, FlexGrid::TypeDouble);
        g.setColFormat(c, QStringLiteral("#.##"));
    }
    g.setColDataType(ZScore, FlexGrid::TypeDouble);
    g.setColFormat(ZScore, QStringLiteral("#.####"));
    // The hidden columns still carry data: noteTarget reads the outlet's serial number from EstSN.
    // Their shares below are 0, with one entry for each of the ten columns.
    for (int c = kLastShownCol + 1; c < Count; ++c)
        g.setColHidden(c, true);
    g.setColumnsFitText(true);
    g.setColumnShares({0.13, 0.13, 0.18, 0.18, 0.18, 0.18, 0, 0, 0, 0});
    const int rows = int(run.rows.size());
    // The callback refers to run without copying it, so run must outlive the loading.
    g.loadRowsInParts(1, rows, [&run](int first, int count) { return outlierResultRows(run, first, count); });
    // Qt applies a new default size to the existing rows too, so the header row gets its own
    // height only afterwards. A twip is 1/1440 inch: at 96 dots per inch, 320 of them make 21.3
    // pixels, hence 21.
    g.verticalHeader()->setDefaultSectionSize(kRowHeight);
    g.setRowHeight(0, 21);  // 320 twips
    g.setEditable(true);
    g.setExplorerBar(true);
    g.setSelectionBehavior(QAbstractItemView::SelectRows);
}

// Grid row r takes mark r - 1, so the marks must be in the grid's present row order. Each part is
// first reset to the plain look, which removes the marks of an earlier threshold, and then marked.
void OutlierWindow::paintMarks(const OutlierMarks& marks) {
    FlexGrid& g = *results_;
    const int last = g.rows() - 1;
    const int first = OutlierCol::Id;
    g.changeRowsInParts(1, last, first, kLastShownCol, [&](int r1, int r2) {
        g.setRangeForeColor(r1, first, r2, kLastShownCol, kBlack);
        g.setRangeBackColor(r1, first, r2, kLastShownCol, kWhite);
        g.setRangeBold(r1, first, r2, kLastShownCol, false);
        // Starts at the first odd row of the part, so the stripes run on unbroken across parts:
        // for rows 4 to 7 it greys 5 and 7.
        for (int r = r1 % 2 == 1 ? r1 : r1 + 1; r <= r2; r += 2)
            g.setRangeBackColor(r, first, r, kLastShownCol, kLightGrey);
        // Set before the marks, so that a marked row's colour replaces the blue as well.
        g.setRangeForeColor(r1, OutlierCol::Stpr, r2, OutlierCol::Stpr, kBlue);
        // Rows beyond the end of the marks keep the plain look instead of reading past the list.
        for (int r = r1; r <= r2 && r - 1 < int(marks.marks.size()); ++r) {
            switch (marks.marks[size_t(r - 1)]) {
            case OutlierMark::Extreme:
                g.setRangeForeColor(r, first, r, kLastShownCol, kRed);
                g.setRangeBackColor(r, first, r, kLastShownCol, kYellow);
                g.setRangeBold(r, first, r, kLastShownCol, true);
                break;
            case OutlierMark::Mild:
                g.setRangeForeColor(r, first, r, kLastShownCol, kOrange);
                g.setRangeBackColor(r, first, r, kLastShownCol, kLightYellow);
                g.setRangeBold(r, first, r, kLastShownCol, true);
                break;
            case OutlierMark::None: break;
            }
        }
    });
    resultFrame_->setTitle(marks.caption);
}

void OutlierWindow::cmbS_Click() {
    // While a run is being loaded the grid is only partly filled, so a choice made then is not
    // painted.
    if (isBusy())
        return;
    const BusyScope busy(*this);  // a national table's marks are painted with the loop turning
    markByThreshold();
}

void OutlierWindow::markByThreshold() {
    // The box plot's marks come with the run and do not depend on a threshold, so they are left
    // alone.
    if (!zScore_->isChecked() && !logNormal_->isChecked())
        return;
    // The z-scores as the grid holds them now: sorted or edited, the marks follow.
    std::vector<std::optional<double>> z;
    for (int r = 1; r < results_->rows(); ++r) {
        double value = 0;
        // A cell that does not read as a number still adds an entry, an empty one. Skipping it
        // would shift the marks of all rows below it by one.
        z.push_back(ReadNumber(results_->value(r, OutlierCol::ZScore), &value) ? std::optional<double>(value)
                                                                               : std::nullopt);
    }
    paintMarks(markByZScore(z, threshold_->currentIndex() < 0 ? QString() : threshold_->currentText()));
}

// Pairs grid row r with run row r - 1, which holds only while the grid is in the order it was
// loaded; showRun therefore calls it within the same busy scope as the load. Only the text colour
// changes, so an outlier keeps its background and bold type.
void OutlierWindow::markImputedPrices(const OutlierRun& run) {
    results_->changeRowsInParts(1, int(run.rows.size()), 0, results_->cols() - 1, [&](int r1, int r2) {
        for (int r = r1; r <= r2; ++r) {
            const OutlierRow& row = run.rows[size_t(r - 1)];
            if (row.prevImputed())
                results_->setCellForeColor(r, OutlierCol::PrevPrice, kRed);
            if (row.currImputed())
                results_->setCellForeColor(r, OutlierCol::CurrPrice, kRed);
            // The relative depends on both prices, so one imputed price is enough: with only the
            // previous one imputed, Prev Price and STPR turn red and Curr Price stays as it is.
            if (row.prevImputed() || row.currImputed())
                results_->setCellForeColor(r, OutlierCol::Stpr, kRed);
        }
    });
}

// Reads the grid's cells, not the run, so the outlet is the one in the selected row even after
// sorting. A header row, or no current row (-1), gives an empty target.
NoteTarget OutlierWindow::noteTarget(int) const {
    const int row = results_->currentRow();
    if (row < results_->fixedRows())
        return {};
    return {results_->text(row, OutlierCol::EstSN).trimmed(), {}, results_->text(row, OutlierCol::Code), {}};
}

void OutlierWindow::cmdCancel_Click() { closeWindow(); }

void OutlierWindow::cmdHelp_Click() { HelpFiles::ShowHelpContext(1, 5); }
