/*
 * Lets the user choose a base month and a current month and derives the previous month from the
 * current one. The boxes open on the months stored in the settings, or on months counted from the
 * given day. OK stores the two chosen months for the next time; both buttons record their outcome
 * in ChooserResult before the dialog ends.
 */
#include "ui/shared/compilation_date_dialog.h"

#include "engine/store/query_result.h"
#include "platform/core/settings_store.h"
#include "platform/ui/month_picker.h"
#include "shell/chooser_result.h"
#include "shell/setting_keys.h"
#include "ui/shared/month_box_words.h"

#include <QApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The boxes of this dialog step with their buttons: no calendar.
MonthPicker* monthBox(const char* name, QWidget* parent) {
    MonthPicker* box = NewMonthBox(name, parent);
    box->setCalendarPopup(false);
    return box;
}

// Counting months from day 1 keeps addMonths from shortening the day: 31 March less a month would
// give the last day of February, while 1 March gives 1 February.
QDate firstOfMonth(const QDate& date) { return QDate(date.year(), date.month(), 1); }

}  // namespace

CompilationDateDialog::CompilationDateDialog(QWidget* parent, const QDate& today) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDateSetter"));
    setWindowTitle(QStringLiteral("Set Date for VOR Ederiv"));
    // At 15 twips to a pixel, 5760 / 15 = 384 and 3360 / 15 = 224.
    setMinimumSize(384, 224);  // 5760 by 3360 twips

    auto* frame = new QGroupBox(QStringLiteral("Choose VAD Compilation Date"), this);
    base_ = monthBox("DTPicker1", frame);
    current_ = monthBox("DTPicker2", frame);
    previous_ = monthBox("DTPicker3", frame);
    auto* form = new QFormLayout(frame);
    form->addRow(QStringLiteral("VAD Compilation Base Period:"), base_);
    form->addRow(QStringLiteral("VAD Compilation Current Period:"), current_);
    form->addRow(QStringLiteral("VAD Compilation Previous Period:"), previous_);

    auto* cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto* cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    // With nothing stored: this month as the base, last month as the current month.
    const SettingsStore& settings = SettingsStore::current();
    const QDate storedBase = monthToDate(settings.read(SettingKey::DefaultBaseDate));
    const QDate storedCurrent = monthToDate(settings.read(SettingKey::DefaultCurrDate));
    // Each box falls back by itself. With nothing stored and today 15 January 2024, the base is 1
    // January 2024, the current month 1 December 2023 and the previous one 1 November 2023.
    base_->setDate(storedBase.isValid() ? storedBase : firstOfMonth(today));
    current_->setDate(storedCurrent.isValid() ? storedCurrent : firstOfMonth(today).addMonths(-1));
    // Called directly because the signal is connected only further down, so the dates set above
    // have not reached it. The box is disabled as its month is always derived.
    DTPicker2_Change();
    previous_->setEnabled(false);

    connect(current_, &QDateEdit::dateChanged, this, &CompilationDateDialog::DTPicker2_Change);
    connect(cmdOK, &QPushButton::clicked, this, &CompilationDateDialog::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &CompilationDateDialog::cmdCancel_Click);
}

void CompilationDateDialog::DTPicker2_Change() { previous_->setDate(firstOfMonth(current_->date()).addMonths(-1)); }

QDate CompilationDateDialog::baseMonth() const { return base_->date(); }
QDate CompilationDateDialog::currentMonth() const { return current_->date(); }

void CompilationDateDialog::cmdOK_Click() {
    // Without a result the dialog stays open and nothing is stored. The months come in the order
    // of the boxes passed: base at 0, current at 1. The previous month is not stored, since it is
    // worked out again from the current one.
    const std::optional<QList<QDate>> months = MonthsShown({base_, current_});
    if (!months)
        return;
    SettingsStore& settings = SettingsStore::current();
    settings.write(SettingKey::DefaultBaseDate, dateToMonth(months->at(0)));
    settings.write(SettingKey::DefaultCurrDate, dateToMonth(months->at(1)));
    // 1 stands for OK and 0 for Cancel. It is recorded before accept(), so a caller waiting on the
    // dialog finds it in place.
    selectMode_ = 1;
    ChooserResult::record(selectMode_);
    // Takes one override cursor off the application's stack; with none set it does nothing.
    QApplication::restoreOverrideCursor();
    accept();
}

void CompilationDateDialog::cmdCancel_Click() {
    selectMode_ = 0;
    ChooserResult::record(selectMode_);
    reject();
}
