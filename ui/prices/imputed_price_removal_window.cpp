/*
 * Shows how many imputed prices the database holds, in all or for one period, and removes them.
 * Form_Load fills the period list and shows the first count; switching an option or picking a
 * period counts again, and the title of Frame1_ shows the result. OK first checks that there is
 * anything to remove, then takes removeAll or removePeriod, which share deleteImputed. Counting
 * and deleting are left to the engine, so the window asks it anew each time.
 */
#include "ui/prices/imputed_price_removal_window.h"

#include "engine/store/engine_part.h"
#include "engine/store/price_store.h"
#include "engine/store/query_result.h"
#include "platform/core/app_error.h"
#include "shell/date_texts.h"
#include "shell/user_prompts.h"
#include "shell/wait_cursor.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The engine's imputed-price operations take a period as "m/d/yyyy" text.
QString engineDateText(const QDate& date) { return date.toString(QStringLiteral("M/d/yyyy")); }

}  // namespace

// Creating and loading are handed over as separate functions, so Form_Load works on a fully built
// window.
ImputedPriceRemovalWindow* ImputedPriceRemovalWindow::open(EngineContext& context, MainFrame& frame) {
    return showSingle<ImputedPriceRemovalWindow>(
        frame, MainFrame::Show::Normal, [&] { return new ImputedPriceRemovalWindow(context); },
        [](ImputedPriceRemovalWindow& window) { window.Form_Load(); });
}

ImputedPriceRemovalWindow::ImputedPriceRemovalWindow(EngineContext& context, QWidget* parent)
    : ChildWindow(context, QStringLiteral("frmRemImputed"), parent) {
    setWindowTitle(QStringLiteral("Remove Imputed Price"));
    // Qt deletes the window after it has closed, so a pointer to it must not be kept beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(379, 239);  // 5685 by 3585 twips

    Frame1_ = named(new QGroupBox(this), "Frame1");
    Frame1_->setStyleSheet(QStringLiteral("QGroupBox { color: #0000C0; font-weight: bold; }"));
    optRemAll_ = named(new QRadioButton(QStringLiteral("Remove all Imputed Prices"), Frame1_), "optRemAll");
    optRemSelected_ =
        named(new QRadioButton(QStringLiteral("Remove Imputed Price for Selected Period"), Frame1_), "optRemSelected");
    cmbDate_ = named(new QComboBox(Frame1_), "cmbDate");
    cmbDate_->setEditable(true);
    // A typed period is read when it is used, never added to the list.
    cmbDate_->setInsertPolicy(QComboBox::NoInsert);
    auto* ok = named(new QPushButton(QStringLiteral("OK"), Frame1_), "cmdOK");
    auto* cancel = named(new QPushButton(QStringLiteral("Cancel"), Frame1_), "cmdCancel");
    optRemAll_->setChecked(true);

    auto* inside = new QVBoxLayout(Frame1_);
    inside->addWidget(optRemAll_);
    inside->addWidget(optRemSelected_);
    inside->addWidget(cmbDate_);
    inside->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    inside->addLayout(buttons);
    (new QVBoxLayout(this))->addWidget(Frame1_);

    // setChecked and setCurrentIndex do not send clicked or activated, so presetting an option or
    // filling the list in code starts no count.
    connect(optRemAll_, &QRadioButton::clicked, this, [this] { optRemAll_Click(); });
    connect(optRemSelected_, &QRadioButton::clicked, this, [this] { optRemSelected_Click(); });
    connect(cmbDate_, &QComboBox::activated, this, [this] { cmbDate_Click(); });
    connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void ImputedPriceRemovalWindow::Form_Load() {
    cmbDate_->clear();
    try {
        const EnginePart<PriceStore> engine(context());
        const std::optional<QList<QDate>> dates = engine.getPriceDates();
        const int all = engine.getNoImpPrice();
        // Missing dates are raised as an AppError so that they reach the user in the same way as a
        // failure of the engine.
        if (!dates || dates->isEmpty())
            throw AppError(ErrorNumber::NoCurrentRecord, QStringLiteral("There is no price date in the database."));
        for (const QDate& date : *dates)
            cmbDate_->addItem(DateTexts::shortDate(date));
        cmbDate_->setCurrentIndex(0);
        showPeriodCount();
        // Both counts write the same title, so the order matters: the total comes last and is what
        // the window opens with, in line with the preselected option to remove all.
        showCountOfAll(all);
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("Form_Load"));
    }
}

void ImputedPriceRemovalWindow::cmbDate_Click() {
    try {
        showPeriodCount();
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmbDate_Click"));
    }
}

void ImputedPriceRemovalWindow::optRemAll_Click() {
    // The period has no bearing on removing all; optRemSelected_Click turns the box on again.
    cmbDate_->setEnabled(false);
    try {
        showCountOfAll(EnginePart<PriceStore>(context()).getNoImpPrice());
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("optRemAll_Click"));
    }
}

void ImputedPriceRemovalWindow::optRemSelected_Click() {
    cmbDate_->setEnabled(true);
    try {
        showPeriodCount();
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("optRemSelected_Click"));
    }
}

void ImputedPriceRemovalWindow::cmdOK_Click() {
    try {
        // This counts the whole database whichever option is set, so it does not tell whether the
        // selected period has imputed prices.
        if (EnginePart<PriceStore>(context()).getNoImpPrice() == 0) {
            UserPrompts::inform(QStringLiteral("There is no imputed price in the database."));
            return;
        }
        const bool removed = optRemAll_->isChecked() ? removeAll() : removePeriod();
        // The title then shows the total that is left, even after removing a single period: of 40
        // imputed prices with 12 in that period, it reads 28. A failed or abandoned removal leaves
        // the title as it was.
        if (removed)
            showCountOfAll(EnginePart<PriceStore>(context()).getNoImpPrice());
    } catch (const AppError& e) {
        reportError(e, QStringLiteral("cmdOK_Click"));
    }
}

void ImputedPriceRemovalWindow::cmdCancel_Click() { closeWindow(); }

bool ImputedPriceRemovalWindow::removeAll() {
    if (!deleteImputed(QString())) {
        UserPrompts::inform(QStringLiteral("There is an error in removing the imputed price."));
        return false;
    }
    UserPrompts::inform(QStringLiteral("Imputed prices are successfully removed from the database."));
    return true;
}

bool ImputedPriceRemovalWindow::removePeriod() {
    const std::optional<QDate> period = chosenPeriod();
    // chosenPeriod has already told the user what is wrong with the text, so no second message
    // follows.
    if (!period)
        return false;
    // The date gets two forms: this one for the messages, and the engine's month-first text for
    // the deletion, where 5 March 2024 becomes "3/5/2024".
    const QString shown = dateToDay(*period);
    if (!deleteImputed(engineDateText(*period))) {
        UserPrompts::inform(QStringLiteral("There is an error in removing the imputed price for the period of ") +
                            shown + QStringLiteral("."));
        return false;
    }
    UserPrompts::inform(QStringLiteral("Imputed prices for ") + shown +
                        QStringLiteral(" are successfully removed from the database."));
    return true;
}

// Brings both kinds of failure, a false result and an AppError, down to false, so each caller
// needs only one error message. The wait cursor object lives only inside the try block and is gone
// before that message appears.
bool ImputedPriceRemovalWindow::deleteImputed(const QString& period) const {
    try {
        const WaitCursor wait;
        return EnginePart<PriceStore>(context()).DelImputedPrice(period);
    } catch (const AppError&) {
        return false;  // the user is told that the removal failed
    }
}

// Reads the text of the box and not its index, because the box is editable and a typed date need
// not be in the list. The result is a valid date, or nothing once the user has been told.
std::optional<QDate> ImputedPriceRemovalWindow::chosenPeriod() const {
    const QString text = cmbDate_->currentText().trimmed();
    const QDate date = DateTexts::fromText(text);
    if (date.isValid())
        return date;
    // A text that is no date would fail in the engine; the user can mend it here.
    UserPrompts::inform(
        QStringLiteral("\"%1\" is not a date. Please choose a period from the list or type a date.").arg(text));
    return std::nullopt;
}

void ImputedPriceRemovalWindow::showPeriodCount() {
    const std::optional<QDate> period = chosenPeriod();
    // Without a valid date the title keeps the count it showed before.
    if (!period)
        return;
    QString text = engineDateText(*period);
    const int count = EnginePart<PriceStore>(context()).getNoImpPrice(text);
    Frame1_->setTitle(QStringLiteral("Total number of imputed price for %1 is: %2").arg(dateToDay(*period)).arg(count));
}

// The count comes from the caller, so an engine error occurs before the title is touched.
void ImputedPriceRemovalWindow::showCountOfAll(int count) {
    Frame1_->setTitle(QStringLiteral("Total number of imputed price in the database is: %1").arg(count));
}
