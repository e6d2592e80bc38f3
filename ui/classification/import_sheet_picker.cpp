/*
 * Asks which worksheet of a workbook to import and returns its name, or nothing.
 * ImportSheetQuestion is the import's way in: it marks an event loop turn and calls choose, which
 * runs the dialog modally and reads chosen_ afterwards. Only cmdImport_Click gives chosen_ a
 * value, just before it accepts, so the other ways out return none.
 */
#include "ui/classification/import_sheet_picker.h"

#include "platform/core/transaction_gate.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ImportSheetPicker::ImportSheetPicker(const QStringList& sheetNames, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)), import_(new QPushButton(QStringLiteral("Import"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
    setObjectName(QStringLiteral("frmImportClass"));
    setWindowTitle(QStringLiteral("Choose the Worksheet to Import"));
    setModal(true);
    resize(400, 494);
    list_->setObjectName(QStringLiteral("List1"));
    import_->setObjectName(QStringLiteral("cmdImport"));
    cancel_->setObjectName(QStringLiteral("cmdCancel"));
    list_->addItems(sheetNames);
    // An empty list keeps its current row at -1, which leaves Import disabled below.
    if (list_->count() > 0)
        list_->setCurrentRow(0);

    auto* question = new QLabel(
        QStringLiteral("This workbook comprises following worksheets, which one has product classification data? "),
        this);
    question->setWordWrap(true);

    auto* sheets = new QGroupBox(this);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(import_);
    buttons->addWidget(cancel_);
    buttons->addStretch();
    auto* sheetRow = new QHBoxLayout(sheets);
    sheetRow->addWidget(list_, 1);
    sheetRow->addLayout(buttons);

    auto* rules = new QGroupBox(QStringLiteral("User Defined Product Classification Import Rules:"), this);
    rules->setStyleSheet(QStringLiteral("QGroupBox { color: blue; }"));
    auto* ruleLines = new QVBoxLayout(rules);
    for (const QString& line :
         {QStringLiteral(
              "1. Worksheet should only contains 3 columns in following order:  Code, Digit and Description."),
          QStringLiteral("2. Please download CPA or CPC classfication as an example of defining the \"Digit\"."),
          QStringLiteral("3.Previous User Defined product Classification information will be overwritten")}) {
        auto* label = new QLabel(line, rules);
        label->setWordWrap(true);
        // Each line sets the normal text color itself, so the blue of the box's style is left to
        // its title.
        label->setStyleSheet(QStringLiteral("color: palette(window-text);"));
        ruleLines->addWidget(label);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addWidget(sheets, 1);
    layout->addWidget(rules);

    connect(import_, &QPushButton::clicked, this, &ImportSheetPicker::cmdImport_Click);
    connect(cancel_, &QPushButton::clicked, this, &ImportSheetPicker::cmdCancel_Click);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { import_->setEnabled(row >= 0); });
    // The first row was chosen before the signal was connected, so the button's first state is set
    // by hand.
    import_->setEnabled(list_->currentRow() >= 0);
}

void ImportSheetPicker::cmdImport_Click() {
    const QListWidgetItem* item = list_->currentItem();
    // Without a current row the dialog stays open and chosen_ is left as it is.
    if (!item)
        return;
    chosen_ = item->text();
    accept();
}

void ImportSheetPicker::cmdCancel_Click() {
    chosen_.reset();
    reject();
}

std::optional<QString> ImportSheetPicker::choose(const QStringList& sheetNames, QWidget* parent) {
    // The picker lives on the stack; chosen() returns a copy, so the answer outlasts it.
    ImportSheetPicker picker(sheetNames, parent);
    // The close box rejects the dialog: no worksheet, as "Cancel".
    picker.exec();
    return picker.chosen();
}

// The import waits for the answer in a turn of the event loop: the user's.
std::optional<QString> ImportSheetQuestion::chooseWorksheet(const QStringList& sheetNames) {
    // Named so that it lasts until choose returns; an unnamed temporary would end on this line,
    // before the dialog ran.
    const TransactionGate::EventLoopTurn turn;
    return ImportSheetPicker::choose(sheetNames, parent_);
}
