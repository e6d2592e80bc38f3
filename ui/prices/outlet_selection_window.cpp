/*
 * Lets the user search for outlets, tick them in a grid and write a price input workbook for the
 * ticked ones. A search stores its result in found_, and showFound turns that into grid rows;
 * dropOutlet edits found_ and refills the grid by the same path, so the two stay in step. The
 * ticks live in the grid's Id column and not in found_, so a refill has to put them back. The
 * workbook step reads the ticked rows, asks the engine for each outlet's products and then shows
 * the link to the file.
 */
#include "ui/prices/outlet_selection_window.h"

#include "engine/store/cell_value.h"
#include "engine/store/engine_part.h"
#include "engine/store/outlet_search.h"
#include "engine/store/product_queries.h"
#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "shell/after_event.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/database_changes.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "shell/window_sizes.h"
#include "ui/prices/price_input_workbook.h"
#include "ui/shared/excel_export.h"
#include "ui/shared/grid_menu.h"

#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QVBoxLayout>
#include <optional>

namespace {

// What tick() answers. The grid's check state uses the same 1 for ticked, and tick() reads any
// other state as unticked.
constexpr int kTicked = 1, kUnticked = 2;
// Even rows shaded to "Market", check boxes to tick; an empty status is no status.
constexpr OutletListLook kLook{0, OutletListCol::Market, true, true};

}  // namespace

OutletSelectionWindow* OutletSelectionWindow::open(EngineContext& context, MainFrame& frame) {
    return showSingle<OutletSelectionWindow>(frame, MainFrame::Show::Maximized,
                                             [&] { return new OutletSelectionWindow(context, frame); });
}

OutletSelectionWindow::OutletSelectionWindow(EngineContext& context, MainFrame&, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmEstSel"), parent) {
    setWindowTitle(QStringLiteral("Create Excel Price Input Sheet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(kStandardWidth, kStandardHeight);

    searchFrame_ =
        new OutletSearchPanel({QStringLiteral("Search for Establishment"), OutletSelectionOptions(), false, false},
                              this);
    // A request that arrives while the window is busy is dropped, not queued, so a second search
    // cannot start inside a running one.
    connect(searchFrame_, &OutletSearchPanel::searchAsked, this, [this] {
        if (!isBusy())
            cmdGo_Click();
    });
    connect(searchFrame_, &OutletSearchPanel::optionPicked, this, [this](Option option) {
        if (!isBusy())
            optionChosen(option);
    });
    // The link to the last workbook: a picture and a label, hidden until one is written.
    imgExcel_ = named(new QLabel(searchFrame_), "imgExcel");
    imgExcel_->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16));
    imgExcel_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the mouse releases on the picture and on the text are
    // caught in eventFilter.
    imgExcel_->installEventFilter(this);
    lblIMGExcel_ = named(new QLabel(QStringLiteral("Open Excel File:"), searchFrame_), "lblIMGExcel");
    lblIMGExcel_->setCursor(Qt::PointingHandCursor);
    lblIMGExcel_->installEventFilter(this);
    auto* link = new QHBoxLayout;
    link->addWidget(imgExcel_);
    link->addWidget(lblIMGExcel_);
    link->addStretch(1);
    searchFrame_->addBesideBoxes(link);

    const OutletListFrames frames =
        LayOutOutletList(*this, searchFrame_,
                         {{"cmdSelectAll", "Select &All", [this] { cmdSelectAll_Click(); }},
                          {"cmdXlSheet", "Create E&xcel Sheet", [this] { cmdXlSheet_Click(); }},
                          {"cmdRefresh", "Refresh", [this] { cmdRefresh_Click(); }},
                          {"cmdClose", "&Close", [this] { cmdClose_Click(); }}});
    gridFrame_ = frames.gridFrame;
    grid_ = frames.grid;
    buttonFrame_ = frames.buttonFrame;

    GridMenu::attach(context, *this, *grid_);
    connect(grid_, &FlexGrid::mouseDown, this, [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& at) {
        if (button == Qt::RightButton || isBusy())
            return;
        const int row = grid_->rowAt(at.y()), col = grid_->columnAt(at.x());
        // Outlets start at row 1; a press on the heading, or with no outlet row current, does
        // nothing.
        if (grid_->currentRow() < 1 || row < 1)
            return;
        if (col == OutletListCol::Id)
            toggleTick(row);
        else if (col == OutletListCol::Notes)
            // The editor's refresh afterwards fills the grid again: not inside its own press.
            AfterEvent::run(this, [this] {
                // The deferred call runs after the mouse handler has returned, so an error has to
                // be caught and reported inside it.
                try {
                    Commands::run(CommandId::OpenNotesEditor, NoteKind::Outlet);
                } catch (const AppError& e) {
                    reportError(e, QStringLiteral("fg1_MouseDown"));
                }
            });
    });
    connect(grid_, &FlexGrid::cellDoubleClicked, this, [this] {
        const int row = grid_->currentRow();
        if (row > 0 && !isBusy())
            toggleTick(row);
    });

    // The grid starts hidden, and while it is hidden noteTarget answers with an empty target.
    grid_->setEnabled(false);
    grid_->hide();
    showLink(false);

    // By its serial number: a clone carries the same ID and stays.
    connect(&DatabaseChanges::instance(), &DatabaseChanges::outletDeleted, this,
            [this](int estSN) { dropOutlet(estSN); });
}

OutletSelectionWindow::~OutletSelectionWindow() = default;

// The panel takes in the choice before any search reads it. Listing everything needs no search
// text, so it runs at once; the other options wait for the user to ask for the search.
void OutletSelectionWindow::optionChosen(Option option) {
    searchFrame_->optionChosen(option);
    if (option == OutletSearchOption::Listall)
        cmdGo_Click();
}

// Checking a radio button that is already checked emits no signal in Qt, so in that case the
// search is started directly.
void OutletSelectionWindow::optListall_Click() {
    if (searchFrame_->option(OutletSearchOption::Listall)->isChecked())
        optionChosen(OutletSearchOption::Listall);
    else
        searchFrame_->option(OutletSearchOption::Listall)->setChecked(true);
}

// True stops the release from going on to the label itself; everything else is left to the base
// class. The mouse button is not looked at, so a right click opens the file too.
bool OutletSelectionWindow::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == imgExcel_ || watched == lblIMGExcel_) && event->type() == QEvent::MouseButtonRelease) {
        lblIMGExcel_Click();
        return true;
    }
    return ChildWindow::eventFilter(watched, event);
}

// The grid is not disabled here; its press and double-click handlers test isBusy() themselves.
void OutletSelectionWindow::busyChanged(bool busy) {
    for (QWidget* w : {static_cast<QWidget*>(searchFrame_), static_cast<QWidget*>(buttonFrame_)})
        w->setEnabled(!busy);
}

void OutletSelectionWindow::cmdClose_Click() { closeWindow(); }

void OutletSelectionWindow::showLink(bool visible) {
    imgExcel_->setVisible(visible);
    lblIMGExcel_->setVisible(visible);
    if (visible)
        lblIMGExcel_->setText(QStringLiteral("Open Excel File: "));
}

// The file can be moved or deleted after it was written, so its presence is tested at the click
// and not when the link is shown.
void OutletSelectionWindow::lblIMGExcel_Click() {
    if (gExcelFile().isEmpty() || !QFile::exists(gExcelFile())) {
        UserPrompts::inform(QStringLiteral("File Does not exist! "));
        return;
    }
    openExcelFile(QStringLiteral("lblIMGExcel_Click"));
}

// The search button, Refresh and the grid menu all end here, and a database error is reported here
// instead of reaching Qt's event loop.
void OutletSelectionWindow::cmdGo_Click() {
    try {
        search();
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdGo_Click"));
    }
}

void OutletSelectionWindow::search() {
    // Both guards last until the function is left, so they also cover filling the grid and are
    // released when the query throws.
    const BusyScope busy(*this);
    const WaitCursor wait;
    ResetOutletList(*grid_, searchFrame_->lastColumn());
    const int option = searchFrame_->chosenOption();
    if (option >= 0) {
        // No result differs from an empty one: the first ends the search with found_ as it was,
        // the second is stored and shown as no record.
        std::optional<QueryResult> found = searchFrame_->find(context());
        if (!found)
            return;
        found_ = std::move(*found);
        // The letter search empties the other boxes once it has run.
        if (option == OutletSearchOption::Aph)
            searchFrame_->clearBoxesOf(OutletSearchOption::Aph);
    }
    showFound();
}

void OutletSelectionWindow::showFound() {
    if (found_.isEmpty()) {
        grid_->setEnabled(false);
        grid_->hide();
        gridFrame_->setTitle(QStringLiteral("No record has been found."));
        return;
    }
    // A result that is not empty can still hold no outlet, so the list is tested again after the
    // conversion.
    const QList<OutletFound> outlets = OutletFound::rowsOf(found_);
    if (outlets.isEmpty()) {
        gridFrame_->setTitle(QStringLiteral("No record has been found for this search."));
        return;
    }
    FillOutletList(*grid_, outlets, searchFrame_->lastColumn(), kLook);
    // The total comes from the converted list, because found_ carries a spare row and its row
    // count would be one too high.
    gridFrame_->setTitle(QStringLiteral("Outlet Information - total ") + QString::number(outlets.size()) +
                         QStringLiteral(" records"));
}

void OutletSelectionWindow::dropOutlet(int estSN) {
    QueryResult kept = WithoutOutlet(found_, estSN);
    // The same row count means the outlet was not in the list, so the grid and its ticks are left
    // untouched.
    if (kept.rowCount() == found_.rowCount())
        return;
    // The ticks must be read before the grid is reset, and are kept by serial number because rows
    // move. With outlets 11, 12 and 13 in rows 1 to 3 and 13 ticked, dropping 11 puts 13 in row 2,
    // where the loop below finds it by its number.
    QSet<QString> ticked;
    for (const int row : tickedRows())
        ticked << grid_->text(row, OutletListCol::Sn);
    found_ = std::move(kept);
    ResetOutletList(*grid_, searchFrame_->lastColumn());
    showFound();
    for (int r = grid_->fixedRows(); r < grid_->rows(); ++r)
        if (ticked.contains(grid_->text(r, OutletListCol::Sn)))
            grid_->setCellChecked(r, OutletListCol::Id, 1);
}

QList<int> OutletSelectionWindow::tickedRows() const {
    QList<int> rows;
    for (int r = grid_->fixedRows(); r < grid_->rows(); ++r)
        if (tick(r) == kTicked)
            rows << r;
    return rows;
}

int OutletSelectionWindow::tick(int row) const {
    return grid_->cellChecked(row, OutletListCol::Id) == 1 ? kTicked : kUnticked;
}

void OutletSelectionWindow::toggleTick(int row) {
    grid_->setCellChecked(row, OutletListCol::Id, tick(row) == kTicked ? 2 : 1);
}

// Sets ticks and clears none, so a second press changes nothing.
void OutletSelectionWindow::cmdSelectAll_Click() {
    for (int r = 1; r < grid_->rows(); ++r)
        grid_->setCellChecked(r, OutletListCol::Id, 1);
}

// Gathers first and writes last: a failed query or a deleted outlet ends the method before a
// workbook is begun.
void OutletSelectionWindow::cmdXlSheet_Click() {
    const QList<int> ticked = tickedRows();
    if (ticked.isEmpty()) {
        UserPrompts::inform(QStringLiteral("Please select the Outlets"));
        return;
    }
    QueryResult basket;
    QStringList gone;
    QList<int> goneSNs;
    try {
        // The busy state ends with the try block, so the window is usable again before any message
        // below is shown or the workbook is written.
        const BusyScope busy(*this);
        const EnginePart<ProductQueries, OutletSearch> engine(context());
        for (const int row : ticked) {
            const QString estSN = grid_->text(row, OutletListCol::Sn);
            const int sn = requireWholeNumber(estSN, QStringLiteral("outlet serial number"));
            // An empty answer alone does not prove a deletion, since a stored outlet may have no
            // products; the second lookup by serial number decides.
            const QueryResult rows = engine.GetEstProd(sn);
            // A deleted outlet has no basket: it is named, not left out without a word.
            if (rows.isEmpty() && engine.GetEst(OutletSearch::BySerialNumber, estSN).isEmpty()) {
                gone << grid_->text(row, OutletListCol::Id) + QStringLiteral(" (") +
                            grid_->text(row, OutletListCol::Name) + QStringLiteral(", serial number ") + estSN + u')';
                goneSNs << sn;
            }
            AppendBasketRows(basket, rows);
        }
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdXlSheet_Click"));
        return;
    }
    if (!gone.isEmpty()) {
        UserPrompts::inform(QStringLiteral("No workbook was made: these ticked outlets have been deleted since "
                                           "they were listed, and are taken off the list:\n") +
                            gone.join(u'\n'));
        // Done after the loop over the ticked rows, because dropOutlet refills the grid and the
        // row numbers in ticked would then point at other outlets.
        for (const int sn : goneSNs)
            dropOutlet(sn);
        return;
    }
    // A false result also hides the link left by an earlier workbook.
    showLink(CreatePriceReinputWorkbook(context(), basket, this));
}

// Goes by the current row, whatever kind of note is asked for. A heading row, a row past the end
// or a hidden grid gives an empty target.
NoteTarget OutletSelectionWindow::noteTarget(int) const {
    const int row = grid_->currentRow();
    if (row < grid_->fixedRows() || row >= grid_->rows() || grid_->isHidden())
        return {};
    return {grid_->text(row, OutletListCol::Sn), grid_->text(row, OutletListCol::Id), {}, {}};
}
