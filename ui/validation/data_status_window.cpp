/*
 * Shows for each outlet how complete its price data is in the base, current and previous month,
 * with pictures for the statuses. LoadDiveIndicator() is the path that the menu, Refresh and
 * Change share: it settles the period, finds or opens the window, loads the rows and hands them to
 * showRows(). Whether the user is asked for the period hangs on a flag kept in ChooserResult and
 * not in a window, so it outlasts the window that Change closes. In the grid the row under the
 * mouse becomes the current row, a click puts a "..." button into a cell, and the button acts on
 * the current row.
 */
#include "ui/validation/data_status_window.h"

#include "engine/queries/data_status.h"
#include "engine/store/cell_value.h"
#include "engine/store/engine_part.h"
#include "engine/validation/data_status.h"
#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/updates_paused.h"
#include "shell/chooser_result.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/error_reporter.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "ui/shared/compilation_date_dialog.h"
#include "ui/shared/grid_menu.h"
#include "ui/shared/stopped_report.h"
#include "ui/validation/status_pictures.h"
#include "ui/validation/validation_looks.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// At 15 twips a pixel, 290 twips are 19.3 pixels, rounded to 19.
constexpr int kRowHeight = 19;  // 290 twips

const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kDarkBlue(0x00, 0x00, 0xC0);
const QColor kLightYellow(0xFF, 0xFF, 0xC0);
const QColor kLightGrey(0xF0, 0xF0, 0xF0);

// A row's cells in the grid's columns; the months and the outlet status as numbers,
// which the grid turns into pictures.
QVariantList statusCells(const DataStatusRow& row) {
    using namespace DataStatusCol;
    // Sized to Count at once, so that each value can be put at its column's index whatever the
    // order of the lines below.
    QVariantList cells(Count);
    cells[OutletID] = row.estID;
    cells[Status] = row.status;
    cells[Area] = row.area;
    cells[District] = row.district;
    cells[OutletName] = row.name;
    cells[BaseMonth] = int(row.base);
    cells[CurrentMonth] = int(row.curr);
    cells[PreviousMonth] = int(row.prev);
    cells[EstSN] = row.estSN;
    return cells;
}

QFont boldFont(QFont font) {
    font.setBold(true);
    return font;
}

QLabel* picture(const QString& name, const QPixmap& pixmap, const QString& tip, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(pixmap);
    label->setToolTip(tip);
    return label;
}

QLabel* caption(const QString& name, const QString& text, const QString& tip, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setToolTip(tip);
    return label;
}

QPushButton* button(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

QLineEdit* periodBox(const QString& name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);  // shown only, never read back
    QPalette p = box->palette();
    p.setColor(QPalette::Base, kLightYellow);
    box->setPalette(p);
    return box;
}

void darkBlueTitle(QGroupBox* frame) {
    QPalette p = frame->palette();
    p.setColor(QPalette::WindowText, kDarkBlue);
    frame->setPalette(p);
}

}  // namespace

DataStatusWindow::DataStatusWindow(EngineContext& context, MainFrame& frame, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmDiveIndicator"), parent), frame_(frame) {
    setWindowTitle(QStringLiteral("Data Status"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Child widgets without a font of their own take this one, so the captions, buttons and boxes
    // are bold too.
    setFont(boldFont(font()));

    auto* top = new QGroupBox(this);
    top->setObjectName(QStringLiteral("Frame2"));
    darkBlueTitle(top);
    baseDate_ = periodBox(QStringLiteral("txtBdate"), top);
    currentDate_ = periodBox(QStringLiteral("txtCdate"), top);
    change_ = button(QStringLiteral("cmdChange"), QStringLiteral("Change"), top);
    refresh_ = button(QStringLiteral("Command1"), QStringLiteral("Refresh"), top);
    cancel_ = button(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), top);

    const QString ready = QStringLiteral("Data is ready");
    const QString partial = QStringLiteral("Data is partially ready with missing variables");
    const QString notReady = QStringLiteral("Data is not ready");
    auto* period = new QGridLayout;
    period->addWidget(caption(QStringLiteral("lblBaseDate"), QStringLiteral("Base Period:"), {}, top), 0, 0);
    period->addWidget(baseDate_, 0, 1);
    // Spans two columns, the width of Refresh and Cancel together in the row beneath.
    period->addWidget(change_, 0, 2, 1, 2);
    period->addWidget(caption(QStringLiteral("Label4"), QStringLiteral("Current Period:"), {}, top), 1, 0);
    period->addWidget(currentDate_, 1, 1);
    period->addWidget(refresh_, 1, 2);
    period->addWidget(cancel_, 1, 3);

    auto* legend = new QGridLayout;
    // Each entry holds the picture's object name, the caption's object name and text, the month
    // status and the tip. The status numbers go through the same monthStatus() as the grid's
    // cells, so legend and grid show the same pictures: 1 for ready, 2 for partially ready, 0 for
    // not ready. The tips are references to the three strings above, which must live as long as
    // this table.
    const std::tuple<const char*, const char*, const char*, int, const QString&> months[] = {
        {"Image1", "Label1", "Data Ready", 1, ready},
        {"Image2", "Label2", "Data Partially Ready", 2, partial},
        {"Image3", "Label3", "Data not Ready", 0, notReady}};
    int row = 0;
    for (const auto& [image, label, text, status, tip] : months) {
        legend->addWidget(picture(QString::fromLatin1(image), StatusPictures::monthStatus(status), tip, top), row, 0);
        legend->addWidget(caption(QString::fromLatin1(label), QString::fromLatin1(text), tip, top), row, 1);
        ++row;
    }

    auto* outlets = new QGridLayout;
    // Each entry holds the object name, the outlet status, the tip, and the row and column in the
    // legend: status 5 stands in row 1, column 0. The pictures come from the same outletStatus()
    // that showRows() uses for the Status column.
    const std::tuple<const char*, int, const char*, int, int> statuses[] = {
        {"imgRefuse", 1, "Refuse to participate", 0, 0}, {"imgReported", 5, "Initiated and reported", 1, 0},
        {"Image5", 2, "Out of business", 0, 1},          {"Image4", 6, "Resending for reinitiation", 1, 1},
        {"Image6", 3, "Could not locate", 0, 2},         {"Image7", 8, "No relevant product", 1, 2},
        {"Image8", 9, "Not yet initiated", 0, 3}};
    for (const auto& [name, status, tip, r, c] : statuses)
        outlets->addWidget(picture(QString::fromLatin1(name), StatusPictures::outletStatus(status),
                                   QString::fromLatin1(tip), top),
                           r, c);

    auto* topLayout = new QHBoxLayout(top);
    topLayout->addLayout(period);
    topLayout->addSpacing(12);
    topLayout->addLayout(legend);
    topLayout->addStretch(1);
    topLayout->addLayout(outlets);

    gridFrame_ = new QGroupBox(this);
    gridFrame_->setObjectName(QStringLiteral("Frame1"));
    darkBlueTitle(gridFrame_);
    grid_ = new FlexGrid(gridFrame_);
    grid_->setObjectName(QStringLiteral("flex"));
    // Without mouse tracking Qt sends cellEntered only while a mouse button is held down, and the
    // selection would not follow the pointer.
    grid_->setMouseTracking(true);
    GridMenu::attach(context, *this, *grid_);
    (new QVBoxLayout(gridFrame_))->addWidget(grid_);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(top);
    outer->addWidget(gridFrame_, 1);
    holdStandardSize();

    connect(refresh_, &QPushButton::clicked, this, &DataStatusWindow::Command1_Click);
    connect(change_, &QPushButton::clicked, this, &DataStatusWindow::cmdChange_Click);
    connect(cancel_, &QPushButton::clicked, this, &DataStatusWindow::cmdCancel_Click);
    connect(grid_, &FlexGrid::cellClicked, this, &DataStatusWindow::flex_Click);
    connect(grid_, &FlexGrid::cellEntered, this, [this](int r, int) { flex_MouseMove(r); });
}

// True as long as the last result recorded is this one: a different value recorded by another
// chooser makes the next load ask for the period again.
bool DataStatusWindow::periodChosen() { return ChooserResult::last() == ChooserResult::kPeriodChosen; }
void DataStatusWindow::setPeriodChosen(bool chosen) {
    ChooserResult::record(chosen ? ChooserResult::kPeriodChosen : 0);
}

// A window that is closing can still be among the instances until Qt deletes it. Passing over it
// makes the load that follows Change open a new window.
DataStatusWindow* DataStatusWindow::openWindow() {
    for (DataStatusWindow* window : openInstances<DataStatusWindow>())
        if (!window->isClosing())
            return window;
    return nullptr;
}

// An AppError leaves this function for the caller to report. The order keeps what is on show
// consistent: the period is settled before a window is touched, and the window's months and rows
// change only after the load has ended without a stop.
void DataStatusWindow::LoadDiveIndicator(EngineContext& context, MainFrame& frame) {
    if (DataStatusWindow* open = openWindow(); open && open->isBusy())
        return;  // its load is still running
    QDate base, current;
    {
        // The date setter's months: chosen now, or the stored ones when the period was
        // chosen before (an empty setting gives this month and the one before).
        CompilationDateDialog setter(frame.frameWidget());
        if (!periodChosen()) {
            setter.exec();
            // Any mode but 1 ends the call here, before a window has been opened or brought
            // forward.
            if (setter.selectMode() != 1)
                return;
        }
        // The months are copied out because the dialog is destroyed at the end of this block,
        // before the load begins.
        base = setter.baseMonth();
        current = setter.currentMonth();
    }
    const DataStatusPeriod period(base, current);

    // A QPointer turns null when its window is deleted, which the test after the load relies on.
    QPointer<DataStatusWindow> window = openWindow();
    // Noted before the branch below fills the pointer: it tells a window made for this load, which
    // goes again after a stop, from one that was open before and stays.
    const bool opened = !window;
    if (window) {
        frame.activateChild(window);
    } else {
        window = new DataStatusWindow(context, frame);
        frame.showChild(window, MainFrame::Show::Maximized);
    }
    DataStatusLoad load;
    {
        // While this scope lasts the window counts as busy: the test at the top turns a second
        // load away, and busyChanged() disables the buttons and the grid. The block ends the scope
        // also when the load throws.
        const BusyScope busy(*window);
        WaitCursor wait;
        load = LoadDataStatus(EnginePart<DataStatusQueries>(context), period);
    }
    // The window may have been closed and deleted during the load; there is then nothing left to
    // fill.
    if (!window)
        return;
    // Stopped: the window keeps the months it shows and their rows, or goes when it was
    // opened for this.
    if (load.cancelled) {
        ShowReportStopped(context.hostOrSilent(), QStringLiteral("The data status report"), [&] {
            if (opened)
                window->closeWindow();  // its frame too, never an empty frame left
        });
        return;
    }
    // Set only now, so the boxes never name a period whose load was stopped. When the period has
    // no price data they still change, and the grid is hidden.
    window->showPeriod(period);
    if (load.noPriceData)
        return window->showNoPriceData();
    frame.activateChild(window);
    window->showRows(load.rows, period);
}

// Callers of this one get no AppError: it is reported here, under the name of the load.
void DataStatusWindow::MnuchkData(EngineContext& context, MainFrame& frame) {
    try {
        LoadDiveIndicator(context, frame);
    } catch (const AppError& e) {
        ErrorReporter::ShowAppError(e.number(), QStringLiteral("LoadDiveIndicator, modZORVMain"), e.description());
    }
}

// The headings come in the order base, current, previous. The boxes take the first two, the grid's
// month columns all three.
void DataStatusWindow::showPeriod(const DataStatusPeriod& period) {
    const QStringList months = period.headings();
    baseDate_->setText(months[0]);
    currentDate_->setText(months[1]);
}

// The rows of an earlier load stay in the hidden grid; the next load that has data shows the frame
// again and replaces them.
void DataStatusWindow::showNoPriceData() {
    gridFrame_->hide();
    UserPrompts::inform(noPriceDataMessage());
}

// The statuses first go into the grid as numbers, in one go with the other values; a second pass
// over the rows then swaps each number for its picture. The frame is shown again first, since an
// earlier load without price data may have hidden it.
void DataStatusWindow::showRows(const std::vector<DataStatusRow>& rows, const DataStatusPeriod& period) {
    using namespace DataStatusCol;
    gridFrame_->show();
    const UpdatesPaused paused(*grid_);
    ValidationLooks::startGridFill(*grid_, Count, 0);
    grid_->show();
    grid_->setRows(1);
    grid_->setColumnsFitText(true);
    // One share for each visible column, OutletID to PreviousMonth, adding up to 1.00; the hidden
    // EstSN has none.
    grid_->setColumnShares({0.08, 0.08, 0.08, 0.14, 0.38, 0.08, 0.08, 0.08});
    for (int c : {OutletID, Status, Area})
        grid_->setColAlignment(c, FlexGrid::CenterCenter);
    const QStringList months = period.headings();
    // In the order of the columns, because the loop below takes each heading by its column number.
    const QStringList headers = {QStringLiteral("Outlet ID"),
                                 QStringLiteral("Status"),
                                 QStringLiteral("Area"),
                                 QStringLiteral("District"),
                                 QStringLiteral("Outlet Name"),
                                 months[0],
                                 months[1],
                                 months[2]};
    for (int c = OutletID; c <= PreviousMonth; ++c)
        grid_->setValue(0, c, headers[c]);
    grid_->setRangeAlignment(0, OutletID, 0, PreviousMonth, FlexGrid::CenterCenter);
    grid_->setRangeBold(0, OutletID, 0, PreviousMonth, true);
    grid_->setRangeForeColor(0, OutletID, 0, PreviousMonth, kBlue);

    // No outlet at all still gives one row, empty and not ready.
    QList<QVariantList> values;
    for (const DataStatusRow& row : rows)
        values.append(statusCells(row));
    if (values.isEmpty())
        values.append(statusCells(DataStatusRow{}));
    grid_->loadRows(values);
    grid_->setColHidden(EstSN, true);
    grid_->setRowHeight(0, kRowHeight);
    // A national register's pictures and colours go in by parts, the loop turning.
    const BusyScope busy(*this);
    // Both ends of a part belong to it, as the loop's test shows. Each row must be handled once: a
    // second pass would find the numbers gone.
    grid_->changeRowsInParts(1, grid_->rows() - 1, OutletID, PreviousMonth, [&](int r1, int r2) {
        for (int r = r1; r <= r2; ++r) {
            for (int c : {BaseMonth, CurrentMonth, PreviousMonth}) {
                // The number is read before the cell is cleared. The other way round, an empty
                // value would read as 0 and each month would show as not ready.
                const int status = grid_->value(r, c).toInt();
                grid_->setValue(r, c, QVariant());
                grid_->setCellPicture(r, c, StatusPictures::monthStatus(status), FlexGrid::CenterCenter);
            }
            // A null status is told apart before toInt(), which would make it 0. Such a row keeps
            // an empty Status cell, as does one whose number has no picture.
            const QVariant outletStatus = grid_->value(r, Status);
            grid_->setValue(r, Status, QVariant());
            const QPixmap statusPicture =
                outletStatus.isNull() ? QPixmap() : StatusPictures::outletStatus(outletStatus.toInt());
            if (!statusPicture.isNull())
                grid_->setCellPicture(r, Status, statusPicture, FlexGrid::CenterCenter);
            grid_->setRowHeight(r, kRowHeight);
            if (r % 2 == 1)
                grid_->setRangeBackColor(r, OutletID, r, PreviousMonth, kLightGrey);
        }
    });
    grid_->setEditable(false);
    // The marks kept for the old rows are reset. Row 0 is the heading, so the next move over a
    // data row selects it even when it has the same number as the last one; -1, -1 stands for no
    // button.
    lastRow_ = 0;
    buttonCell_ = {-1, -1};
}

// Adds the window's name to the procedure, so a failed Refresh is reported as "Command1_Click,
// frmDiveIndicator".
void DataStatusWindow::reportReload(const AppError& error, const QString& procedure) {
    ErrorReporter::ShowAppError(error.number(), procedure + QStringLiteral(", frmDiveIndicator"), error.description());
}

// With the flag set, LoadDiveIndicator() takes the stored months without showing the dialog, finds
// this window open and fills it again.
void DataStatusWindow::Command1_Click() {
    EngineContext& context = this->context();
    MainFrame& frame = frame_;
    // Filled again in place: a stopped refresh leaves the window whole, its months and
    // rows as they were.
    setPeriodChosen(true);
    try {
        LoadDiveIndicator(context, frame);
    } catch (const AppError& e) {
        reportReload(e, QStringLiteral("Command1_Click"));
    }
}

// The window closes before the dialog comes up, so a cancelled dialog leaves no status window
// open. After an accepted one the flag is set, which keeps LoadDiveIndicator() from asking a
// second time, and the load opens a new window.
void DataStatusWindow::cmdChange_Click() {
    // Both references are taken before closeWindow(), so the steps after it need not read them
    // from a window that is going away.
    EngineContext& context = this->context();
    MainFrame& frame = frame_;
    closeWindow();
    {
        CompilationDateDialog setter(frame.frameWidget());
        setter.exec();
        if (setter.selectMode() != 1)
            return;
    }
    setPeriodChosen(true);
    try {
        LoadDiveIndicator(context, frame);
    } catch (const AppError& e) {
        reportReload(e, QStringLiteral("cmdChange_Click"));
    }
}

void DataStatusWindow::cmdCancel_Click() { closeWindow(); }

// Moves the one "..." button to the clicked cell. The old button goes first, so a click on the
// heading or on a column after Area just removes it.
void DataStatusWindow::flex_Click(int row, int col) {
    using namespace DataStatusCol;
    // At -1, -1 Qt finds no cell widget, so nothing is removed when no button stands.
    if (grid_->cellWidget(buttonCell_.first, buttonCell_.second))
        grid_->removeCellWidget(buttonCell_.first, buttonCell_.second);
    buttonCell_ = {-1, -1};
    if (row < 1 || col > Area)
        return;
    // The cell keeps its text or picture; the "..." button stands at its right edge.
    auto* host = new QWidget;
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    auto* cellButton = new QToolButton(host);
    cellButton->setObjectName(QStringLiteral("cellButton"));
    cellButton->setText(QStringLiteral("..."));
    layout->addWidget(cellButton);
    // The table takes ownership of the host. The window keeps just the cell's position, which is
    // enough to remove the widget at the next click.
    grid_->setCellWidget(row, col, host);
    buttonCell_ = {row, col};
    connect(cellButton, &QToolButton::clicked, this, [this, row, col] { flex_CellButtonClick(row, col); });
}

void DataStatusWindow::flex_CellButtonClick(int, int col) {
    using namespace DataStatusCol;
    // It acts on the selected row, which follows the mouse.
    const int row = grid_->currentRow();
    // Without a current cell the row is -1, and row 0 is the heading; neither stands for an
    // outlet.
    if (row < 1 || row >= grid_->rows())
        return;
    const QString estSN = grid_->text(row, EstSN).trimmed();
    if (estSN.isEmpty())
        return;  // a row without an outlet
    const QString what = QStringLiteral("outlet serial number");
    // The column chooses the command: the button under Outlet ID opens the outlet's prices and
    // passes its name along, the one under Status or Area opens the outlet itself.
    if (col == OutletID)
        Commands::run(CommandId::LoadPrice, {requireWholeNumber(estSN, what), grid_->text(row, OutletName), {}, {}});
    else if (col == Status || col == Area)
        Commands::run(CommandId::LoadOutlet, {requireWholeNumber(estSN, what)});
}

// The signal comes for each cell the pointer enters; lastRow_ lets moves along the same row pass
// without selecting again.
void DataStatusWindow::flex_MouseMove(int row) {
    using namespace DataStatusCol;
    if (row < 1 || row == lastRow_)
        return;
    lastRow_ = row;
    // The current cell is what noteTarget() and the cell button read. Setting it can select a cell
    // by itself, so the selection is cleared and laid over the whole visible row afterwards;
    // neither step moves the current cell.
    grid_->setCurrentCell(row, OutletID);
    grid_->clearSelection();
    grid_->setRangeSelected(QTableWidgetSelectionRange(row, OutletID, row, PreviousMonth), true);
}

NoteTarget DataStatusWindow::noteTarget(int) const {
    using namespace DataStatusCol;
    // The row last passed by the mouse, since flex_MouseMove() makes it the current one. The
    // heading or no current cell gives an empty target.
    const int row = grid_->currentRow();
    if (row < 1 || row >= grid_->rows())
        return {};
    return {grid_->text(row, EstSN).trimmed(), grid_->text(row, OutletID), {}, {}};
}

// Disabling the grid as well as the buttons stops clicks and mouse moves from reaching rows that
// are being replaced. The casts give the list one pointer type to loop over.
void DataStatusWindow::busyChanged(bool busy) {
    for (QWidget* command : {static_cast<QWidget*>(change_), static_cast<QWidget*>(refresh_),
                             static_cast<QWidget*>(cancel_), static_cast<QWidget*>(grid_)})
        command->setEnabled(!busy);
}
