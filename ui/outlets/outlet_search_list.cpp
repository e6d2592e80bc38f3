// The list of the outlet search window: the search, the rows, and the commands on the
// selected row.
#include "engine/store/cell_value.h"
#include "engine/store/engine_part.h"
#include "engine/store/outlet_store.h"
#include "engine/store/record_locks.h"
#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/updates_paused.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/error_reporter.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "ui/outlets/outlet_deletion.h"
#include "ui/outlets/outlet_search_window.h"
#include "ui/shared/letter_labels.h"
#include "ui/shared/progress_window.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <optional>

namespace {

// Both the copy and its original are shown in these colours after cloning.
const QColor kClonedText(192, 0, 0);
const QColor kClonedBack(192, 255, 255);
// Odd rows shaded to the last column; a row without status is black.
constexpr OutletListLook kLook{1, OutletListCol::Last, false, false};

using O = OutletSearchOption;

}  // namespace

// search raises its errors; the click handlers are where they turn into a message, so that no
// exception leaves a click.
void OutletSearchWindow::cmdGo_Click() {
    try {
        search();
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdGo_Click"));
    }
}

void OutletSearchWindow::optListall_Click() {
    try {
        listAll();
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("optListall"));
    }
}

void OutletSearchWindow::cmdRefresh_Click() {
    if (chosenOption() == O::Listall)
        optListall_Click();
    else
        cmdGo_Click();
}

// Repeats the current search as cmdRefresh_Click does, but lets an AppError through.
// cloneFromGridMenu depends on this: a failed refresh then skips its colouring and is reported
// under the menu's own name.
void OutletSearchWindow::refresh() {
    if (chosenOption() == O::Listall)
        listAll();
    else
        search();
}

void OutletSearchWindow::listAll() {
    searchFrame_->letters()->reset();
    searchFrame_->letters()->setEnabled(false);
    for (QLineEdit* box : searchFrame_->boxes())
        if (box)
            box->clear();
    // The choice must stand before search runs, because search asks chosenOption whether to open
    // the progress window.
    searchFrame_->choose(O::Listall);
    searchFrame_->option(O::Listall)->setFocus();
    search();
}

// Brings the grid back to its state before a search. Sorting by the headings and moving columns
// are switched off here, and showFound switches them on again only once rows are in the grid.
void OutletSearchWindow::resetGrid() {
    const UpdatesPaused paused(*grid_);
    ResetOutletList(*grid_, searchFrame_->lastColumn());
    for (int c = OutletListCol::Id; c <= OutletListCol::Notes; ++c)
        grid_->setColAlignment(c, FlexGrid::LeftCenter);
    grid_->setExtendLastCol(true);
    grid_->setExplorerBar(false);
    grid_->setColumnOrderMovable(false);
    grid_->setUserResizing(true);
}

void OutletSearchWindow::search() {
    // Declared first and so destroyed last: the controls are released only after the wait cursor
    // and the progress window have gone, on an early return or an error as well.
    const BusyScope busy(*this);
    // Every outlet of a national register takes seconds: one progress window from the
    // start to the filled grid, whose closing stops the read.
    std::optional<CommandProgress> progress;
    if (chosenOption() == O::Listall)
        progress.emplace(context().hostOrSilent(), QStringLiteral("List All Outlets"),
                         QStringLiteral("Reading the outlets, please wait..."), window());
    const WaitCursor wait;
    resetGrid();
    // The grid has been reset by now. Without a result the method ends here, and found_ keeps what
    // the search before it had read.
    std::optional<QueryResult> found = searchFrame_->find(context());
    if (!found)
        return;
    found_ = std::move(*found);
    showFound(progress ? &*progress : nullptr);
}

void OutletSearchWindow::showFound(CommandProgress* progress) {
    // A hidden grid counts as having no selected row: the delete command, selectRow and noteTarget
    // all test for it.
    if (found_.isEmpty()) {
        grid_->setEnabled(false);
        grid_->hide();
        return;
    }
    const QList<OutletFound> outlets = OutletFound::rowsOf(found_);
    if (outlets.isEmpty()) {
        gridFrame_->setTitle(QStringLiteral("No record has been found."));
        return;
    }
    if (progress)
        progress->setText(QStringLiteral("Loading the rows into the grid, please wait..."));
    {
        // The block ends the pause as soon as the rows are in, before the headings and the title
        // change.
        const UpdatesPaused paused(*grid_);
        FillOutletList(*grid_, outlets, searchFrame_->lastColumn(), kLook);
    }
    grid_->setExplorerBar(true);
    grid_->setColumnOrderMovable(true);
    gridFrame_->setTitle(QStringLiteral("Outlet Information - ") + QStringLiteral("total ") +
                         QString::number(outlets.size()) + QStringLiteral(" records. (right click for editting)"));
}

// Takes a deleted outlet out of the result already in memory and fills the grid from that, without
// a new search. An unchanged row count means that the outlet was not listed, and the grid is left
// alone.
void OutletSearchWindow::dropOutlet(int estSN) {
    QueryResult kept = WithoutOutlet(found_, estSN);
    if (kept.rowCount() == found_.rowCount())
        return;
    // Has to be read before resetGrid, which empties the list and with it the place of the
    // selection.
    const int row = grid_->currentRow();
    found_ = std::move(kept);
    resetGrid();
    showFound(nullptr);
    // The row now at that place; the focus stays in the window the user works in.
    if (row >= grid_->fixedRows() && grid_->rows() > grid_->fixedRows())
        grid_->setCurrentCell(std::min(row, grid_->rows() - 1), OutletListCol::Id);
}

// Sorts by the columns as they now stand on the screen, from left to right: a column dragged to
// the front becomes the first key, and those after it decide between equal rows.
void OutletSearchWindow::sortAfterMove() {
    QList<int> byPosition;
    for (int p = 0; p < grid_->cols(); ++p)
        byPosition << grid_->colAtPosition(p);
    grid_->sortRowsBy(byPosition, Qt::AscendingOrder);
}

void OutletSearchWindow::cmdEdit_Click() {
    // The outlet of the selected row, whatever the order or the boxes now say.
    const int row = grid_->currentRow();
    if (found_.isEmpty() || row < grid_->fixedRows())
        return;
    // The serial number comes from the row itself, because sorting changes which outlet a row
    // number stands for and found_ keeps its own order.
    const std::optional<int> estSN = wholeNumber(grid_->text(row, OutletListCol::Sn));
    if (!estSN)
        return;
    try {
        Commands::run(CommandId::LoadOutlet, {*estSN});
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdEdit_Click"));
    }
}

void OutletSearchWindow::cmdAddNew_Click() {
    try {
        Commands::run(CommandId::NewOutlet);
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdAddNew_Click"));
    }
}

void OutletSearchWindow::cmdDelete_Click() { deleteSelectedOutlet(true); }

void OutletSearchWindow::deleteFromGridMenu() { deleteSelectedOutlet(false); }

// Asks, deletes, refreshes and selects again. The button and the grid menu differ only in
// listAllAfter.
void OutletSearchWindow::deleteSelectedOutlet(bool listAllAfter) {
    const int row = grid_->currentRow();
    if (row < grid_->fixedRows() || grid_->isHidden()) {
        UserPrompts::inform(QStringLiteral("Please select the outlet that you want to delete."));
        return;
    }
    // ID and name are copied before the deletion. Its announcement reaches dropOutlet of this
    // window too, after which the same row can hold another outlet.
    const QString id = grid_->text(row, OutletListCol::Id);
    const QString name = grid_->text(row, OutletListCol::Name);
    const QMessageBox::StandardButton answer =
        UserPrompts::show(DeleteOutletQuestion(context(), id, name, grid_->text(row, OutletListCol::Sn)));
    if (answer == QMessageBox::Yes) {
        bool deleted = false;
        // The error is kept until the busy scope has ended, so the message appears with the
        // controls released. Without a cause, the store has declined and the plain text is shown.
        std::optional<AppError> cause;
        try {
            const BusyScope busy(*this);
            deleted = DeleteOutlet(context(), grid_->text(row, OutletListCol::Sn));
        } catch (const AppError& e) {
            cause = e;
        }
        if (!deleted) {
            const QString own = QStringLiteral("Error: Outlet ") + name + QStringLiteral(" is not deleted!");
            UserPrompts::inform(cause ? SaveClash::failedSaveText(own, *cause) : own);
            return;
        }
        gridFrame_->setTitle(QStringLiteral("Outlet ID: ") + id +
                             QStringLiteral(" has been deleted from the database!"));
        cmdRefresh_Click();
        // The button ends on the list of all outlets, whatever was searched before; the grid menu
        // stays with the refreshed search.
        if (listAllAfter)
            optListall_Click();
    }
    // Also reached after No and Cancel, where it puts the selection and the focus back on the row.
    selectRow(row);
}

void OutletSearchWindow::selectRow(int row) {
    // The row now at that place; after the last row went, the new last one.
    row = std::min(row, grid_->rows() - 1);
    if (row < grid_->fixedRows() || grid_->isHidden())
        return;
    grid_->setCurrentCell(row, OutletListCol::Id);
    // Scrolls up to four rows further, so that the selected row has some of its followers in view.
    // With 20 rows and row 17 selected, the target is row 19, the last one.
    grid_->scrollToCell(std::min(row + 4, grid_->rows() - 1), OutletListCol::Id);
    grid_->setFocus();
}

void OutletSearchWindow::cloneFromGridMenu() {
    try {
        const int row = grid_->currentRow();
        // Without a current row an empty text is handed over, so this case goes through the same
        // check as a cell that holds no number.
        const int estSN = requireWholeNumber(row < 0 ? QString() : grid_->text(row, OutletListCol::Sn),
                                             QStringLiteral("outlet serial number"));
        if (estSN == 0)
            return;
        {
            // Covers the copying only; the refresh below opens a busy scope of its own in search.
            const BusyScope busy(*this);
            if (!EnginePart<OutletStore>(context()).CloneEst(estSN))
                return;
        }
        refresh();
        // The copy is the newest outlet, last in the list; the original is found by its
        // serial number, wherever the list now shows it.
        const QString original = QString::number(estSN);
        for (int r = grid_->fixedRows(); r < grid_->rows(); ++r)
            if (r == grid_->rows() - 1 || grid_->text(r, OutletListCol::Sn) == original) {
                grid_->setRangeForeColor(r, OutletListCol::Id, r, OutletListCol::Last, kClonedText);
                grid_->setRangeBackColor(r, OutletListCol::Id, r, OutletListCol::Last, kClonedBack);
            }
    } catch (const AppError& e) {
        ErrorReporter::ShowAppError(e.number(), QStringLiteral("mnuClone, frmMenu"), e.description());
    }
}

// Names the outlet that a note belongs to by the serial number and ID of the current row. The
// argument is not used, and without a visible selected row the target is empty.
NoteTarget OutletSearchWindow::noteTarget(int) const {
    const int row = grid_->currentRow();
    if (row < grid_->fixedRows() || row >= grid_->rows() || grid_->isHidden())
        return {};
    return {grid_->text(row, OutletListCol::Sn), grid_->text(row, OutletListCol::Id), {}, {}};
}
