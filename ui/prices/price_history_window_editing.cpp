// The price history grid's editing rules: clicks, keys, checks and what follows an edit,
// Add New, Insert, Delete, the flags, the pop-up menu and what the mouse shows.
#include "engine/store/cell_value.h"
#include "engine/store/engine_part.h"
#include "engine/store/price_store.h"
#include "engine/store/query_result.h"
#include "platform/core/app_error.h"
#include "platform/core/settings_store.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/number_format.h"
#include "shell/after_event.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/date_texts.h"
#include "shell/error_reporter.h"
#include "shell/months.h"
#include "shell/setting_keys.h"
#include "shell/user_prompts.h"
#include "ui/prices/price_history_grid.h"
#include "ui/prices/price_history_rows.h"
#include "ui/prices/price_history_window.h"
#include "ui/prices/price_marks.h"
#include "ui/shared/note_pictures.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

using PriceHistoryGrid::FirstRow;

namespace {

// The one header cell that accepts typing. In the observation rows the same column holds computed
// changes and stays read-only.
bool isThresholdCell(int row, int col) {
    return row == PriceHistoryHeaderRow::Threshold && col == PriceHistoryCol::Change;
}
bool isSeriesCell(int row, int col) {
    return row >= FirstRow && (col == PriceHistoryCol::Date || col == PriceHistoryCol::Price);
}

// A number of 0 or more, in the user's or the plain C form.
bool isNonNegativeNumber(const QString& text) {
    double value = 0;
    return ReadNumber(text, &value) && value >= 0;
}

}  // namespace

// Runs once, after buildControls. What is hooked up here the destructor takes down again, so a new
// callback that captures this needs its counterpart there.
void PriceHistoryWindow::connectGrid() {
    FlexGrid& g = *fg_;
    g.setEditFilter([](int row, int col) { return isSeriesCell(row, col) || isThresholdCell(row, col); });
    g.setEditValidator([this](int row, int col, const QString& text) { return fg_ValidateEdit(row, col, text); });
    connect(&g, &FlexGrid::keyDownEdit, this,
            [this](int row, int col, int, Qt::KeyboardModifiers) { fg_KeyDownEdit(row, col); });
    connect(&g, &FlexGrid::afterEdit, this, &PriceHistoryWindow::fg_AfterEdit);
    connect(&g, &FlexGrid::cellClicked, this, &PriceHistoryWindow::fg_Click);
    // Without tracking, Qt reports mouse moves only while a button is held down, and the hover
    // marks would not follow the mouse.
    g.setMouseTracking(true);
    g.viewport()->setMouseTracking(true);
    g.viewport()->installEventFilter(this);
}

void PriceHistoryWindow::MarkEdited() {
    // Works on the current cell, so a caller that means another cell has to make it current first,
    // as cmdAdd_Click does.
    const int r = fg_->currentRow();
    const int c = fg_->currentColumn();
    if (r >= FirstRow && (c == PriceHistoryCol::Date || c == PriceHistoryCol::Price))
        fg_->setCellBackColor(r, c, kEditedColor);
    if (r >= FirstRow && c == PriceHistoryCol::Date && !rowDate(r).isValid() && gDate.isValid()) {
        fg_->setValue(r, PriceHistoryCol::Date, gDate);
        gDate = QVariant();
    }
    cmdSave_->setEnabled(true);
    dirty_ = true;
}

void PriceHistoryWindow::fg_Click(int row, int col) {
    FlexGrid& g = *fg_;
    if (isSeriesCell(row, col) || isThresholdCell(row, col)) {
        g.setEditable(true);
        // The grid takes the focus first: focus taken after the editor opened would close it.
        g.setFocus();
        g.editCell(row, col);
        return;
    }
    // Any other cell switches editing off for the whole grid until an editable one is clicked
    // again.
    g.setEditable(false);
    if (row >= FirstRow && col == PriceHistoryCol::Obs) {
        // The launcher reads the note's key from the window in front; its refresh
        // afterwards fills the grid again, so not inside the grid's own click.
        noteRow_ = row;
        AfterEvent::run(this, [this] {
            frame_.activateChild(this);
            Commands::run(CommandId::OpenNotesEditor, NoteKind::Price);
        });
    }
}

bool PriceHistoryWindow::fg_ValidateEdit(int row, int col, const QString& text) {
    if (row >= FirstRow && col == PriceHistoryCol::Price) {
        const QString t = text.trimmed();
        // Empty and "n.a." both stand for no price and are accepted. So is 0, though no change is
        // computed from it; "-1" is refused.
        return t.isEmpty() || t == QLatin1String("n.a.") || isNonNegativeNumber(t);
    }
    if (row >= FirstRow && col == PriceHistoryCol::Date)
        return DateTexts::fromText(text).isValid();
    if (isThresholdCell(row, col))
        return isNonNegativeNumber(text);
    return true;
}

void PriceHistoryWindow::fg_KeyDownEdit(int row, int col) {
    // The date cell still holds the stored date while the edit is open.
    if (isSeriesCell(row, col))
        OldDate = rowDate(row);
    // Called at the key press, before the edit is committed, so that closing the window in the
    // middle of typing already counts as leaving unsaved changes.
    MarkEdited();
}

// All rows are redone because one price enters two changes, its own and the next row's. With 10,
// 12, 9 the texts are "n.a.", "0.2", "-0.25"; correcting 12 to 10 makes them "n.a.", "0", "-0.1".
// Only the texts are set here; the colours need HighlightPriceChange afterwards.
void PriceHistoryWindow::recomputeChanges() {
    for (int r = FirstRow; r < fg_->rows(); ++r) {
        double now = 0;
        double before = 0;
        // For the first observation r - 1 is the headings row, whose text is no number, so it gets
        // "n.a." without a case of its own.
        const bool usable = ReadPriceCell(fg_->value(r, PriceHistoryCol::Price), &now) && now != 0 &&
                            ReadPriceCell(fg_->value(r - 1, PriceHistoryCol::Price), &before) && before != 0;
        fg_->setValue(r, PriceHistoryCol::Change,
                      usable ? QString::number(now / before - 1, 'g', 15) : QStringLiteral("n.a."));
    }
}

// The change texts are renewed first, since HighlightPriceChange reads them. A price or threshold
// edit stays within the grid and the settings, while a date edit goes to the store at once through
// moveStoredDate.
void PriceHistoryWindow::fg_AfterEdit(int row, int col) {
    if (col == PriceHistoryCol::Price && row >= FirstRow)
        recomputeChanges();
    if (isThresholdCell(row, col) || (col == PriceHistoryCol::Price && row > FirstRow)) {
        // An emptied threshold cell leaves the setting at its last value.
        if (!thresholdText().isEmpty())
            SettingsStore::current().write(SettingKey::Threshold, thresholdText());
        // A threshold of 0 is kept without recolouring.
        double edited = 0;
        if (ReadNumber(fg_->value(row, col), &edited) && edited > 0)
            HighlightPriceChange(PriceChangeThreshold(thresholdText()));
    }
    if (col == PriceHistoryCol::Date && row >= FirstRow)
        moveStoredDate(row);
}

void PriceHistoryWindow::moveStoredDate(int row) {
    const QString code = storeCode();
    const QDate newDate = rowDate(row);
    // Without a valid OldDate there is no observation to move, as for an inserted row dated for
    // the first time; that row waits for Save. An unchanged date needs no write either.
    if (code.isEmpty() || !OldDate.isValid() || OldDate == newDate)
        return;
    EnginePart<PriceStore> engine(context());
    // Moved only while its outlet and code stand as read; Cancel keeps the date typed.
    QList<RecordWrite> writes{priceRowChange(estSN(), code, OldDate)};
    bool moved = false;
    try {
        switch (checkBeforeSaving(writes)) {
        case BeforeSaving::Write: break;
        // The refill replaces every row, so neither row nor OldDate may be used after it.
        case BeforeSaving::ShowStored: reload(); return;
        case BeforeSaving::KeepEditing: return;
        }
        moved = engine.UpdateObsDate(estSN(), code, OldDate, newDate, &writes.first());
    } catch (const AppError& e) {
        if (e.number() == ErrorNumber::ChangedSinceRead)
            UserPrompts::inform(e.description());
        else
            reportError(e, QStringLiteral("fg_AfterEdit"));
        return;
    }
    if (moved) {
        // read_ has to follow the store. Otherwise Save would compare this row under a date it
        // does not know, and noteTarget would call the observation unsaved.
        read_.moved(code, OldDate, newDate);
        // The date is stored, so its edit mark goes. dirty_ stays set, because prices typed
        // elsewhere may still be waiting for Save.
        fg_->setCellBackColor(row, PriceHistoryCol::Date, Qt::white);
        fg_->setCellForeColor(row, PriceHistoryCol::Date, Qt::black);
        OldDate = newDate;
        return;
    }
    // Refused while the observation is still stored (its month holds another one, which
    // the store has said): the cell shows the stored date again, so Save cannot write the
    // row over the other observation.
    try {
        // If no stored row has OldDate, as for a row just added, nothing is put back: the typed
        // date stays in the cell until Save.
        for (const PriceRow& stored : PriceRow::rowsOf(engine.GetPrice(estSN(), code)))
            if (toDate(stored.Date) == OldDate) {
                fg_->setValue(row, PriceHistoryCol::Date, DateTexts::shortDate(OldDate));
                fg_->setCellBackColor(row, PriceHistoryCol::Date, Qt::white);
                return;
            }
    } catch (const AppError&) {
    }
}

void PriceHistoryWindow::renumber() {
    for (int r = FirstRow; r < fg_->rows(); ++r)
        fg_->setValue(r, PriceHistoryCol::Obs, r - 5);
}

void PriceHistoryWindow::cmdAdd_Click() {
    if (isBusy())
        return;
    // The last row and its date are read before the grid grows, because lastRow would then name
    // the new, empty row.
    const int last = lastRow();
    const QDate lastDate = last >= FirstRow ? rowDate(last) : QDate();
    const int r = fg_->rows();
    fg_->setRows(r + 1);
    if (lastDate.isValid()) {
        fg_->setValue(r, PriceHistoryCol::Obs, fg_->value(last, PriceHistoryCol::Obs).toInt() + 1);
        fg_->setValue(r, PriceHistoryCol::Date, DateTexts::shortDate(Months::FirstDayOfNextMonth(lastDate)));
    } else {
        // Only a placeholder: renumber at once gives each observation row its number, for example
        // 1 to row 6.
        fg_->setValue(r, PriceHistoryCol::Obs, 1);
        renumber();
    }
    PriceHistoryGrid::shapeRow(*fg_, r, PriceHistoryGrid::AddedRowHeight);
    fg_->clearSelection();
    fg_->setCurrentCell(r, PriceHistoryCol::Price);
    fg_->setRangeSelected(QTableWidgetSelectionRange(r, PriceHistoryCol::Mark, r, PriceHistoryCol::Price), true);
    fg_->scrollToCell(r, PriceHistoryCol::Price);
    // Comes last because it colours the current cell, which is by now the new row's price cell.
    MarkEdited();
}

void PriceHistoryWindow::cmdInsert_Click() {
    if (isBusy())
        return;
    MarkEdited();
    InsertPrice();
}

void PriceHistoryWindow::cmdRemove_Click() {
    // A deletion is written at once: it leaves nothing to save.
    if (!isBusy())
        RemovePrice();
}

void PriceHistoryWindow::InsertPrice() {
    const int r = selectedRow();
    if (r < FirstRow)
        return;
    // The new row takes the selected row's place and pushes that one down to r + 1, so the later
    // numbers all shift and renumber has to follow.
    fg_->insertGridRow(r);
    renumber();
    PriceHistoryGrid::shapeRow(*fg_, r, PriceHistoryGrid::ObservationHeight);
    fg_->setCellPicture(r, PriceHistoryCol::Obs, NotePicture(false), FlexGrid::RightCenter);
    // Only at the top is a date filled in, worked out from the row that was first until now.
    // Elsewhere the date stays empty until it is typed.
    if (r == FirstRow) {
        if (const QDate next = rowDate(r + 1); next.isValid())
            fg_->setValue(r, PriceHistoryCol::Date, DateTexts::shortDate(Months::FirstDayOfPreviousMonth(next)));
    }
}

void PriceHistoryWindow::RemovePrice() {
    const int sn = estSN();
    const QString code = storeCode();
    if (code.isEmpty() || sn == 0)
        return;
    bool removed = false;
    try {
        EnginePart<PriceStore> engine(context());
        // r does not advance after a removal, because the next row slides into its place and has
        // to be looked at too.
        for (int r = FirstRow; r < fg_->rows();) {
            if (!isRowSelected(r)) {
                ++r;
                continue;
            }
            const QDate date = rowDate(r);
            if (!date.isValid()) {
                // Never stored: it only leaves the grid, and the command ends here.
                fg_->removeGridRow(r);
                removed = true;
                break;
            }
            const QMessageBox::StandardButton answer =
                UserPrompts::show({QMessageBox::NoIcon,
                                   {},
                                   QStringLiteral("The observation of ") + code + QStringLiteral(" of ") +
                                       dateToDay(date) + QStringLiteral(" will be deleted!\nDo you want to continue?"),
                                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                   QMessageBox::No});
            // No and Cancel alike spare just this observation; the questions go on with the next
            // selected row.
            if (answer != QMessageBox::Yes) {
                ++r;
                continue;
            }
            // Deleted only while its outlet and code stand as read.
            QList<RecordWrite> writes{priceRowChange(sn, code, date)};
            const BeforeSaving before = checkBeforeSaving(writes);
            // reload has rebuilt the grid, so the loop's row numbers mean nothing any more.
            // Numbers and changes are fresh as well, hence the return past the tidying below.
            if (before == BeforeSaving::ShowStored) {
                reload();
                return;
            }
            // Ends the loop but not the method: rows deleted before this one still need the
            // tidying below.
            if (before == BeforeSaving::KeepEditing)
                break;
            if (!engine.DelObs(sn, code, date, &writes.first())) {
                UserPrompts::inform(QStringLiteral("Can't delete ") + code + QStringLiteral(" for ") + dateToDay(date) +
                                    QStringLiteral(" Database might be in use."));
                break;
            }
            // Keeps read_ in step with the store, so that a later Save does not go by an
            // observation that is gone.
            read_.removed(code, date);
            fg_->removeGridRow(r);
            removed = true;
        }
    } catch (const AppError& e) {
        if (e.number() == ErrorNumber::ChangedSinceRead)
            UserPrompts::inform(e.description());
        else
            ErrorReporter::ShowAppError(e.number(), QStringLiteral("RemovePrice, modZORVMain"), e.description());
    }
    // The grid keeps what was typed; only the deleted rows go.
    if (removed) {
        // Also reached after an error, for the rows that went before it. A deletion changes the
        // next row's predecessor: without the 12 in 10, 12, 9 the last change goes from "-0.25" to
        // "-0.1", and the colours must be set after the texts.
        renumber();
        recomputeChanges();
        HighlightPriceChange(PriceChangeThreshold(thresholdText()));
    }
}

void PriceHistoryWindow::FlagPrice(bool imputed) {
    const int r = selectedRow();
    if (r < FirstRow)
        return;
    // The colour is the flag: cmdSave_Click reads it back from this cell. MarkEdited is not used
    // here because it would colour the current cell, which may lie in another column.
    fg_->setCellForeColor(r, PriceHistoryCol::Price, imputed ? kImputedColor : QColor(Qt::black));
    fg_->setCellBackColor(r, PriceHistoryCol::Price, kEditedColor);
    // The flag is stored by Save: the window holds an unsaved change.
    cmdSave_->setEnabled(true);
    dirty_ = true;
}

bool PriceHistoryWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == fg_->viewport()) {
        if (event->type() == QEvent::MouseMove)
            fg_MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
    }
    // The filter only watches; the move still goes on to the base class.
    return ChildWindow::eventFilter(watched, event);
}

QMenu* PriceHistoryWindow::fg_MouseDown(int row) const { return row >= FirstRow ? insertPriceMenu_ : nullptr; }

void PriceHistoryWindow::fg_MouseMove(const QPoint& pos) {
    FlexGrid& g = *fg_;
    const int row = g.rowAt(pos.y());
    const int col = g.columnAt(pos.x());
    // rowAt and columnAt give -1 beyond the cells. Moves within one row are ignored, so the
    // pictures are not redrawn at every step of the mouse.
    if (row < 0 || col < 0 || row == hoverRow_)
        return;
    hoverRow_ = row;
    if (row >= FirstRow) {
        txtScroll_->hide();
        // All rows are cleared, not just the last one marked, because a marked row may have moved
        // when rows were inserted or removed.
        for (int r = FirstRow; r < g.rows(); ++r) {
            g.setCellPicture(r, PriceHistoryCol::Mark, QPixmap());
            g.setCellPicture(r, PriceHistoryCol::Change, QPixmap());
        }
        g.setCellPicture(row, PriceHistoryCol::Mark, rowMarkLeft_, FlexGrid::CenterCenter);
        g.setCellPicture(row, PriceHistoryCol::Change, rowMarkRight_, FlexGrid::LeftCenter);
        return;
    }
    if (row == FirstRow - 1)
        return;
    // A header cell: its whole text in a box over it.
    const QRect cell = g.visualRect(g.model()->index(row, col));
    const int arrow = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    txtScroll_->setPlainText(g.text(row, col));
    // The box starts 20 pixels above the cell but never above the viewport: a cell top of 69 gives
    // 49, one of 10 gives 0. The extra width makes room for the scroll bar, which is always shown.
    txtScroll_->setGeometry(cell.left(), qMax(0, cell.top() - 20), cell.width() + arrow, cell.height() - 1);
    txtScroll_->show();
    txtScroll_->raise();
}
