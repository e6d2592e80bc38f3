/*
 * Asks for the weight date the weights runs work at and keeps the answer as a setting. A run calls
 * chooseDefaultWeightDate, which opens the modal window through choose; the constructor builds the
 * controls and ends with Form_Load, which fills the list from the stored outlet weights. Only
 * cmdOK_Click writes the setting and sets confirmed_, so after the close box the setting is as it
 * was and choose returns false.
 */
#include "ui/weights/default_weight_date_picker.h"

#include "engine/queries/outlet_weights.h"
#include "engine/queries/query_support.h"
#include "engine/store/engine_part.h"
#include "platform/core/app_error.h"
#include "platform/core/settings_store.h"
#include "platform/core/transaction_gate.h"
#include "shell/chooser_result.h"
#include "shell/error_reporter.h"
#include "shell/setting_keys.h"
#include "shell/user_prompts.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The short date form the weight dates are listed and kept in ("1/1/2000").
QString shortDate(const QDate& date) { return date.toString(QStringLiteral("M/d/yyyy")); }

}  // namespace

// A run may be waiting in a turn of the event loop it started: the window's own loop is
// the user's.
bool DefaultWeightDateQuestion::chooseDefaultWeightDate() {
    const TransactionGate::EventLoopTurn turn;
    return DefaultWeightDatePicker::choose(context_);
}

bool DefaultWeightDatePicker::choose(const EngineContext& context, QWidget* parent) {
    // The arrow, whatever pointer the caller shows.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    DefaultWeightDatePicker picker(context, parent);
    picker.exec();
    // Qt keeps override cursors on a stack: this takes off the arrow set above, and the caller's
    // pointer shows again.
    QApplication::restoreOverrideCursor();
    // The answer is recorded as 1 or 0 besides being returned; closing the window without OK
    // records 0.
    ChooserResult::record(picker.confirmed() ? 1 : 0);
    return picker.confirmed();
}

DefaultWeightDatePicker::DefaultWeightDatePicker(const EngineContext& context, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSetDefaultWeightDate"));
    setWindowTitle(QStringLiteral("Please Select Default Weight Date"));
    setMinimumSize(262, 146);  // 3930 by 2190 twips

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* caption = new QLabel(QStringLiteral("Select Default Weight Date:"), frame);
    caption->setStyleSheet(QStringLiteral("color: #0000c0;"));
    weightDate_ = new QComboBox(frame);
    weightDate_->setObjectName(QStringLiteral("cmbWeightDate"));
    // Editable, so that a date outside the list can be typed; NoInsert keeps the typed text out of
    // the list.
    weightDate_->setEditable(true);
    weightDate_->setInsertPolicy(QComboBox::NoInsert);
    noDate_ =
        new QLabel(QStringLiteral("There is no weight date in the database: the outlets have no weights yet."), frame);
    noDate_->setObjectName(QStringLiteral("lblNoDate"));
    noDate_->setWordWrap(true);
    noDate_->hide();
    ok_ = new QPushButton(QStringLiteral("OK"), frame);
    ok_->setObjectName(QStringLiteral("cmdOK"));
    ok_->setDefault(true);

    auto* row = new QHBoxLayout;
    row->addWidget(weightDate_, 1);
    row->addWidget(ok_);
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(caption);
    inner->addLayout(row);
    inner->addWidget(noDate_);
    (new QVBoxLayout(this))->addWidget(frame);

    connect(ok_, &QPushButton::clicked, this, &DefaultWeightDatePicker::cmdOK_Click);
    // Comes last because it fills, shows and disables controls made above.
    Form_Load(context);
}

void DefaultWeightDatePicker::Form_Load(const EngineContext& context) {
    QStringList dates;
    // A failed read is reported and leaves the list empty, so the window then opens with OK
    // disabled, just as when no dates are stored.
    try {
        for (const QDate& date : EnginePart<OutletWeightStore>(context).GetWeightDate())
            if (date.isValid())
                dates << shortDate(date);
    } catch (const AppError& e) {
        ErrorReporter::ShowAppError(e.number(), QStringLiteral("Form_Load, frmSetDefaultWeightDate"), e.description());
    }
    weightDate_->addItems(dates);
    if (dates.isEmpty()) {
        // No date to keep: OK would leave the runs a date that none of the weights has.
        noDate_->show();
        weightDate_->setEnabled(false);
        ok_->setEnabled(false);
        return;
    }
    weightDate_->setCurrentIndex(0);
}

void DefaultWeightDatePicker::cmdOK_Click() {
    // This method is public and can be called without the button; with no date to choose it must
    // keep nothing.
    if (!ok_->isEnabled())
        return;
    const QString text = weightDate_->currentText().trimmed();
    QDate date;
    try {
        date = readDateText(text);
    } catch (const AppError&) {
        // The runs read the setting as a date: only a date is kept.
        UserPrompts::inform(QStringLiteral("\"%1\" is not a date. Please choose a weight date from the list or "
                                           "type one such as 1/1/2000.")
                                .arg(text));
        weightDate_->setFocus();
        return;
    }
    // Written in the listed form, whatever form was typed. The setting is in place before accept()
    // ends exec(), so it can be read as soon as choose returns.
    SettingsStore::current().write(SettingKey::DefaultWeightDate, shortDate(date));
    confirmed_ = true;
    accept();
}
