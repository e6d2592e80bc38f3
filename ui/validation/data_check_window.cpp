/*
 * Runs the pre-compile data check and lists the errors it finds in a grid, one row an error.
 * CheckData() is the way in, also for both refreshes: it finishes the check before it looks for a
 * window, then fills the open one or a new one through showErrors(), or lets showNothingFound()
 * tell the user and close it. The hidden EstSN column carries the outlet's serial number to the
 * double click and to the note target. AppErrors pass through CheckData(), and the two refresh
 * handlers report them.
 */
#include "ui/validation/data_check_window.h"

#include "engine/store/cell_value.h"
#include "engine/store/engine_context.h"
#include "engine/validation/data_check.h"
#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/updates_paused.h"
#include "shell/after_event.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/error_reporter.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "ui/shared/grid_menu.h"
#include "ui/shared/stopped_report.h"
#include "ui/validation/validation_looks.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor kDarkBlue(0x00, 0x00, 0xC0);
// At 15 twips a pixel, 250 twips are 16.7 pixels, rounded up to 17.
constexpr int kRowHeight = 17;  // 250 twips

// The column widths after a fill, and after every later resize of the window.
const QList<double> kFilledShares{0.08, 0.26, 0.16, 0.23, 0.23};
// Both lists hold one share for each visible column, OutletID to Remedy. The shares after a fill
// add up to 0.96 and these to 1.00; Product Code drops from 0.16 to 0.08 here, while Error Type
// and Remedy grow from 0.23 to 0.30.
const QList<double> kResizedShares{0.08, 0.24, 0.08, 0.30, 0.30};

QPushButton* boldButton(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    return button;
}

}  // namespace

DataCheckWindow::DataCheckWindow(EngineContext& context, MainFrame& frame, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmDataChecker"), parent), frame_(frame) {
    setWindowTitle(QStringLiteral("Data Diagnosis and Data Check"));
    setAttribute(Qt::WA_DeleteOnClose);

    frame1_ = new QGroupBox(QStringLiteral("Check Data Error"), this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    // A group box hands its font down to its children, so the label inside turns bold with the
    // title.
    QFont bold = frame1_->font();
    bold.setBold(true);
    frame1_->setFont(bold);
    QPalette framePalette = frame1_->palette();
    framePalette.setColor(QPalette::WindowText, kDarkBlue);
    frame1_->setPalette(framePalette);

    label1_ = new QLabel(QStringLiteral("Data Diagnosis and Error Check Report:"), frame1_);
    label1_->setObjectName(QStringLiteral("Label1"));
    QPalette labelPalette = label1_->palette();
    labelPalette.setColor(QPalette::WindowText, ValidationLooks::kDarkRed);
    label1_->setPalette(labelPalette);
    refresh_ = boldButton(QStringLiteral("cmdRefresh"), QStringLiteral("Refresh"), frame1_);
    cancel_ = boldButton(QStringLiteral("Command1"), QStringLiteral("Cancel"), frame1_);

    grid_ = new FlexGrid(frame1_);
    grid_->setObjectName(QStringLiteral("flex"));
    // The frame's bold font would pass down to the grid: its cells are not bold.
    QFont plain = grid_->font();
    plain.setBold(false);
    grid_->setFont(plain);

    auto* top = new QHBoxLayout;
    top->addWidget(label1_);
    top->addStretch(1);
    top->addWidget(refresh_);
    top->addWidget(cancel_);
    auto* inner = new QVBoxLayout(frame1_);
    inner->addLayout(top);
    inner->addWidget(grid_, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame1_);
    holdStandardSize();

    connect(refresh_, &QPushButton::clicked, this, &DataCheckWindow::cmdRefresh_Click);
    connect(cancel_, &QPushButton::clicked, this, &DataCheckWindow::Command1_Click);
    GridMenu::attach(context, *this, *grid_);
    // The window the row opens loads after the grid has handled the double-click.
    connect(grid_, &FlexGrid::cellDoubleClicked, this,
            [this](int row, int) { AfterEvent::run(this, [this, row] { flex_DblClick(row); }); });
}

void DataCheckWindow::CheckData(EngineContext& context, MainFrame& frame) {
    DataCheckOutcome outcome;
    {
        // The wait cursor lasts for this block alone, so it is gone before a message or the window
        // comes up.
        WaitCursor wait;
        outcome = PreCompileDataCheck(context);
    }
    // Stopped by the user: nothing new to report; findings shown before are of the same
    // check and stay.
    if (outcome.stopped) {
        // The last argument stays empty because no window has been opened yet that would have to
        // be closed again.
        ShowReportStopped(context.hostOrSilent(), QStringLiteral("The data check"), {});
        return;
    }
    // Looked up after the check and not before, so no window pointer is held while the check runs.
    DataCheckWindow* window = openWindow();
    if (window) {
        frame.activateChild(window);
    } else {
        window = new DataCheckWindow(context, frame);
        frame.showChild(window, MainFrame::Show::Normal);
    }
    // With nothing found and no window open, the new window serves just to carry the message and
    // closes again.
    if (outcome.errors.empty())
        window->showNothingFound();
    else
        window->showErrors(outcome.errors);
}

// The open window, not one that Refresh has just closed.
DataCheckWindow* DataCheckWindow::openWindow() {
    // Qt deletes a closed window some time after the close, so the one cmdRefresh_Click() closed
    // can still be among the instances. Passing over it makes CheckData() open a new one.
    for (DataCheckWindow* window : openInstances<DataCheckWindow>())
        if (!window->isClosing())
            return window;
    return nullptr;
}

// The frame and grid are hidden before the message, so that findings of an earlier check do not
// stand behind the words that there are none.
void DataCheckWindow::showNothingFound() {
    frame1_->hide();
    grid_->hide();
    UserPrompts::inform(noDataErrorMessage());
    closeWindow();
}

// CheckData() calls this with at least one error. The cell values are gathered before the grid is
// touched; then come the heading, the rows in one go, and last the colours, which need the rows in
// place.
void DataCheckWindow::showErrors(const std::vector<DataCheckError>& errors) {
    using namespace DataCheckCol;
    QList<QVariantList> rows;
    rows.reserve(qsizetype(errors.size()));
    for (const DataCheckError& e : errors) {
        QVariantList cells(Count);
        cells[OutletID] = e.outletID;
        cells[OutletName] = e.outletName;
        cells[Code] = e.code;
        // flex_DblClick() reads this text back and picks its command by it, so the wording shown
        // here must stay one that isOutletErrorType() can judge.
        cells[ErrorType] = e.errorType();
        cells[Remedy] = e.remedy();
        cells[EstSN] = e.estSN;
        rows << cells;
    }
    frame1_->setTitle(dataCheckCaption(int(rows.size())));
    frame1_->show();
    const UpdatesPaused paused(*grid_);
    ValidationLooks::startGridFill(*grid_, Count, 0);
    grid_->show();
    // The window may still hold the rows of the last check; cutting the grid to its heading drops
    // them.
    grid_->setRows(1);
    grid_->setColAlignment(OutletID, FlexGrid::CenterCenter);
    for (int c = OutletName; c <= Remedy; ++c)
        grid_->setColAlignment(c, FlexGrid::LeftCenter);
    grid_->setColDataType(Code, FlexGrid::TypeText);
    // Indexed by column, from OutletID at 0 to Remedy at 4. A new visible column needs its heading
    // here at the same place, or the loop below reads past the end, and a share in both width
    // lists.
    const char* const headers[] = {"Outlet ID", "Outlet Name", "Product Code", "Error Type", "Remedy"};
    for (int c = OutletID; c <= Remedy; ++c) {
        grid_->setValue(0, c, QString::fromLatin1(headers[c]));
        grid_->setRangeAlignment(0, c, 0, c, FlexGrid::CenterCenter);
    }
    grid_->setRangeBold(0, OutletID, 0, Remedy, true);
    grid_->setRangeForeColor(0, OutletID, 0, Remedy, ValidationLooks::kBlue);
    grid_->loadRows(rows);
    grid_->setColHidden(EstSN, true);
    grid_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // Shades rows 1, 3, 5 and so on, beginning with the first error. It follows loadRows() because
    // the row count is taken from the grid.
    grid_->changeCells(1, OutletID, grid_->rows() - 1, Remedy, [this] {
        for (int r = 1; r < grid_->rows(); r += 2)
            grid_->setRangeBackColor(r, OutletID, r, Remedy, ValidationLooks::kLightGrey);
    });
    // With the heading alone the range would run from row 1 back to row 0.
    if (grid_->rows() > 1)
        grid_->setRangeForeColor(1, OutletName, grid_->rows() - 1, OutletName, ValidationLooks::kRed);
    grid_->setEditable(false);
    grid_->setColumnShares(kFilledShares);
}

// The list closes before the check runs, so a check that is stopped or fails does not bring it
// back. One that finds errors shows them in a new window.
void DataCheckWindow::cmdRefresh_Click() {
    closeWindow();
    try {
        CheckData(context(), frame_);
    } catch (const AppError& e) {
        ErrorReporter::ShowAppError(e.number(), QStringLiteral("cmdRefresh_Click, frmDataChecker"), e.description());
    }
}

// Here the window stays open during the check: CheckData() finds it and fills it again, and after
// a stop or an error the old rows still stand.
void DataCheckWindow::refreshFromGridMenu() {
    try {
        CheckData(context(), frame_);
    } catch (const AppError& e) {
        ErrorReporter::ShowAppError(e.number(), QStringLiteral("mnuRefresh1_Click, frmMenu"), e.description());
    }
}

void DataCheckWindow::Command1_Click() { closeWindow(); }

void DataCheckWindow::flex_DblClick(int row) {
    using namespace DataCheckCol;
    // Row 0 is the heading. The upper bound matters because the call comes after the double click
    // has been handled, when the grid may have fewer rows than at the click.
    if (row < 1 || row >= grid_->rows())
        return;
    const QString estSN = grid_->text(row, EstSN).trimmed();
    if (estSN.isEmpty())
        return;
    // A row with serial number 12 runs LoadOutlet with 12 when its error type is an outlet rule,
    // otherwise LoadProduct with 12, the outlet's name and its ID. For LoadProduct a text that is
    // no whole number goes on as 0.
    if (isOutletErrorType(grid_->text(row, ErrorType)))
        Commands::run(CommandId::LoadOutlet, {requireWholeNumber(estSN, QStringLiteral("outlet serial number"))});
    else
        Commands::run(CommandId::LoadProduct,
                      {wholeNumber(estSN).value_or(0), grid_->text(row, OutletName), grid_->text(row, OutletID), {}});
}

NoteTarget DataCheckWindow::noteTarget(int) const {
    using namespace DataCheckCol;
    // Without a current cell Qt gives -1, which the test below turns into an empty target, as it
    // does for the heading.
    const int row = grid_->currentRow();
    if (row < 1 || row >= grid_->rows())
        return {};
    return {grid_->text(row, EstSN).trimmed(), grid_->text(row, OutletID), {}, {}};
}

// A grid without data rows is left alone, so resizes that come before the first fill do not set
// these widths.
void DataCheckWindow::resizeEvent(QResizeEvent* event) {
    ChildWindow::resizeEvent(event);
    if (grid_->rows() > 1)
        grid_->setColumnShares(kResizedShares);
}
