/*
 * Shows the price series of one product code in one outlet in an editable grid and stores what was
 * changed there. LoadEditPrice reads the rows and opens a window, fill lays them out and keeps
 * them in read_, and cmdSave_Click compares the grid with read_ to write only the changed
 * observations. Outlet number, code and threshold have no fields: they are read back from the
 * header cells, so fill must run before the commands. dirty_ and the enabled Save button together
 * carry the unsaved state, which setClean resets. Leaving goes through backToPriceInput, which
 * closes the window before it loads the outlet's price input.
 */
#include "ui/prices/price_history_window.h"

#include "engine/store/cell_value.h"
#include "engine/store/engine_part.h"
#include "engine/store/notes_store.h"
#include "engine/store/price_store.h"
#include "engine/store/product_queries.h"
#include "engine/store/query_result.h"
#include "engine/store/record_locks.h"
#include "platform/core/app_error.h"
#include "platform/core/settings_store.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/number_format.h"
#include "shell/after_event.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/error_reporter.h"
#include "shell/setting_keys.h"
#include "shell/user_prompts.h"
#include "ui/prices/price_history_grid.h"
#include "ui/prices/price_history_rows.h"
#include "ui/prices/price_input_window.h"
#include "ui/prices/price_marks.h"
#include "ui/shared/grid_menus.h"
#include "ui/shared/main_frame.h"
#include "ui/shared/note_pictures.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSavingError = QStringLiteral("Saving Error: Database may be in use or is ready-only");

// The marks of the row under the mouse: a small triangle pointing at the row.
QPixmap RowMark(bool pointsRight) {
    QPixmap mark(10, 10);
    // A new pixmap's contents are undefined, so it is cleared before the triangle is painted.
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 192));
    painter.drawPolygon(pointsRight ? QPolygon({QPoint(1, 1), QPoint(9, 5), QPoint(1, 9)})
                                    : QPolygon({QPoint(9, 1), QPoint(1, 5), QPoint(9, 9)}));
    return mark;
}

}  // namespace

PriceHistoryWindow::PriceHistoryWindow(EngineContext& context, MainFrame& frame, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmEditPrice"), parent), frame_(frame) {
    setWindowTitle(QStringLiteral("Edit and Input Price Data"));
    // A closed editor deletes itself, so no plain pointer to it may be kept past its closing.
    setAttribute(Qt::WA_DeleteOnClose);
    // The mark of the left column points right and that of the right column points left, so that
    // both point into the row.
    rowMarkLeft_ = RowMark(true);
    rowMarkRight_ = RowMark(false);
    // Creates fg_, which connectGrid then needs. The grid stays without a series until fill runs.
    buildControls();
    connectGrid();
    holdStandardSize();
}

PriceHistoryWindow::~PriceHistoryWindow() {
    // An edit still open commits while the grid goes: it must no longer reach this window.
    fg_->viewport()->removeEventFilter(this);
    fg_->disconnect(this);
    fg_->setEditFilter({});
    // Child widgets are destroyed by the base class, after this class's own members. The validator
    // from connectGrid captures this, so it has to be gone before then.
    fg_->setEditValidator({});
}

void PriceHistoryWindow::buildControls() {
    Frame2_ = named(new QGroupBox(this), "Frame2");
    QFont bold = Frame2_->font();
    bold.setBold(true);
    Frame2_->setFont(bold);
    Frame2_->setStyleSheet(QStringLiteral("QGroupBox { color: #000080; }"));
    fg_ = named(new FlexGrid(Frame2_), "fg");
    (new QVBoxLayout(Frame2_))->addWidget(fg_);
    // A child of the viewport, not of the grid, so that fg_MouseMove can place it with the cell
    // rectangles as they are. It stays hidden until the mouse is over a header cell.
    txtScroll_ = named(new QPlainTextEdit(fg_->viewport()), "txtScroll");
    txtScroll_->setStyleSheet(QStringLiteral("background: #FFFFC0;"));
    txtScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtScroll_->setReadOnly(true);
    txtScroll_->hide();
    for (const auto& [name, hasNote] : {std::pair{"imgNote", false}, std::pair{"imgNoteRed", true}}) {
        auto* image = named(new QLabel(fg_->viewport()), name);
        image->setPixmap(NotePicture(hasNote));
        image->setToolTip(QStringLiteral("Notes for product-transaction"));
        image->hide();
    }

    auto* Frame1 = named(new QGroupBox(this), "Frame1");
    auto* buttons = new QVBoxLayout(Frame1);
    auto button = [&](const char* name, const QString& caption) {
        auto* b = named(new QPushButton(caption, Frame1), name);
        buttons->addWidget(b);
        return b;
    };
    cmdAdd_ = button("cmdAdd", QStringLiteral("&Add New"));
    cmdInsert_ = button("cmdInsert", QStringLiteral("&Insert"));
    cmdRemove_ = button("cmdRemove", QStringLiteral("Delete"));
    cmdSave_ = button("cmdSave", QStringLiteral("&Save"));
    cmdRefresh_ = button("cmdRefresh", QStringLiteral("Refresh"));
    cmdEstimate_ = button("cmdEstimate", QStringLiteral("Estimate Base Price"));
    cmdPrint_ = button("cmdPrint", QStringLiteral("Print"));
    cmdCancel_ = button("cmdCancel", QStringLiteral("&Cancel"));
    buttons->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Frame2_, 1);
    layout->addWidget(Frame1);

    insertPriceMenu_ = GridMenus::build(GridMenus::InsertPrice, this);
    fg_->setRowMenu([this](int row, int) { return fg_MouseDown(row); });
    const std::pair<const char*, std::function<void()>> items[] = {
        {"mnuInsertPrice", [this] { InsertPrice(); }},   {"mnuRemove", [this] { RemovePrice(); }},
        {"mnuFlagPrice", [this] { FlagPrice(true); }},   {"mnuCommit", [this] { FlagPrice(false); }},
        {"mnuDeflate", [this] { cmdEstimate_Click(); }},
    };
    // The commands run through AfterEvent instead of inside the menu's own signal, since
    // RemovePrice can ask questions and refill the grid. The capture act = act copies the
    // function, because items is gone by the time the menu is used.
    for (const auto& [name, act] : items)
        connect(GridMenus::item(insertPriceMenu_, QString::fromLatin1(name)), &QAction::triggered, this,
                [this, act = act] { AfterEvent::run(this, act); });

    connect(cmdAdd_, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdInsert_, &QPushButton::clicked, this, [this] { cmdInsert_Click(); });
    connect(cmdRemove_, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(cmdSave_, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdRefresh_, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(cmdEstimate_, &QPushButton::clicked, this, [this] { cmdEstimate_Click(); });
    connect(cmdPrint_, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

// The Save button is left out on purpose: its enabled state tells cmdCancel_Click and
// cameBackToFront that there are edits, and enabling it here would report some that do not exist.
// cmdSave_Click turns a click away itself while the window is busy.
void PriceHistoryWindow::busyChanged(bool busy) {
    for (QPushButton* b : {cmdAdd_, cmdInsert_, cmdRemove_, cmdRefresh_, cmdEstimate_, cmdCancel_})
        b->setEnabled(!busy);
}

PriceHistoryWindow* PriceHistoryWindow::LoadEditPrice(EngineContext& context, MainFrame& frame, int estSN,
                                                      const QString& code) {
    // Opened from an editor, the new one takes its place and goes back where it would.
    QPointer<QWidget> opener = qobject_cast<PriceInputWindow*>(frame.activeChild());
    // The opener is copied out before closeWindow, because the closed editor deletes itself. Being
    // a QPointer, it turns null if the price input window goes away in the meantime.
    if (auto* inFront = qobject_cast<PriceHistoryWindow*>(frame.activeChild())) {
        opener = inFront->opener_;
        inFront->closeWindow();
    }
    const QueryResult rows = EnginePart<ProductQueries>(context).GetProdAndPrice(estSN);
    // fill reads row 0 without asking, so an empty result must stop here. An outlet that has rows
    // but none of this code still gets a window, with the header block and no observations.
    if (rows.isEmpty())
        return nullptr;
    auto* window = new PriceHistoryWindow(context, frame);
    window->opener_ = opener;
    window->fill(rows, estSN, code);
    frame.showChild(window, MainFrame::Show::Normal);
    return window;
}

void PriceHistoryWindow::openFromCommand(EngineContext& context, MainFrame& frame, const PriceHistoryRequest& request) {
    try {
        LoadEditPrice(context, frame, request.estSN, request.code);
    } catch (const AppError& e) {
        ErrorReporter::ShowAppError(e.number(), QStringLiteral("LoadEditPrice, modZORVMain"), e.description());
    }
}

// The order matters: setUp empties the grid and writes the header cells, the observations go below
// them, and only then can HighlightPriceChange read the threshold and the change texts back from
// the cells.
void PriceHistoryWindow::fill(const QueryResult& rows, int estSN, const QString& code) {
    const QString threshold = PriceChangeThresholdText(SettingsStore::current().read(SettingKey::Threshold));
    const BasketRow first = BasketRow::read(rows, 0);
    PriceHistoryGrid::setUp(*fg_, {first.EstID.toString(), first.EstName.toString(), QString::number(estSN), code,
                                   threshold});
    const QList<PriceHistoryRow> history = BuildPriceHistoryRows(rows, code);
    for (const PriceHistoryRow& row : history)
        PriceHistoryGrid::appendObservation(*fg_, row);
    // Replaced together with the grid's contents, so that cmdSave_Click compares the cells with
    // the very rows they were filled from.
    read_ = PricesRead(rows);
    HighlightPriceChange(PriceChangeThreshold(thresholdText()));
    // The row marks went with the old rows. Without this reset fg_MouseMove would ignore a mouse
    // still on the same row number and draw no new marks.
    hoverRow_ = -1;
    setClean();
}

// Clearing OldDate also keeps moveStoredDate from acting until a key typed into a cell sets it
// again.
void PriceHistoryWindow::setClean() {
    cmdSave_->setEnabled(false);
    dirty_ = false;
    OldDate = QDate();
}

bool PriceHistoryWindow::reload() {
    const int sn = estSN();
    // Read before anything in the grid is touched: if the query throws, the grid and its edits
    // stay as they were and the caller reports the error.
    const QueryResult rows = EnginePart<ProductQueries>(context()).GetProdAndPrice(sn);
    // As for an outlet that never had an editor: the price input window says why.
    if (rows.isEmpty()) {
        backToPriceInput();
        return false;
    }
    // sn and the code are values of their own by now, so they survive setUp emptying the header
    // cells they were read from.
    fill(rows, sn, productCode());
    return true;
}

void PriceHistoryWindow::HighlightPriceChange(double threshold) {
    for (int r = PriceHistoryGrid::FirstRow; r < fg_->rows(); ++r) {
        const std::optional<bool> reaches =
            ChangeReachesThreshold(fg_->value(r, PriceHistoryCol::Change).toString(), threshold);
        // A reached threshold shares its colour with imputed prices. That causes no mix-up, as
        // cmdSave_Click takes the flag from the price column's colour alone.
        if (reaches)
            fg_->setCellForeColor(r, PriceHistoryCol::Change, *reaches ? kImputedColor : QColor(Qt::black));
    }
}

// Gives 0 when the cell holds no whole number; the callers take 0 as "no outlet" and do nothing.
int PriceHistoryWindow::estSN() const {
    return wholeNumber(fg_->value(PriceHistoryHeaderRow::OutletSN, PriceHistoryCol::Price)).value_or(0);
}

QString PriceHistoryWindow::productCode() const {
    return fg_->value(PriceHistoryHeaderRow::Code, PriceHistoryCol::Price).toString().trimmed();
}

// "A12/3" gives "A12"; a code without a slash comes back whole.
QString PriceHistoryWindow::storeCode() const { return productCode().section(QLatin1Char('/'), 0, 0); }

QString PriceHistoryWindow::thresholdText() const {
    return fg_->value(PriceHistoryHeaderRow::Threshold, PriceHistoryCol::Change).toString();
}

int PriceHistoryWindow::lastRow() const { return fg_->rows() - 1; }

int PriceHistoryWindow::selectedRow() const { return fg_->currentRow(); }

// The current row counts as selected even when no selected range covers it, so a command works on
// a row that merely has the cursor.
bool PriceHistoryWindow::isRowSelected(int row) const {
    for (const QTableWidgetSelectionRange& range : fg_->selectedRanges())
        if (row >= range.topRow() && row <= range.bottomRow())
            return true;
    return row == fg_->currentRow();
}

QDate PriceHistoryWindow::rowDate(int row) const { return PriceHistoryGrid::cellDate(*fg_, row); }

// Runs in stages: finish the open edit, collect the dated rows, refuse double dates, keep only
// what differs from read_, check that against the store, write, and read again. False keeps the
// editor open when it was asked to save before closing. True also covers a grid without
// observations and a save whose following reload failed.
bool PriceHistoryWindow::cmdSave_Click() {
    if (isBusy())
        return false;
    if (fg_->rows() <= PriceHistoryGrid::FirstRow)
        return true;  // nothing to store
    // A text the cell refuses is never saved in its place, nor the rest without it.
    const QString typed = fg_->cellEditor() ? fg_->cellEditor()->text() : QString();
    // The typed text was fetched first because the cell editor may no longer exist after
    // finishEdit, and the message has to quote it.
    if (!fg_->finishEdit()) {
        UserPrompts::inform(
            QStringLiteral("\"%1\", typed into the cell being edited, is refused there. Nothing has been saved.")
                .arg(typed.trimmed()));
        return false;
    }
    const int sn = estSN();
    const QString code = productCode();
    QList<PricePoint> prices;
    QList<int> rowsOfPrices;
    for (int r = PriceHistoryGrid::FirstRow; r < fg_->rows(); ++r) {
        const QDate date = rowDate(r);
        // The date is the key an observation is stored under. A row without one, such as a row
        // inserted in mid-series and not dated yet, is not part of what gets written.
        if (!date.isValid())
            continue;
        PricePoint point;
        point.date = date;
        double price = 0;
        const QVariant cell = fg_->value(r, PriceHistoryCol::Price);
        // An empty cell, "n.a." or a text that is no number leaves point.value as PricePoint
        // initialises it.
        if (cell.toString().trimmed() != QLatin1String("n.a.") && ReadPriceCell(cell, &price))
            point.value = price;
        // The flag lives only in the text colour of the price cell, where FlagPrice sets it.
        // Recolouring a price cell for any other reason would therefore change the flag that is
        // stored.
        point.flag = fg_->cellForeColor(r, PriceHistoryCol::Price) == kImputedColor ? kImputedFlag : kActualFlag;
        prices << point;
        // Runs parallel to prices, because skipped rows break the link between list index and grid
        // row. The message below needs the row: grid rows 6 and 8 are named as observations 1 and
        // 3.
        rowsOfPrices << r;
    }
    // Two rows of one date would be stored one over the other.
    for (int i = 0; i < prices.size(); ++i)
        for (int j = i + 1; j < prices.size(); ++j)
            if (prices[i].date == prices[j].date) {
                UserPrompts::inform(
                    QStringLiteral("Observations %1 and %2 have the same date, %3. Please give one of them "
                                   "another date; nothing has been saved.")
                        .arg(rowsOfPrices[i] - 5)
                        .arg(rowsOfPrices[j] - 5)
                        .arg(dateToDay(prices[i].date)));
                return false;
            }
    // A series another window or user changed since this editor read it is not put back
    // unasked.
    // Only the observations its user changed, as they were read.
    QList<RecordWrite> writes;
    // changed and writes grow in step, so prices[i] and writes[i] describe the same observation
    // when both go to SaveObsArr.
    QList<PricePoint> changed;
    for (const PricePoint& point : prices)
        if (RecordWrite write = read_.write(sn, code, point.date, point.value, point.flag); !writesWhatWasRead(write)) {
            writes << write;
            changed << point;
        }
    prices = changed;
    try {
        switch (checkBeforeSaving(writes)) {
        case BeforeSaving::Write: break;
        // The stored series replaces the edits. The answer is still false, since nothing was
        // saved.
        case BeforeSaving::ShowStored: reload(); return false;
        case BeforeSaving::KeepEditing: return false;
        }
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdSave_Click"));
        return false;
    }
    {
        // The busy state covers the write alone; the block ends it before the reload below.
        const BusyScope busy(*this);
        try {
            // A plain false is turned into an AppError so that both kinds of failure reach the one
            // handler, which shows ChangedSinceRead with its own description and anything else as
            // a failed save.
            if (!EnginePart<PriceStore>(context()).SaveObsArr(sn, code, prices, writes))
                throw AppError(ErrorNumber::General, kSavingError);
        } catch (const AppError& e) {
            UserPrompts::inform(e.number() == ErrorNumber::ChangedSinceRead
                                    ? e.description()
                                    : SaveClash::failedSaveText(kSavingError, e));
            return false;
        }
    }
    try {
        // The prices are stored but the outlet has no rows to show any more. reload has already
        // gone back to the price input, so the title is left alone.
        if (!reload())
            return true;
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdRefresh_Click"));
    }
    // Needed when reload threw before fill could do it: the edits are stored by then and must not
    // be asked about again.
    setClean();
    Frame2_->setTitle(fg_->value(PriceHistoryHeaderRow::Code, PriceHistoryCol::Price).toString() +
                      QStringLiteral(" price has been saved."));
    return true;
}

void PriceHistoryWindow::cmdRefresh_Click() {
    if (isBusy() || productCode().isEmpty() || estSN() == 0)
        return;
    try {
        reload();
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdRefresh_Click"));
    }
}

void PriceHistoryWindow::cmdCancel_Click() {
    if (isBusy())
        return;
    if (cmdSave_->isEnabled()) {
        // A save that fails keeps the editor with its edits.
        if (!mayCloseAfterAsking(
                {QMessageBox::NoIcon,
                 {},
                 QStringLiteral("The price data has been changed. \nDo you want to save before exit?")},
                [this] { return cmdSave_Click(); }))
            return;
        // The question has been answered, so closing must not put it a second time.
        dirty_ = false;
    }
    backToPriceInput();
}

void PriceHistoryWindow::backToPriceInput() {
    // Once: a save on the way out may have gone back already.
    if (isClosing())
        return;
    // Both are copied before closeWindow, after which this window's grid and fields should no
    // longer be relied on.
    const int sn = estSN();
    const QPointer<QWidget> opener = opener_;
    dirty_ = false;
    closeWindow();
    // The price input window it came from is the one the loader replaces, whatever
    // window came to the front.
    if (opener)
        frame_.activateChild(opener);
    if (sn != 0)
        Commands::run(CommandId::LoadPrice, {sn, {}, {}, {}});
}

void PriceHistoryWindow::cameBackToFront() {
    // Either sign of unsaved edits stops the reload, which would throw them away. An empty code or
    // outlet number 0 means that the grid has not been filled yet.
    if (isBusy() || dirty_ || cmdSave_->isEnabled() || productCode().isEmpty() || estSN() == 0)
        return;
    try {
        reload();
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdRefresh_Click"));
    }
}

void PriceHistoryWindow::cmdPrint_Click() { Commands::run(CommandId::PrintActiveWindow); }

const FlexGrid* PriceHistoryWindow::printedGrid() const { return fg_; }

UserPrompts::Box PriceHistoryWindow::unsavedChangesQuestion() const {
    return {QMessageBox::NoIcon,
            {},
            QStringLiteral("Price series has been changed. \nDo you want to save before exit?")};
}

NoteTarget PriceHistoryWindow::noteTarget(int kind) const {
    NoteTarget target;
    // Only kind 3, the notes on prices, is answered here; for other kinds the target stays empty.
    if (kind != 3)
        return target;
    target.outletSN = fg_->value(PriceHistoryHeaderRow::OutletSN, PriceHistoryCol::Price).toString().trimmed();
    target.outletID = fg_->value(PriceHistoryHeaderRow::OutletID, PriceHistoryCol::Price).toString().trimmed();
    target.code = fg_->value(PriceHistoryHeaderRow::Code, PriceHistoryCol::Price).toString();
    // Takes off just the one blank that the header adds for display. productCode would trim the
    // code's own outer blanks as well.
    if (target.code.endsWith(QLatin1Char(' ')))
        target.code.chop(1);
    const int row = selectedRow();
    // With the cursor in the header block the target names outlet and code but carries no date.
    if (row >= PriceHistoryGrid::FirstRow) {
        target.date = rowDate(row);
        // An observation added here and not saved yet has no stored row to hold a note.
        target.notSaved = !target.date.isValid() || !read_.holds(storeCode(), target.date);
    }
    return target;
}

void PriceHistoryWindow::noteEditorClosed(int kind) {
    // Only the row's note picture changes: what was typed elsewhere stays.
    const int row = noteRow_;
    noteRow_ = -1;
    // noteRow_ was set by fg_Click and is used up above, so a second call finds -1. The row may
    // also have been removed while the note editor was open, hence the upper bound.
    if (kind != 3 || row < PriceHistoryGrid::FirstRow || row >= fg_->rows())
        return;
    const QDate date = rowDate(row);
    if (!date.isValid())
        return;
    QString note;
    try {
        EnginePart<NotesStore>(context()).GetNotes(3, estSN(), note, productCode(), date);
    } catch (const AppError&) {
        // If the note cannot be read, the old picture simply stays; a mere refresh of an icon
        // raises no message.
        return;
    }
    fg_->setCellPicture(row, PriceHistoryCol::Obs, NotePicture(HasNote(note)), FlexGrid::RightCenter);
}
