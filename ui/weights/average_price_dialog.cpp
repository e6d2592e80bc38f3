/*
 * Asks for the options of the average price sheet and hands them back as AveragePriceOptions.
 * choose() runs the dialog modally; cmdOK_Click checks the inputs one after another, fills
 * options_, clears cancelled_ and accepts. A refused input returns before that and leaves the
 * dialog open. Because cancelled_ starts as true, closing the dialog without OK counts as
 * cancelling.
 */
#include "ui/weights/average_price_dialog.h"

#include "platform/ui/month_picker.h"
#include "shell/user_prompts.h"
#include "ui/shared/month_box_words.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The whole number a text holds, or nothing.
std::optional<int> wholeNumber(const QString& text) {
    // toInt sets ok to false for an empty text, for "3.5" and for a number too large for an int; "
    // 12 " gives 12.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QRadioButton* option(QGroupBox* frame, const char* name, const QString& caption) {
    auto* button = new QRadioButton(caption, frame);
    button->setObjectName(QString::fromLatin1(name));
    // The first button of a frame creates its layout and the next one finds it there. Qt makes
    // radio buttons with the same parent exclude one another.
    if (!frame->layout())
        new QVBoxLayout(frame);
    frame->layout()->addWidget(button);
    return button;
}

}  // namespace

AveragePriceDialog::AveragePriceDialog(const QDate& startPeriod, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAvgPrice"));
    setWindowTitle(QStringLiteral("Create a Spreadsheet for Average Price"));
    UserPrompts::wideAsTitle(*this);
    setModal(true);

    // Each pair of options in a frame of its own, so that each pair is exclusive.
    auto* formula = new QGroupBox(QStringLiteral("Average Formula"), this);
    arithmetic_ = option(formula, "optArith", QStringLiteral("Arithmetic Mean"));
    geometric_ = option(formula, "optGeo", QStringLiteral("Geometric Mean"));
    auto* method = new QGroupBox(QStringLiteral("Average Method"), this);
    byProduct_ = option(method, "optProd", QStringLiteral("Average by Product"));
    byArea_ = option(method, "optArea", QStringLiteral("Average by Area"));
    // Each pair starts with a choice, and a click can move it but not clear it, so cmdOK_Click
    // need not handle a pair without one.
    arithmetic_->setChecked(true);
    byProduct_->setChecked(true);
    // The method is not passed on: AveragePriceOptions has no field for it.
    byArea_->setEnabled(false);

    auto* periods = new QGroupBox(QStringLiteral("Please Select Start Period and Number of Period "), this);
    startPeriod_ = NewMonthBox("DTPicker1", periods);
    startPeriod_->setDate(startPeriod);
    periodCount_ = new QComboBox(periods);
    periodCount_->setObjectName(QStringLiteral("cmbPeriod"));
    periodCount_->setEditable(true);
    for (int n = 1; n <= 12; ++n)
        periodCount_->addItem(QString::number(n));
    // The entries start at 1, so index 2 is "3", the same default as in AveragePriceOptions. The
    // box is editable, and a larger number such as 24 can be typed.
    periodCount_->setCurrentIndex(2);
    decimals_ = new QLineEdit(QStringLiteral("2"), periods);
    decimals_->setObjectName(QStringLiteral("txtDecimal"));
    auto* form = new QFormLayout(periods);
    form->addRow(QStringLiteral("Start Period:"), startPeriod_);
    form->addRow(QStringLiteral("Number of Period:"), periodCount_);
    form->addRow(QStringLiteral("Decimal Point:"), decimals_);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(formula);
    layout->addWidget(method);
    layout->addWidget(periods);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &AveragePriceDialog::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &AveragePriceDialog::cmdCancel_Click);
}

bool AveragePriceDialog::choose(const QDate& startPeriod, AveragePriceOptions& options, QWidget* parent) {
    AveragePriceDialog dialog(startPeriod, parent);
    // The result of exec() is not used; cancelled() tells how the dialog ended.
    dialog.exec();
    if (dialog.cancelled())
        return false;
    // Reached after OK alone, so on cancelling the caller's options stay as they were.
    options = dialog.options();
    return true;
}

void AveragePriceDialog::cmdOK_Click() {
    const std::optional<QList<QDate>> start = MonthsShown({startPeriod_});
    if (!start)
        return;
    const std::optional<int> count = wholeNumber(periodCount_->currentText());
    if (!count || *count < 1) {
        UserPrompts::inform(QStringLiteral("The number of periods must be a whole number of at least 1."));
        periodCount_->setFocus();
        return;
    }
    const std::optional<int> decimals = wholeNumber(decimals_->text());
    // A double carries about 15 significant decimal digits, so further decimals would show no more
    // of the price.
    if (!decimals || *decimals < 0 || *decimals > 15) {
        UserPrompts::inform(QStringLiteral("The number of decimals must be a whole number from 0 to 15."));
        decimals_->setFocus();
        return;
    }
    // Filled by position, in the order of the struct's fields: start, count, geometric, decimals.
    // Two of them are ints, so a swap would compile unnoticed.
    options_ = {start->first(), *count, geometric_->isChecked(), *decimals};
    cancelled_ = false;
    accept();
}

void AveragePriceDialog::cmdCancel_Click() {
    cancelled_ = true;
    reject();
}
