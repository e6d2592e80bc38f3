/*
 * Shows the outlet weights of one date grouped by area, spreads a total typed for an area in equal
 * shares over its outlets, and writes the changed rows back. A load runs from showWeightsAt
 * through fillGrid to rememberShown; an edit runs from fg_Click through the grid's editor to
 * fg_AfterEdit and allocate. Saving compares the grid with shown_ and read_, so these two must
 * describe the load now in the grid. After a save the window closes and a new one opens on freshly
 * read data.
 */
#include "ui/weights/area_weight_window.h"

#include "engine/queries/outlet_weights.h"
#include "engine/store/below_zero.h"
#include "engine/store/engine_host.h"
#include "engine/store/engine_part.h"
#include "engine/store/stepped_work.h"
#include "platform/core/app_error.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/number_format.h"
#include "platform/ui/updates_paused.h"
#include "shell/date_texts.h"
#include "shell/error_reporter.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "ui/shared/main_frame.h"
#include "ui/shared/refused_value.h"
#include "ui/weights/area_weight_rows.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace {

// One share per column in the order of AreaWeightCol, so a change to that enum needs the same
// change here. The closing 0 belongs to EstSN, which fillGrid hides.
const QList<double> kShares = {0.07, 0.25, 0.09, 0.09, 0.06, 0.04, 0.2, 0.09, 0.09, 0};
constexpr int kRowHeight = 20;  // 300 twips

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kWhite(255, 255, 255);
const QColor kLightGrey(240, 240, 240);
const QColor kYellow(255, 255, 0);

// Yellow with bold red text: a cell the user is changing or has changed.
void markChanged(FlexGrid& grid, int row, int col) {
    // The look is a hint to the user and plays no part in saving: rowsChanged compares values, not
    // colours.
    grid.setCellBackColor(row, col, kYellow);
    grid.setCellForeColor(row, col, kRed);
    grid.setCellBold(row, col, true);
}

}  // namespace

AreaWeightWindow* AreaWeightWindow::LoadAreaWeightDistribution(EngineContext& context, MainFrame& frame) {
    try {
        const QList<QDate> dates = EnginePart<OutletWeightStore>(context).GetWeightDate();
        if (dates.isEmpty()) {
            UserPrompts::inform(QStringLiteral("No weight has been found in the database. "));
            return nullptr;
        }
        // Set after the message above, so that the user answers it under the normal cursor.
        WaitCursor wait;
        auto* window = new AreaWeightWindow(context, frame);
        window->fillDates(dates);
        // The window has not been shown yet, so no close will delete it: a failed load has to
        // delete it here. An AppError thrown on from here is then reported by the outer handler.
        try {
            // The date is taken from the combo's own text, so the weights loaded are those of the
            // date on display, the last one fillDates added.
            window->showWeightsAt(DateTexts::fromText(window->date_->currentText()));
        } catch (...) {
            delete window;
            throw;
        }
        frame.showChild(window, MainFrame::Show::Normal);
        return window;
    } catch (const AppError& e) {
        ErrorReporter::ShowAppError(e.number(), QStringLiteral("LoadAreaWeightDistribution, modItemWeight"),
                                    e.description());
        // Null stands both for a database without weights and for an error already reported;
        // either way the user has been told and the caller has nothing to add.
        return nullptr;
    }
}

// Builds the controls and connects them but reads no weights. A caller has to run fillDates and
// showWeightsAt before showing the window, as LoadAreaWeightDistribution does.
AreaWeightWindow::AreaWeightWindow(EngineContext& context, MainFrame& frame, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmReSetWeight"), parent), frame_(frame) {
    setWindowTitle(QStringLiteral("Update Outlet Weight Using Regional Census Data"));
    // Qt deletes the window after it is closed, so code that goes on past closeWindow() must first
    // fetch what it still needs from the members.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* top = named(new QGroupBox(QStringLiteral("Outlet Weights Update"), this), "Frame3");
    auto* topLayout = new QHBoxLayout(top);
    auto* instruction = named(new QLabel(QStringLiteral("Please Input a new area weight in \"Allocate Wt\" column. "
                                                        "It will then be re-distribed."),
                                         top),
                              "Label2");
    instruction->setWordWrap(true);
    date_ = named(new QComboBox(top), "cmbDate");
    date_->setEditable(true);
    topLayout->addWidget(instruction, 1);
    topLayout->addWidget(named(new QLabel(QStringLiteral("Weight Date:"), top), "lblWeightDate"));
    topLayout->addWidget(date_);

    gridFrame_ = named(new QGroupBox(this), "Frame1");
    grid_ = named(new FlexGrid(gridFrame_), "fg");
    grid_->setEditAsText(true);
    // Only an area row's "Allocate Wt" takes typing.
    grid_->setEditFilter([this](int row, int col) {
        return row >= 1 && col == AreaWeightCol::Allocate && !grid_->text(row, AreaWeightCol::Area).isEmpty();
    });
    (new QVBoxLayout(gridFrame_))->addWidget(grid_);

    auto* bottom = named(new QGroupBox(this), "Frame2");
    auto* bottomLayout = new QHBoxLayout(bottom);
    update_ = named(new QPushButton(QStringLiteral("Update"), bottom), "cmdSave");
    cancel_ = named(new QPushButton(QStringLiteral("Cancel"), bottom), "cmdCancel");
    bottomLayout->addStretch(20);
    bottomLayout->addWidget(update_);
    bottomLayout->addStretch(30);
    bottomLayout->addWidget(cancel_);
    bottomLayout->addStretch(30);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(top);
    outer->addWidget(gridFrame_, 1);
    outer->addWidget(bottom);
    holdStandardSize();

    connect(grid_, &FlexGrid::cellClicked, this, &AreaWeightWindow::fg_Click);
    // Qt calls slots in the order they were connected, so what refused_ connects to the grid here
    // runs ahead of fg_AfterEdit, which asks it for the held value.
    refused_.follow(*grid_);
    connect(grid_, &FlexGrid::afterEdit, this, &AreaWeightWindow::fg_AfterEdit);
    // Picking an entry and finishing a typed text both lead to the same handler. One choice can
    // raise both signals; the second finds the date already loaded and returns.
    connect(date_, &QComboBox::activated, this, &AreaWeightWindow::cmbDate_Change);
    connect(date_->lineEdit(), &QLineEdit::editingFinished, this, &AreaWeightWindow::cmbDate_Change);
    connect(update_, &QPushButton::clicked, this, &AreaWeightWindow::cmdSave_Click);
    connect(cancel_, &QPushButton::clicked, this, &AreaWeightWindow::cmdCancel_Click);
}

void AreaWeightWindow::fillDates(const QList<QDate>& dates) {
    const QSignalBlocker quiet(date_);
    for (const QDate& date : dates)
        if (date.isValid())  // the list ends with an empty one
            date_->addItem(DateTexts::shortDate(date));
    // Counted from the combo, not from the list, because invalid dates were left out: two dates
    // and an empty one give two entries and index 1. With no entry the index is -1, which in Qt
    // means no selection.
    date_->setCurrentIndex(date_->count() - 1);
}

// The order of steps matters: typed allocations are collected before fillGrid clears them, the
// loaded weights are remembered, and the allocations are then laid over them.
void AreaWeightWindow::showWeightsAt(const QDate& date) {
    // The allocations typed, by area: spread again over the area's outlets at the date.
    QHash<QString, QVariant> allocated;
    for (int r = 1; r < grid_->rows(); ++r)
        if (const QString area = grid_->text(r, AreaWeightCol::Area);
            !area.isEmpty() && !grid_->text(r, AreaWeightCol::Allocate).isEmpty())
            allocated.insert(area, grid_->value(r, AreaWeightCol::Allocate));
    // If this read throws, read_ and the grid are still those of the previous date and still
    // belong together.
    const QueryResult rotation = EnginePart<OutletWeightStore>(context()).GetSampleRotationData(date);
    read_ = OutletWeightsRead(rotation, date);
    // A national register's areas are made up beside the event loop.
    fillGrid(whileStepping(context().hostOrSilent(), [&] { return GroupByArea(rotation); }));
    // Has to come before the allocations are put back. Otherwise the spread weights would
    // themselves count as loaded, and rowsChanged could take them for unchanged and leave them
    // out.
    rememberShown();
    for (int r = 1; r < grid_->rows(); ++r)
        if (const auto it = allocated.constFind(grid_->text(r, AreaWeightCol::Area));
            !grid_->text(r, AreaWeightCol::Area).isEmpty() && it != allocated.constEnd()) {
            // The total is kept and the shares are worked out anew: 100 typed for an area of 4
            // outlets gave 25 each, and at a date where the area has 5 it gives 20. An area that
            // does not occur at the new date loses its allocation.
            grid_->setValue(r, AreaWeightCol::Allocate, *it);
            markChanged(*grid_, r, AreaWeightCol::Allocate);
            allocate(r);
        }
}

// Errors are reported here and not passed on, so a caller such as cmdSave_Click has to look at
// read_.date() to learn whether the load succeeded.
void AreaWeightWindow::cmbDate_Change() {
    const QDate date = DateTexts::fromText(date_->currentText().trimmed());
    // A text that is no date is Update's to refuse.
    if (isBusy() || !date.isValid() || date == read_.date())
        return;
    // An editor still open is closed first, so that its value passes through fg_AfterEdit and is
    // among the allocations showWeightsAt collects before the grid is cleared.
    grid_->finishEdit();
    try {
        const WaitCursor wait;
        showWeightsAt(date);
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmbDate_Change"));
    }
}

// Rebuilds the grid from nothing, with the frame hidden until the end. The headings take grid row
// 0, so rows[i] is shown in grid row i + 1; shown_ is indexed in the same way.
void AreaWeightWindow::fillGrid(const std::vector<AreaWeightRow>& rows) {
    FlexGrid& g = *grid_;
    gridFrame_->hide();
    const UpdatesPaused paused(g);
    g.clearGrid();
    g.setCols(AreaWeightCol::Count);
    g.setRows(int(rows.size()) + 1);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setColumnShares(kShares);
    // Hidden from the user but needed: rowsChanged reads the outlet's serial number back from this
    // column.
    g.setColHidden(AreaWeightCol::EstSN, true);
    const QStringList headings = {QStringLiteral("Allocate Wt"), QStringLiteral("Area Code"),
                                  QStringLiteral("Desc"),        QStringLiteral("Weight"),
                                  QStringLiteral("Outlet ID"),   QStringLiteral("Status"),
                                  QStringLiteral("Outlet Name"), QStringLiteral("Share"),
                                  QStringLiteral("Weight"),      QString()};
    for (int c = 0; c < AreaWeightCol::Count; ++c) {
        g.setValue(0, c, headings.at(c));
        g.setCellBold(0, c, true);
        g.setCellForeColor(0, c, c == AreaWeightCol::Allocate ? kRed : kBlue);
    }
    g.setRangeAlignment(0, 0, 0, AreaWeightCol::Count - 1, FlexGrid::CenterCenter);
    // The format concerns the display. allocate stores total * share unrounded, and rowsChanged
    // takes the weight with value() rather than from the text.
    for (int c : {AreaWeightCol::Allocate, AreaWeightCol::AreaWeight, AreaWeightCol::Weight})
        g.setColFormat(c, QStringLiteral("#"));
    // The share is held as a fraction, 0.25 for an area of four outlets, and shown as a
    // percentage.
    g.setColFormat(AreaWeightCol::Share, QStringLiteral("#.##%"));
    for (int c : {AreaWeightCol::Area, AreaWeightCol::EstID, AreaWeightCol::Status})
        g.setColAlignment(c, FlexGrid::CenterCenter);
    g.setOutline(AreaWeightCol::Area, 5);
    g.setOutlineTree(true);
    g.setRowHeight(0, kRowHeight);
    // The values load at once, a row at a time as lists; the looks by row and column.
    QList<QVariantList> values;
    values.reserve(qsizetype(rows.size()));
    for (const AreaWeightRow& row : rows) {
        QVariantList v(AreaWeightCol::Count);
        // The first outlet of an area shares its row with the area's own data. An empty Area text
        // is what marks the other outlet rows: the edit filter, fg_Click, allocate and
        // showWeightsAt all rely on it, so the code must not be repeated on them.
        if (row.opensArea) {
            v[AreaWeightCol::Area] = row.areaCode;
            v[AreaWeightCol::Desc] = row.areaDesc;
            v[AreaWeightCol::AreaWeight] = row.areaTotal;
        }
        v[AreaWeightCol::EstID] = row.estID.toString();
        v[AreaWeightCol::Status] = row.estStatus.toString();
        v[AreaWeightCol::EstName] = row.estName.toString();
        v[AreaWeightCol::Share] = row.share;
        // Without a readable weight the cell stays empty instead of showing 0, and rowsChanged
        // then passes the outlet over unless an allocation has filled it.
        double weight = 0;
        if (!row.estWeight.isNull() && ReadNumber(row.estWeight, &weight))
            v[AreaWeightCol::Weight] = weight;
        v[AreaWeightCol::EstSN] = row.estSN.toString();
        values.append(v);
    }
    // Counted from rows, as values is moved away on the next line.
    const int last = int(rows.size());
    g.loadRowsAt(1, std::move(values));
    for (int r = 1; r <= last; ++r) {
        // Level 0 for the row that opens an area and 1 for the outlets below it. Folding at level
        // 0 further down then leaves one row per area in view, which also shows the area's first
        // outlet.
        g.setRowOutline(r, true, rows[size_t(r - 1)].opensArea ? 0 : 1);
        g.setRowHeight(r, kRowHeight);
        g.setRangeBackColor(r, AreaWeightCol::Allocate, r, AreaWeightCol::EstSN, r % 2 == 1 ? kLightGrey : kWhite);
    }
    if (last > 0) {
        // Comes after the banding in the loop, which coloured this column too; done earlier, it
        // would be painted over. Without rows the range would run from 1 to 0, hence the test.
        g.setRangeBackColor(1, AreaWeightCol::Allocate, last, AreaWeightCol::Allocate, kWhite);
        g.setRangeForeColor(1, AreaWeightCol::Area, last, AreaWeightCol::Area, kRed);
        g.setRangeBold(1, AreaWeightCol::Area, last, AreaWeightCol::Area, true);
    }
    g.setNodesCollapsed(0, true);
    gridFrame_->show();
}

// Makes the grid editable for the clicked allocation cell and read-only again on a click
// elsewhere. The cell is marked as soon as it is clicked, before anything is typed.
void AreaWeightWindow::fg_Click(int row, int col) {
    if (isBusy())
        return;
    if (row >= 1 && col == AreaWeightCol::Allocate && !grid_->text(row, AreaWeightCol::Area).isEmpty()) {
        grid_->setEditable(true);
        markChanged(*grid_, row, col);
        grid_->editCell(row, col);
    } else {
        grid_->setEditable(false);
    }
}

void AreaWeightWindow::fg_AfterEdit(int row, int col) {
    if (row < 1 || col != AreaWeightCol::Allocate)
        return;
    double total = 0;
    if (!ReadNumber(grid_->text(row, col).trimmed(), &total)) {
        // Text that is no number empties the cell and ends there; the weights of the area's
        // outlets are not touched.
        grid_->setValue(row, col, QVariant());
        return;
    }
    // Zero passes this test and gives every outlet of the area a weight of 0.
    if (total < 0) {
        // The held value goes back into the cell before the refusal is told, and allocate is not
        // reached, so the outlets keep their weights.
        grid_->setValue(row, col, refused_.held());
        refused_.tell(BelowZero::weightWords(
            QStringLiteral("The \"Allocate Wt\" of area %1").arg(grid_->text(row, AreaWeightCol::Area)), total));
        return;
    }
    // Replaces the typed text by the number read from it, which allocate and a later showWeightsAt
    // then take from the cell.
    grid_->setValue(row, col, total);
    allocate(row);
}

// Overwrites the share and weight of all outlets of one area, whatever they were before. A total
// of 90 over 3 outlets gives each a share of 1/3 and a weight of 30. The AreaWeight column keeps
// the total as loaded.
void AreaWeightWindow::allocate(int row) {
    double total = 0;
    if (!ReadNumber(grid_->value(row, AreaWeightCol::Allocate), &total))
        return;
    // The area's outlets: its own row and those below it up to the next area.
    int end = row + 1;
    while (end < grid_->rows() && grid_->text(end, AreaWeightCol::Area).isEmpty())
        ++end;
    // At least 1, since end starts one row below the area's own, so the division is defined even
    // for an area with a single outlet.
    const int outlets = end - row;
    const double share = 1.0 / outlets;
    for (int r = row; r < end; ++r) {
        grid_->setValue(r, AreaWeightCol::Share, share);
        grid_->setValue(r, AreaWeightCol::Weight, total * share);
        markChanged(*grid_, r, AreaWeightCol::Weight);
    }
}

// Goes through its checks in a fixed order: open edit, valid date, grid loaded for that date, the
// user's consent, then the comparison with the stored weights. Nothing is written until all have
// passed.
void AreaWeightWindow::cmdSave_Click() {
    if (isBusy())
        return;
    // A value refused as the edit ends is said, and nothing is saved.
    if (!refused_.endForSave([this] { grid_->finishEdit(); }))
        return;
    const QString dateText = date_->currentText().trimmed();
    const QDate weightDate = DateTexts::fromText(dateText);
    if (!weightDate.isValid()) {
        UserPrompts::inform(
            QStringLiteral("The weight date \"%1\" is not a date. Nothing has been updated.").arg(dateText));
        return;
    }
    // What Update writes is what the window shows at the date: shown first, then asked.
    if (weightDate != read_.date()) {
        cmbDate_Change();
        // Still a different date means the load failed and was reported; the grid then shows
        // another date's weights, which must not be written at this one.
        if (weightDate != read_.date())
            return;
    }
    // No is the preset button, and No and Cancel have the same effect: the window stays open with
    // its edits.
    const auto answer = UserPrompts::show({QMessageBox::Question,
                                           {},
                                           QStringLiteral("Are you sure you want to update weights? "
                                                          " The existing weights will be replaced by revised weights! "
                                                          "\nDo you want to save?"),
                                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                           QMessageBox::No});
    if (answer != QMessageBox::Yes)
        return;
    // Weights another window or user saved since this window read them are not put back
    // unasked.
    OutletWeightUpdate update = rowsChanged(weightDate);
    try {
        switch (checkBeforeSaving(update.checked)) {
        case BeforeSaving::Write: break;
        case BeforeSaving::ShowStored: {
            // These are fetched before closeWindow(), since the window may not outlive the reload.
            // The references lead to the context and the frame themselves, not to members of the
            // window.
            EngineContext& context = this->context();
            MainFrame& frame = frame_;
            const QString name = objectName();
            closeWindow();
            try {
                LoadAreaWeightDistribution(context, frame);
            } catch (const AppError& e) {
                // Closed, this window may be gone once the reading has turned the event loop.
                reportErrorOf(name, e, QStringLiteral("cmdSave_Click"));
            }
            return;
        }
        case BeforeSaving::KeepEditing: return;
        }
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdSave_Click"));
        return;
    }
    {
        // The braces end the busy state before the success message and before the window closes.
        const BusyScope busy(*this);
        try {
            // False means updateRows has dealt with any message itself; the window stays open with
            // the edits in place.
            if (!updateRows(update))
                return;
        } catch (const AppError& e) {
            reportError(e, QStringLiteral("cmdSave_Click"));
            return;
        }
    }
    UserPrompts::inform(QStringLiteral("All the outlets weights have successfully updated!"));
    closeWindow();
    // The new window starts on the last date in its list, which need not be the date just saved.
    LoadAreaWeightDistribution(context(), frame_);
}

// Takes one value per data row, empty ones included, so that entry r - 1 belongs to grid row r.
// Skipping a row here would shift every comparison after it.
void AreaWeightWindow::rememberShown() {
    shown_.clear();
    for (int r = 1; r < grid_->rows(); ++r)
        shown_ << grid_->value(r, AreaWeightCol::Weight);
}

OutletWeightUpdate AreaWeightWindow::rowsChanged(const QDate& weightDate) const {
    using namespace AreaWeightCol;
    OutletWeightUpdate update{weightDate, {}, {}};
    for (int r = 1; r < grid_->rows(); ++r) {
        double weight = 0;
        // An outlet without a weight keeps none until it is given one.
        if (!ReadNumber(grid_->value(r, Weight), &weight))
            continue;
        const int estSN = grid_->text(r, EstSN).trimmed().toInt();
        // An outlet stored once at the date as shown is left as it is. One shown with its
        // weight of an earlier date gets it at this date too, so that no outlet is left
        // out of the date's weights; one held twice there is made one.
        const bool asShown = r - 1 < shown_.size() && grid_->value(r, Weight) == shown_.at(r - 1);
        // Both conditions are needed. With an unchanged weight, a count of 1 leaves the outlet
        // out, while 0 (weight from an earlier date) or 2 (held twice) still has it written.
        if (asShown && read_.rowsAtDate(estSN) == 1)
            continue;
        const QString id = grid_->text(r, EstID);
        // The outlet's ID serves as its label in the progress text, or its name when the ID is
        // empty.
        update.rows.append({estSN, id.isEmpty() ? grid_->text(r, EstName) : id, weight});
        // Added in step with rows, so every row to be written has its entry for checkBeforeSaving.
        update.checked << read_.estWeightWrite(estSN, weight);
    }
    return update;
}

bool AreaWeightWindow::updateRows(const OutletWeightUpdate& update) {
    EngineHost& host = context().hostOrSilent();
    const std::unique_ptr<ProgressSink> progress =
        host.openProgress(QStringLiteral("Update Outlets Weights"),
                          QStringLiteral("Updating outlets weights, please wait ..."));
    progress->setRange(0, int(update.rows.size()));
    OutletWeightUpdates::Outcome outcome;
    try {
        outcome = EnginePart<OutletWeightUpdates>(context()).UpdateEstWeights(update, [&](int i) {
            // The index counts from 0 and points into update.rows, so the first outlet moves the
            // bar to 1.
            progress->setValue(i + 1);
            progress->setText(QStringLiteral("Updating outlet: ") + update.rows.at(i).label +
                              QStringLiteral(" weight, please wait ..."));
        });
    } catch (const AppError& e) {
        // A record changed after the user's answer, or a weight refused: said, and
        // nothing written.
        if (e.number() != ErrorNumber::ChangedSinceRead && e.number() != ErrorNumber::Refused)
            throw;
        UserPrompts::inform(e.description());
        return false;
    }
    progress->setValue(int(update.rows.size()));
    // Names the outlet that failed. An outcome that is not written and names no outlet is returned
    // as false without a message here.
    if (!outcome.written && !outcome.failed.isEmpty())
        UserPrompts::inform(QStringLiteral("Error: Outlet ") + outcome.failed +
                            QStringLiteral(" weight is not updated! "));
    return outcome.written;
}

void AreaWeightWindow::cmdCancel_Click() {
    if (isBusy())
        return;
    closeWindow();
}

// Locks the controls through which weights could be changed or saved. The click, date, save and
// cancel handlers test isBusy() as well.
void AreaWeightWindow::busyChanged(bool busy) {
    for (QWidget* w : std::initializer_list<QWidget*>{date_, grid_, update_, cancel_})
        w->setEnabled(!busy);
}

void AreaWeightWindow::resizeEvent(QResizeEvent* event) {
    ChildWindow::resizeEvent(event);
    // The shares are relative to the grid's width, so they are applied again whenever the window
    // changes size.
    grid_->setColumnShares(kShares);
}
