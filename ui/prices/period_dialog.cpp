/*
 * Builds a modal dialog that asks for a start month and a number of months, and checks both when
 * OK is pressed. The result fields are set together, just before accept(), so a caller that finds
 * cancelled() false can rely on both. The close box sets nothing, which leaves cancelled_ at its
 * initial true.
 */
#include "ui/prices/period_dialog.h"

#include "platform/ui/month_picker.h"
#include "shell/user_prompts.h"
#include "ui/shared/month_box_words.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PeriodDialog::PeriodDialog(QWidget* parent, const QDate& today) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSelPeriod"));
    setWindowTitle(QStringLiteral("Export to Excel for Data Update"));
    setModal(true);

    auto* frame = new QGroupBox(QStringLiteral("Please Select Start Period and Number of Period "), this);
    auto* label1 = new QLabel(QStringLiteral("Start Period:"), frame);
    label1->setObjectName(QStringLiteral("Label1"));
    start_ = NewMonthBox("DTPicker1", frame);
    // From 15 May 2024, 120 days back is 16 January 2024, so the box proposes 1 January 2024.
    const QDate back = today.addDays(-120);
    start_->setDate(QDate(back.year(), back.month(), 1));
    auto* label2 = new QLabel(QStringLiteral("Number of Period:"), frame);
    label2->setObjectName(QStringLiteral("Label2"));
    periods_ = new QComboBox(frame);
    periods_->setObjectName(QStringLiteral("cmbPeriod"));
    // The list stops at 12, but a larger count up to MaxPeriods can be typed; cmdOK_Click
    // therefore has to check the text.
    periods_->setEditable(true);
    for (int i = 1; i <= 12; ++i)
        periods_->addItem(QString::number(i));
    // Index 2 is the third entry, "3".
    periods_->setCurrentIndex(2);
    auto* grid = new QGridLayout(frame);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(start_, 0, 1);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(periods_, 1, 1);

    auto* cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto* command1 = new QPushButton(QStringLiteral("Cancel"), this);
    command1->setObjectName(QStringLiteral("Command1"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(command1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &PeriodDialog::cmdOK_Click);
    connect(command1, &QPushButton::clicked, this, &PeriodDialog::Command1_Click);
}

void PeriodDialog::cmdOK_Click() {
    // Without a usable month the dialog stays open and the result fields keep their values.
    const std::optional<QList<QDate>> start = MonthsShown({start_});
    if (!start)
        return;
    // A typed count must fit the workbook's month columns; the window stays open.
    bool whole = false;
    // Text such as "3.5" or an empty box leaves whole false and is refused like a count out of
    // range.
    const int count = periods_->currentText().trimmed().toInt(&whole);
    if (!whole || count < 1 || count > MaxPeriods) {
        UserPrompts::inform(QStringLiteral("Please enter a number of periods from 1 to %1.").arg(MaxPeriods));
        periods_->setFocus();
        return;
    }
    periodCount_ = count;
    startPeriod_ = start->first();
    cancelled_ = false;
    accept();
}

void PeriodDialog::Command1_Click() {
    cancelled_ = true;
    reject();
}
