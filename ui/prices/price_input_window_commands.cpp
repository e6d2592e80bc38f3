// The price input window's commands: Save, Retrieve and Refresh, Set Compilation Date,
// Save Grid, Cancel and the question before the window closes.
#include "engine/store/cell_value.h"
#include "engine/store/engine_host.h"
#include "engine/store/engine_part.h"
#include "engine/store/price_store.h"
#include "engine/store/product_queries.h"
#include "engine/store/query_result.h"
#include "engine/store/record_locks.h"
#include "platform/core/app_error.h"
#include "platform/core/settings_store.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/month_picker.h"
#include "shell/clock.h"
#include "shell/months.h"
#include "shell/setting_keys.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"
#include "ui/prices/price_input_window.h"
#include "ui/prices/price_marks.h"
#include "ui/shared/compilation_date_dialog.h"
#include "ui/shared/main_frame.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

namespace {

const QString kSavingError = QStringLiteral("Saving Error: Database may be in use or is ready-only");

// The days of each code's observations, by code; what an empty cell must not overwrite.
QHash<QString, QList<QDate>> ObservedDays(const QueryResult& rows) {
    QHash<QString, QList<QDate>> days;
    for (int r = 0; r + 1 < rows.rowCount(); ++r) {
        const BasketRow row = BasketRow::read(rows, r);
        if (const QDate date = toDate(row.Date); date.isValid())
            days[row.Code.toString()] << date;
    }
    return days;
}

// True when the code holds an observation in the month of date on another day.
bool PricedOnAnotherDay(const QList<QDate>& days, const QDate& date) {
    for (const QDate& day : days)
        if (day != date && day.year() == date.year() && day.month() == date.month())
            return true;
    return false;
}

}  // namespace

PriceInputWindow::CellPrice PriceInputWindow::cellPrice(int row, int col) const {
    const QVariant cell = fgPrice_->value(row, col);
    const bool empty = cell.toString().trimmed().isEmpty();
    return {empty, empty ? 0 : cell.toDouble(),
            fgPrice_->cellForeColor(row, col) == kImputedColor ? kImputedFlag : kActualFlag};
}

int PriceInputWindow::sameMonthBefore(int col) const {
    for (int other = PriceInputCol::FirstMonth; other < col; ++other)
        if (shownMonth(other) == shownMonth(col))
            return other;
    return -1;
}

QString PriceInputWindow::monthTypedTwice() const {
    for (int col = PriceInputCol::FirstMonth; col <= PriceInputCol::LastMonth; ++col) {
        const int other = sameMonthBefore(col);
        if (other < 0)
            continue;
        for (int row = 1; row < fgPrice_->rows(); ++row)
            if (!codes_.value(row).isEmpty() && typed(row, col) && typed(row, other) &&
                cellPrice(row, col) != cellPrice(row, other))
                return QStringLiteral("Two columns hold the month %1, and different prices of %2 were typed into "
                                      "them. Nothing has been saved: type one price, or the same price into both.")
                    .arg(dateToMonth(shownMonth(col)), codes_.value(row));
    }
    return {};
}

bool PriceInputWindow::storePrices() {
    if (txtEstSN_->text().isEmpty())
        return true;
    // A text typed that is no price is said, and nothing is saved.
    if (!refused_.endForSave([this] { fgPrice_->finishEdit(); }))
        return false;
    fgPrice_->setCurrentCell(0, PriceInputCol::Code);
    if (const QString refusal = monthTypedTwice(); !refusal.isEmpty()) {
        UserPrompts::inform(refusal);
        return false;
    }
    const int estSN = requireWholeNumber(txtEstSN_->text(), QStringLiteral("outlet serial number"));
    EngineHost& host = context().hostOrSilent();
    host.setStatus(QStringLiteral("Saving price data, please wait..."));
    // However the save ends, stored, refused or asked away, the status bar is at rest again.
    const auto ready = qScopeGuard([&host] { host.setStatus(QStringLiteral("Ready...")); });
    EnginePart<ProductQueries, PriceStore> engine(context());
    // The cells the user typed, each under the month its column's prices were read for,
    // whatever its heading shows by now; a cell emptied is stored as 0, except in a
    // month the outlet priced on another day: that 0 would enter the month's average
    // beside the real price.
    const QHash<QString, QList<QDate>> observed = ObservedDays(engine.GetProdAndPrice(estSN));
    // Gathered first and stored in one transaction: a failure or a kill stores none.
    QList<PriceObservation> prices;
    QList<RecordWrite> writes;
    for (int col = PriceInputCol::FirstMonth; col <= PriceInputCol::LastMonth; ++col) {
        for (int row = 1; row < fgPrice_->rows(); ++row) {
            const QString code = codes_.value(row);
            const QDate date = shownMonth(col);
            if (code.isEmpty() || !headingDate(col).isValid() || !typed(row, col))
                continue;
            // Two columns of one month: the one typed into, once.
            if (const int other = sameMonthBefore(col); other >= 0 && typed(row, other))
                continue;
            host.setStatus(QStringLiteral("Saving price data for %1,  please wait...").arg(code));
            const CellPrice cell = cellPrice(row, col);
            if (cell.empty && PricedOnAnotherDay(observed.value(code), date))
                continue;
            prices.append({code, estSN, date, cell.price, cell.flag});
            writes << read_.write(estSN, code, date, cell.price, cell.flag);
        }
    }
    // Prices another window or user stored since this window read them are not put back
    // unasked.
    switch (checkBeforeSaving(writes)) {
    case BeforeSaving::Write: break;
    case BeforeSaving::ShowStored: showStoredPrices(shownMonths_); return false;
    case BeforeSaving::KeepEditing: return false;
    }
    const BusyScope busy(*this);
    const WaitCursor wait;
    try {
        if (!engine.SavePrices(prices, writes))
            throw AppError(ErrorNumber::General, kSavingError);
    } catch (const AppError& e) {
        UserPrompts::inform(e.number() == ErrorNumber::ChangedSinceRead ? e.description()
                                                                        : SaveClash::failedSaveText(kSavingError, e));
        return false;
    }
    return true;
}

void PriceInputWindow::cmdSavePrice_Click() {
    if (isBusy() || txtEstSN_->text().isEmpty())
        return;
    try {
        if (!storePrices())
            return;
        settled_ = true;
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdSavePrice_Click"));
        return;
    }
    MainFrame& frame = frame_;
    cmdRetrieve_Click();
    if (auto* next = qobject_cast<PriceInputWindow*>(frame.activeChild())) {
        next->cmdSavePrice_->setEnabled(false);
        next->Frame1_->setTitle(QStringLiteral("Price data have been saved."));
    }
}

PriceInputWindow* PriceInputWindow::cmdRetrieve_Click() {
    if (isBusy())
        return nullptr;
    PriceInputRequest request;
    request.estSN = wholeNumber(txtEstSN_->text()).value_or(0);
    if (request.estSN == 0)
        return nullptr;
    request.estName = txtEstName_->text();
    for (int col = PriceInputCol::FirstMonth; col <= PriceInputCol::LastMonth; ++col) {
        request.months[col - PriceInputCol::FirstMonth] = headingDate(col);
        if (!request.months[col - PriceInputCol::FirstMonth].isValid()) {
            UserPrompts::inform(col == PriceInputCol::FirstMonth
                                    ? QStringLiteral("Row 0 and column 2 does not have a valid date format")
                                    : QStringLiteral("Row 0 and column 4 does not have a valid date format"));
            return nullptr;
        }
    }
    EngineContext& context = this->context();
    MainFrame& frame = frame_;
    // Closed, this window may be gone once the reading has turned the event loop.
    const QString name = objectName();
    // Kept open (its question cancelled, or its save failed), the window keeps the months
    // its prices are of, and nothing more is retrieved: the question it answered is not
    // asked again by the opening.
    if (!closeWindow()) {
        restoreHeadings();
        return nullptr;
    }
    try {
        return LoadPrice(context, frame, request);
    } catch (const AppError& e) {
        reportErrorOf(name, e, QStringLiteral("cmdRetrieve_Click"));
        return nullptr;
    }
}

void PriceInputWindow::cmdSetDate_Click() {
    if (isBusy() || fgPrice_->isHidden())
        return;
    CompilationDateDialog setter(frame_.frameWidget(), Clock::today());
    setter.exec();
    if (setter.selectMode() != 1)
        return;
    // What was typed for the months shown is saved under them or let go before the
    // headings name others; Cancel keeps both.
    if (!mayCloseWithUnsavedChanges())
        return;
    settled_ = true;
    const SettingsStore& settings = SettingsStore::current();
    const QString base = settings.read(SettingKey::DefaultBaseDate);
    const QString current = settings.read(SettingKey::DefaultCurrDate);
    fgPrice_->setValue(0, PriceInputCol::FirstMonth, base);
    fgPrice_->setValue(0, PriceInputCol::LastMonth, current);
    fgPrice_->setValue(0, PriceInputCol::SecondMonth,
                       dateToMonth(Months::FirstDayOfPreviousMonth(monthToDate(current))));
    cmdRetrieve_Click();
}

void PriceInputWindow::showMonthsOfHeadings() {
    // Nothing when a reload or a close came first, or the picker is open again.
    if (isBusy() || isClosing() || fgPrice_->isHidden() || DT1_->isVisible() || headingMonths() == shownMonths_)
        return;
    for (const QDate& month : headingMonths())
        if (!month.isValid())
            return;
    fgPrice_->finishEdit();
    if (!mayCloseWithUnsavedChanges()) {
        restoreHeadings();
        return;
    }
    try {
        showStoredPrices(headingMonths());
    } catch (const AppError& e) {
        restoreHeadings();
        reportError(e, QStringLiteral("cmdRetrieve_Click"));
    }
}

void PriceInputWindow::restoreHeadings() {
    for (int col = PriceInputCol::FirstMonth; col <= PriceInputCol::LastMonth; ++col)
        fgPrice_->setValue(0, col, loadedHeadings_.value(col - PriceInputCol::FirstMonth));
    followChanges();
}

void PriceInputWindow::cmdSaveGrid_Click() {
    const QString path =
        UserPrompts::input({QStringLiteral("Save the data table to: "), QStringLiteral("Saving Data Table"),
                            context().accessLoc + QStringLiteral("Temp_") + objectName() + QStringLiteral(".txt")});
    if (!path.isEmpty())
        fgPrice_->saveGrid(path);
}

bool PriceInputWindow::saveBeforeClosing() {
    try {
        if (!storePrices())
            return false;
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdSavePrice_Click"));
        return false;
    }
    settled_ = true;
    return true;
}

void PriceInputWindow::cmdCancelPrice_Click() {
    if (isBusy())
        return;
    if (cmdSavePrice_->isEnabled()) {
        if (!mayCloseAfterAsking(
                {QMessageBox::NoIcon,
                 {},
                 QStringLiteral("The price data has been changed. \nDo you want to save before exit?")},
                [this] { return saveBeforeClosing(); }))
            return;
        settled_ = true;
    }
    closeWindow();
}

UserPrompts::Box PriceInputWindow::unsavedChangesQuestion() const {
    return {QMessageBox::NoIcon, {}, QStringLiteral("Pice data has been changed. \nDo you want to save before exit?")};
}
