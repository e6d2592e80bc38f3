// The list of the outlet search window: the search, the rows, and the commands on the
// selected row.
#include "engine/store/cell_value.h"
#include "engine/zor_engine.h"
#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/error_reporter.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "ui/outlets/outlet_search_window.h"
#include "ui/shared/letter_labels.h"
#include "ui/shared/note_pictures.h"
#include "ui/shared/outlet_search_options.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Fields of the search result the list shows.
namespace Field {
constexpr int EstSN = 0, EstName = 1, EstSICcode = 2, EstStatus = 21, EstID = 28, EstNote = 30;
}

const QList<double> kShares = {0.11, 0.52, 0.08, 0.11, 0.11, 0.0};
const QColor kOddRows(240, 240, 240);
const QColor kNotReporting(128, 128, 128);
const QColor kClonedText(192, 0, 0);
const QColor kClonedBack(192, 255, 255);
constexpr int kReporting = 5;  // the status "Initiated and reported"

using O = OutletSearchOption;

}  // namespace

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

void OutletSearchWindow::refresh() {
    if (chosenOption() == O::Listall)
        listAll();
    else
        search();
}

void OutletSearchWindow::listAll() {
    letters_->reset();
    letters_->setEnabled(false);
    for (QLineEdit* box : boxes_)
        if (box)
            box->clear();
    choose(O::Listall);
    options_[O::Listall]->setFocus();
    search();
}

void OutletSearchWindow::resetGrid() {
    grid_->setUpdatesEnabled(false);
    grid_->setEnabled(true);
    grid_->show();
    grid_->clearGrid();
    grid_->setRows(1);
    grid_->setCols(6);
    grid_->setFixedRows(1);
    grid_->setFixedCols(0);
    for (int c = kIdCol; c <= kNotesCol; ++c)
        grid_->setColAlignment(c, FlexGrid::LeftCenter);
    const QStringList headings = {QStringLiteral("Outlet ID"), QStringLiteral("Outlet Name"), QStringLiteral("Notes"),
                                  QStringLiteral("Market"),
                                  QString::fromLatin1(OutletLastColumns()[chosenLastColumn()].heading)};
    for (int c = 0; c < headings.size(); ++c)
        grid_->setValue(0, c, headings[c]);
    grid_->setRangeBold(0, kIdCol, 0, kLastCol, true);
    grid_->setRangeAlignment(0, kIdCol, 0, kLastCol, FlexGrid::CenterCenter);
    grid_->setColHidden(kSnCol, true);
    grid_->setColumnShares(kShares);
    grid_->setExtendLastCol(true);
    grid_->setEditable(false);
    grid_->setExplorerBar(false);
    grid_->setColumnOrderMovable(false);
    grid_->setUserResizing(true);
}

void OutletSearchWindow::search() {
    const BusyScope busy(*this);
    const WaitCursor wait;
    resetGrid();
    const Option option = chosenOption();
    const OutletSearchOption& row = OutletSearchOptions()[option];
    const QString typed = boxes_[option] ? boxes_[option]->text() : QStringLiteral("none");
    const QString key = typed.trimmed();
    if (row.refusesEmptyOnly ? typed.isEmpty() : key.isEmpty()) {
        grid_->setUpdatesEnabled(true);
        UserPrompts::inform(QStringLiteral("Please input the key word for search."));
        return;
    }
    const int type = row.searchType ? row.searchType : OutletLastColumns()[chosenLastColumn()].searchType;
    found_ = ZOREngine(context()).GetEst(type, key);
    if (found_.isEmpty()) {
        grid_->setEnabled(false);
        grid_->hide();
        grid_->setUpdatesEnabled(true);
        return;
    }
    const int outlets = found_.rowCount() - 1;
    if (outlets <= 0) {
        gridFrame_->setTitle(QStringLiteral("No record has been found."));
        grid_->setUpdatesEnabled(true);
        return;
    }
    fillGrid(found_);
    grid_->setUpdatesEnabled(true);
    grid_->setExplorerBar(true);
    grid_->setColumnOrderMovable(true);
    gridFrame_->setTitle(QStringLiteral("Outlet Information - ") + QStringLiteral("total ") + QString::number(outlets) +
                         QStringLiteral(" records. (right click for editting)"));
}

void OutletSearchWindow::fillGrid(const QueryResult& found) {
    const int outlets = found.rowCount() - 1;
    const int lastField = OutletLastColumns()[chosenLastColumn()].field;
    QList<QVariantList> rows;
    rows.reserve(outlets);
    for (int r = 0; r < outlets; ++r)
        rows.append({found.at(Field::EstID, r).toString(), found.at(Field::EstName, r).toString(), QString(),
                     found.at(Field::EstSICcode, r).toString(), found.at(lastField, r).toString(),
                     found.at(Field::EstSN, r).toString()});
    grid_->loadRows(rows);
    const QPixmap noNote = NotePicture(false);
    const QPixmap note = NotePicture(true);
    for (int r = 0; r < outlets; ++r) {
        const int gridRow = r + 1;
        grid_->setCellPicture(gridRow, kNotesCol, HasNote(found.at(Field::EstNote, r)) ? note : noNote,
                              FlexGrid::CenterCenter);
        if (gridRow % 2 == 1)
            grid_->setRangeBackColor(gridRow, kIdCol, gridRow, kLastCol, kOddRows);
        const QVariant status = found.at(Field::EstStatus, r);
        if (!status.isNull() && wholeNumber(status) != kReporting)
            grid_->setRangeForeColor(gridRow, kIdCol, gridRow, kLastCol, kNotReporting);
    }
}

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
    const std::optional<int> estSN = wholeNumber(grid_->text(row, kSnCol));
    if (!estSN)
        return;
    try {
        Commands::run(CommandId::LoadOutlet, QString::number(*estSN));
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

void OutletSearchWindow::deleteSelectedOutlet(bool listAllAfter) {
    const int row = grid_->currentRow();
    if (row < grid_->fixedRows() || grid_->isHidden()) {
        UserPrompts::inform(QStringLiteral("Please select the outlet that you want to delete."));
        return;
    }
    const QString id = grid_->text(row, kIdCol);
    const QString name = grid_->text(row, kNameCol);
    const QMessageBox::StandardButton answer = UserPrompts::show(
        {QMessageBox::NoIcon,
         {},
         QStringLiteral("The Outlet ID ") + id + QStringLiteral(" will be deleted from the database! ") +
             QStringLiteral("\nDo you want to continue?"),
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::No});
    if (answer == QMessageBox::Yes) {
        bool deleted = false;
        try {
            const BusyScope busy(*this);
            deleted = ZOREngine(context()).DelEst(grid_->text(row, kSnCol));
        } catch (const AppError&) {
        }
        if (!deleted) {
            UserPrompts::inform(QStringLiteral("Error: Outlet ") + name + QStringLiteral(" is not deleted!"));
            return;
        }
        gridFrame_->setTitle(QStringLiteral("Outlet ID: ") + id +
                             QStringLiteral(" has been deleted from the database!"));
        cmdRefresh_Click();
        if (listAllAfter)
            optListall_Click();
    }
    selectRow(row);
}

void OutletSearchWindow::selectRow(int row) {
    if (row < grid_->fixedRows() || row >= grid_->rows())
        return;
    grid_->setCurrentCell(row, kIdCol);
    grid_->scrollToCell(std::min(row + 4, grid_->rows() - 1), kIdCol);
    grid_->setFocus();
}

void OutletSearchWindow::cloneFromGridMenu() {
    try {
        const int row = grid_->currentRow();
        const int estSN =
            requireWholeNumber(row < 0 ? QString() : grid_->text(row, kSnCol), QStringLiteral("outlet serial number"));
        if (estSN == 0)
            return;
        {
            const BusyScope busy(*this);
            if (!ZOREngine(context()).CloneEst(estSN))
                return;
        }
        refresh();
        // The copy is the newest outlet, last in the list; the original is found by its
        // serial number, wherever the list now shows it.
        const QString original = QString::number(estSN);
        for (int r = grid_->fixedRows(); r < grid_->rows(); ++r)
            if (r == grid_->rows() - 1 || grid_->text(r, kSnCol) == original) {
                grid_->setRangeForeColor(r, kIdCol, r, kLastCol, kClonedText);
                grid_->setRangeBackColor(r, kIdCol, r, kLastCol, kClonedBack);
            }
    } catch (const AppError& e) {
        ErrorReporter::ShowAppError(e.number(), QStringLiteral("mnuClone, frmMenu"), e.description());
    }
}

NoteTarget OutletSearchWindow::noteTarget(int) const {
    const int row = grid_->currentRow();
    if (row < grid_->fixedRows() || row >= grid_->rows() || grid_->isHidden())
        return {};
    return {grid_->text(row, kSnCol), grid_->text(row, kIdCol), {}, {}};
}
