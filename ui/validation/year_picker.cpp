/*
 * Asks for a calendar year in a modal dialog and returns it as an optional. The constructor fills
 * the box from the stored base date through comparisonYears, and exec() then runs until a button
 * or the frame closes the dialog. year_ carries the answer: cmdOK_Click sets it once readYear
 * accepts the text, cmdCancel_Click clears it.
 */
#include "ui/validation/year_picker.h"

#include "engine/validation/active_products.h"
#include "platform/core/settings_store.h"
#include "shell/chooser_result.h"
#include "shell/setting_keys.h"
#include "shell/user_prompts.h"
#include "ui/shared/text_color.h"
#include "ui/validation/validation_looks.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* valueLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    setEnabledTextColor(label, ValidationLooks::kDarkRed);
    return label;
}

}  // namespace

// The result of exec() is not needed: year_ is still empty when the dialog is closed by its frame,
// as only cmdOK_Click fills it.
std::optional<int> YearPicker::pickYear(const QString& code, const QString& desc, QWidget* parent) {
    YearPicker picker(code, desc, parent);
    picker.exec();
    return picker.year();
}

YearPicker::YearPicker(const QString& code, const QString& desc, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPickYear"));
    setWindowTitle(QStringLiteral("Choose a Calendar Year for Price Comparison"));

    years_ = new QComboBox(this);
    years_->setObjectName(QStringLiteral("cmbYear"));
    years_->setEditable(true);
    // A typed year is read from the edit field and not added to the list.
    years_->setInsertPolicy(QComboBox::NoInsert);
    setEnabledTextColor(years_, ValidationLooks::kDarkRed);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Variety Code:"), valueLabel(code, "lblCode", this));
    form->addRow(QStringLiteral("Variety Description:"), valueLabel(desc, "lblDesc", this));
    form->addRow(QStringLiteral("Select A Calendar Year for Price Comparison:"), years_);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    const YearChoice choice = comparisonYears(SettingsStore::current().read(SettingKey::DefaultBaseDate));
    years_->addItems(choice.years);
    // In an editable box this sets the text itself, so the year need not be among the items.
    years_->setCurrentText(choice.year);

    connect(ok, &QPushButton::clicked, this, &YearPicker::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &YearPicker::cmdCancel_Click);
}

void YearPicker::cmdOK_Click() {
    const std::optional<int> year = readYear(years_->currentText());
    // Text that is no year keeps the dialog open, with the focus back in the box.
    if (!year) {
        UserPrompts::inform(QStringLiteral("\"%1\" is not a calendar year. Please choose a year from the list or "
                                           "type one such as 2002.")
                                .arg(years_->currentText()));
        years_->setFocus();
        return;
    }
    year_ = year;
    ChooserResult::record(*year_);
    accept();
}

void YearPicker::cmdCancel_Click() {
    year_.reset();
    // 0 stands for no year here, where cmdOK_Click records the chosen one.
    ChooserResult::record(0);
    reject();
}
