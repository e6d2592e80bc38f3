/*
 * Turns the fields into a search on the book behind the SheetWidget. The dialog keeps no search
 * position of its own: each search starts from the book's active cell, and a hit moves that cell,
 * so repeated calls walk through the matches. Replacing one cell ends in the same search, while
 * replacing all is left to the book in a single call. The outcome is written to the label in the
 * dialog, not to a message box.
 */
#include "ui/worksheet/find_replace_dialog.h"

#include "platform/sheet/sheet_book.h"
#include "platform/sheet_view/sheet_widget.h"
#include "platform/workbook/cell_address.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

FindReplaceDialog::FindReplaceDialog(SheetWidget& sheet, bool replace, QWidget* parent)
    : QDialog(parent), sheet_(sheet), what_(new QLineEdit(this)), with_(new QLineEdit(this)),
      matchCase_(new QCheckBox(QStringLiteral("Match &case"), this)),
      wholeCell_(new QCheckBox(QStringLiteral("Find entire cells &only"), this)),
      byColumns_(new QRadioButton(QStringLiteral("By co&lumns"), this)), result_(new QLabel(this)) {
    setObjectName(replace ? QStringLiteral("dlgReplace") : QStringLiteral("dlgFind"));
    setWindowTitle(replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
    what_->setObjectName(QStringLiteral("txtFind"));
    with_->setObjectName(QStringLiteral("txtReplace"));
    matchCase_->setObjectName(QStringLiteral("chkMatchCase"));
    wholeCell_->setObjectName(QStringLiteral("chkWholeCell"));
    byColumns_->setObjectName(QStringLiteral("optByColumns"));
    result_->setObjectName(QStringLiteral("lblResult"));
    // Needs no member: it shares its parent with byColumns_, so the two exclude each other, and
    // byColumns_ being unchecked means by rows.
    auto* byRows = new QRadioButton(QStringLiteral("By &rows"), this);
    byRows->setChecked(true);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Fi&nd what:"), what_);
    if (replace)
        fields->addRow(QStringLiteral("Replace w&ith:"), with_);
    else
        with_->hide();
    // In Find mode the field still exists as a child of the dialog but is in no layout; left
    // visible, it would lie over the other widgets.
    auto* order = new QHBoxLayout;
    order->addWidget(byRows);
    order->addWidget(byColumns_);

    auto* buttons = new QVBoxLayout;
    // Creates a button, appends it to the column and returns it for connecting, so the order of
    // the calls is the order on screen.
    auto add = [&](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    QPushButton* next = add(QStringLiteral("&Find Next"), "cmdFindNext");
    // Enter in the search field triggers this button.
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, &FindReplaceDialog::findNext);
    if (replace) {
        connect(add(QStringLiteral("&Replace"), "cmdReplace"), &QPushButton::clicked, this,
                &FindReplaceDialog::replaceOne);
        connect(add(QStringLiteral("Replace &All"), "cmdReplaceAll"), &QPushButton::clicked, this,
                &FindReplaceDialog::replaceAll);
    }
    connect(add(QStringLiteral("Close"), "cmdClose"), &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();

    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(matchCase_);
    left->addWidget(wholeCell_);
    left->addLayout(order);
    left->addWidget(result_);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
}

// Read afresh for each command, so a box toggled between two searches takes effect at once.
FindOptions FindReplaceDialog::options() const {
    FindOptions o;
    o.matchCase = matchCase_->isChecked();
    o.wholeCell = wholeCell_->isChecked();
    o.byColumns = byColumns_->isChecked();
    return o;
}

void FindReplaceDialog::tell(const QString& text) { result_->setText(text); }

bool FindReplaceDialog::findNext() {
    SheetBook& book = sheet_.book();
    // Row and col go in as the starting cell and come back as the match.
    int row = book.activeRow(), col = book.activeCol();
    if (!book.find(what_->text(), options(), &row, &col)) {
        tell(QStringLiteral("Cannot find \"%1\".").arg(what_->text()));
        return false;
    }
    // Moving the active cell is also what lets the next call continue from this match.
    sheet_.goTo(CellAddress::CellRef(row, col));
    // Clears a "Cannot find" or a replacement count left by an earlier command.
    tell(QString());
    return true;
}

void FindReplaceDialog::replaceOne() {
    SheetBook& book = sheet_.book();
    // The active cell is replaced when it matches; then the next match is sought.
    book.replaceIn(book.activeRow(), book.activeCol(), what_->text(), with_->text(), options());
    // Runs whether or not the active cell matched, so the first click on a cell that does not
    // match only moves to the next match.
    findNext();
}

int FindReplaceDialog::replaceAll() {
    const int count = sheet_.book().replaceAll(what_->text(), with_->text(), options());
    // A count of 0 is reported the same way, as "0 replacement(s) made."
    tell(QStringLiteral("%1 replacement(s) made.").arg(count));
    return count;
}
