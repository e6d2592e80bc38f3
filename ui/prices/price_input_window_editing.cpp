// The price grid's editing rules: clicks, the editor's start, checks and keys, the month
// picker over a heading and the hover note over a variety's code.
#include "engine/store/below_zero.h"
#include "engine/store/cell_value.h"
#include "engine/store/query_result.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/month_picker.h"
#include "shell/after_event.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/months.h"
#include "shell/user_prompts.h"
#include "ui/prices/price_input_window.h"
#include "ui/prices/price_marks.h"
#include "ui/shared/month_box_words.h"
#include "ui/shared/refused_value.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr int kNoteWidth = 233;  // 3500 twips

bool isPriceColumn(int col) { return col >= PriceInputCol::FirstMonth && col <= PriceInputCol::LastMonth; }

// A typed number. Both the program's and the C form of the number count.
bool isPriceText(const QString& text, double* value) {
    bool ok = false;
    double number = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        number = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok && value)
        *value = number;
    return ok;
}

}  // namespace

void PriceInputWindow::connectGrid() {
    FlexGrid& g = *fgPrice_;
    g.setEditFilter([this](int row, int col) { return fgPrice_StartEdit(row, col); });
    // Tab and Enter go from price to price: a code or description takes no typing.
    g.setEntryCells([this](int row, int col) { return takesPrice(row, col); });
    refused_.follow(g);
    // Typing makes Save available; what it changed is known once the editor closes.
    connect(&g, &FlexGrid::cellEdit, this, [this] { cmdSavePrice_->setEnabled(true); });
    connect(&g, &FlexGrid::afterEdit, this, &PriceInputWindow::fgPrice_AfterEdit);
    connect(&g, &FlexGrid::editClosed, this, &PriceInputWindow::fgPrice_EditClosed);
    connect(&g, &FlexGrid::cellClicked, this, &PriceInputWindow::fgPrice_Click);
    g.setMouseTracking(true);
    g.viewport()->setMouseTracking(true);
    g.viewport()->installEventFilter(this);
    g.installEventFilter(this);
}

void PriceInputWindow::fgPrice_Click(int row, int col) {
    FlexGrid& g = *fgPrice_;
    // Only the cells that take a price open an editor, however they are reached.
    if (row == 0 || col == PriceInputCol::Desc || isLocked(row))
        return;
    if (col == PriceInputCol::Code) {
        // The variety's price history, loaded once the grid has handled the click; a
        // failure there is the history window's to report.
        const QString code = g.text(row, PriceInputCol::Code);
        AfterEvent::run(this, [this, code] {
            try {
                const int estSN = wholeNumber(txtEstSN_->text()).value_or(0);
                if (estSN != 0)
                    Commands::run(CommandId::LoadEditPrice, {estSN, code});
            } catch (...) {
            }
            QApplication::restoreOverrideCursor();
        });
        return;
    }
    // The grid takes the focus first: focus taken after the editor opened would close it.
    g.setFocus();
    g.editCell(row, col);
}

bool PriceInputWindow::fgPrice_StartEdit(int row, int col) {
    if (row == 0) {
        // A month heading changes through the picker, never by typing.
        if (isPriceColumn(col))
            showMonthPicker(col);
        return false;
    }
    return takesPrice(row, col);
}

QString PriceInputWindow::priceRefusal(int row, int col, const QString& text) const {
    if (row < 1 || !isPriceColumn(col) || text.trimmed().isEmpty())
        return {};
    const QString what = QStringLiteral("The price of %1 in %2").arg(codes_.value(row), heading(col));
    double value = 0;
    if (!isPriceText(text, &value))
        return QStringLiteral("%1 is \"%2\", which is not a number.").arg(what, text.trimmed());
    if (value < 0)
        return BelowZero::priceWords(what, value);
    if (value == 0)
        return what + QStringLiteral(" is 0, and a price typed is above 0: a month without a price is left empty.");
    return {};
}

void PriceInputWindow::fgPrice_AfterEdit(int row, int col) {
    // A price is kept as a number so that it shows in the column's format.
    if (row < 1 || !isPriceColumn(col))
        return;
    const QString text = fgPrice_->value(row, col).toString();
    if (const QString refusal = priceRefusal(row, col, text); !refusal.isEmpty()) {
        // Never stored in its place: the cell holds what it held, and its user reads why.
        QApplication::beep();
        fgPrice_->setValue(row, col, refused_.held());
        refused_.tell(refusal);
        return;
    }
    double value = 0;
    fgPrice_->setValue(row, col, isPriceText(text, &value) ? QVariant(value) : QVariant());
}

void PriceInputWindow::fgPrice_EditClosed(int row, int col) {
    if (row >= 1 && isPriceColumn(col))
        fgPrice_->setCellBackColor(row, col,
                                   priceChanged(row, col) ? kEditedColor
                                   : isLocked(row)        ? kLockColor
                                                          : kVarietyColor);
    followChanges();
}

bool PriceInputWindow::priceChanged(int row, int col) const {
    if (row < 1 || row > loadedPrices_.size() || !isPriceColumn(col))
        return false;
    const QVariant now = fgPrice_->value(row, col);
    const QVariant loaded = loadedPrices_.at(row - 1)[size_t(col - PriceInputCol::FirstMonth)];
    const bool nowEmpty = now.toString().trimmed().isEmpty();
    if (nowEmpty || !loaded.isValid())
        return nowEmpty != !loaded.isValid();
    return now.toDouble() != loaded.toDouble();
}

bool PriceInputWindow::hasUnsavedPrices() const {
    for (int row = 1; row < fgPrice_->rows(); ++row)
        for (int col = PriceInputCol::FirstMonth; col <= PriceInputCol::LastMonth; ++col)
            if (priceChanged(row, col))
                return true;
    const QLineEdit* editor = fgPrice_->cellEditor();
    return editor && editor->isModified();
}

void PriceInputWindow::followChanges() {
    const bool headingChanged = headingMonths() != shownMonths_;
    cmdSavePrice_->setEnabled(!fgPrice_->isHidden() && (headingChanged || hasUnsavedPrices()));
}

void PriceInputWindow::showMonthPicker(int col) {
    const QRect cell = fgPrice_->visualRect(fgPrice_->model()->index(0, col));
    const QPoint topLeft = fgPrice_->viewport()->mapTo(this, cell.topLeft());
    pickerCol_ = col;
    DT1_->setProperty("tag", heading(col));
    const QDate shown = headingDate(col);
    {
        const QSignalBlocker quiet(DT1_);
        DT1_->setDate(shown.isValid() ? shown : Months::FirstDayOfMonth(QDate::currentDate()));
    }
    DT1_->setGeometry(QRect(topLeft, cell.size() + QSize(2, 2)));
    DT1_->show();
    DT1_->raise();
    DT1_->setFocus();
    // What is typed next starts the month over.
    DT1_->typeOverMonth();
}

bool PriceInputWindow::fgPrice_KeyPress(QKeyEvent* event) {
    const int col = fgPrice_->currentColumn();
    if (fgPrice_->currentRow() != 0 || !isPriceColumn(col) || DT1_->isVisible() ||
        fgPrice_->editTriggers() == QAbstractItemView::NoEditTriggers || event->text().isEmpty() ||
        !event->text().at(0).isPrint())
        return false;
    showMonthPicker(col);
    QKeyEvent again(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                    ushort(event->count()));
    QApplication::sendEvent(DT1_, &again);
    return true;
}

void PriceInputWindow::DT1_Change() {
    // A heading holds a month, whatever day the calendar was clicked on.
    if (pickerCol_ >= 0)
        fgPrice_->setValue(0, pickerCol_, dateToMonth(DT1_->date()));
    followChanges();
}

void PriceInputWindow::hideMonthPicker() {
    // The picker's focus, handed to the grid, ends it once more (its FocusOut): that end
    // finds no column.
    const int col = pickerCol_;
    // A text that is no month leaves the heading as it was.
    if (col >= 0 && !DT1_->shownMonth()) {
        refuseMonth(NotAMonth(DT1_->text()));
        return;
    }
    pickerCol_ = -1;
    putPickerAway();
    // Two columns of one month would store their prices over each other.
    const QString before = DT1_->property("tag").toString();
    if (col >= 0 && heading(col) != before)
        for (int other = PriceInputCol::FirstMonth; other <= PriceInputCol::LastMonth; ++other)
            if (other != col && headingDate(other).isValid() && headingDate(other) == headingDate(col)) {
                pickerCol_ = col;
                refuseMonth(heading(col) + QStringLiteral(" is the month of another column already."));
                return;
            }
    followChanges();
    // The column shows the prices of the month picked once the key or the focus change
    // that ended the picker is over.
    if (col >= 0 && headingDate(col) != shownMonth(col))
        AfterEvent::run(this, [this] { showMonthsOfHeadings(); });
}

void PriceInputWindow::putPickerAway() {
    // Also while the main window is inactive (the calendar closed, a box up): the focus
    // Qt hands back on its return goes to the grid then.
    if (DT1_->hasFocus() || window()->focusWidget() == DT1_)
        fgPrice_->setFocus();
    DT1_->hide();
}

void PriceInputWindow::refuseMonth(const QString& why) {
    const int col = pickerCol_;
    if (col < 0)
        return;
    const QString before = DT1_->property("tag").toString();
    pickerCol_ = -1;
    fgPrice_->setValue(0, col, before);
    putPickerAway();  // to the grid's heading, where typing starts a month again
    followChanges();
    // Said once the key or the focus change that brought it is over.
    AfterEvent::run(this, [why, before] {
        UserPrompts::inform(why + QStringLiteral(" The heading keeps ") + before + QStringLiteral("."));
    });
}

bool PriceInputWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DT1_) {
        if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            hideMonthPicker();
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Escape) {
                // The heading as it stood before the picker opened.
                if (pickerCol_ >= 0)
                    fgPrice_->setValue(0, pickerCol_, DT1_->property("tag").toString());
                hideMonthPicker();
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                hideMonthPicker();
                return true;
            }
        }
    } else if (watched == fgPrice_ && event->type() == QEvent::KeyPress) {
        if (fgPrice_KeyPress(static_cast<QKeyEvent*>(event)))
            return true;
    } else if (watched == fgPrice_->viewport()) {
        // The grid stays put while the picker stands over a heading.
        if (event->type() == QEvent::Wheel && DT1_->isVisible())
            return true;
        if (event->type() == QEvent::MouseMove)
            fgPrice_MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
    }
    return ChildWindow::eventFilter(watched, event);
}

void PriceInputWindow::fgPrice_MouseMove(const QPoint& pos) {
    FlexGrid& g = *fgPrice_;
    const int row = g.rowAt(pos.y());
    const int col = g.columnAt(pos.x());
    if (row < 0 || col < 0 || row == hoverRow_)
        return;
    hoverRow_ = row;
    hoverCol_ = col;
    if (col != PriceInputCol::Code)
        return;
    txtScroll_->hide();
    const QPixmap icon = g.cellPicture(row, PriceInputCol::Code);
    const QRect code = g.visualRect(g.model()->index(row, PriceInputCol::Code));
    if (icon.isNull() || code.right() - pos.x() > icon.width())
        return;
    const QRect desc = g.visualRect(g.model()->index(row, PriceInputCol::Desc));
    txtScroll_->setPlainText(QStringLiteral("Edit Price in Time Series Format - ") + g.text(row, PriceInputCol::Code));
    txtScroll_->setGeometry(desc.left(), desc.top(), kNoteWidth, desc.height() - 1);
    txtScroll_->show();
    txtScroll_->raise();
}
