/*
 * Offers four exclusive choices whose captions depend on the mode, and translates the checked
 * button into a ShiftKind value. ask() is the whole round trip: it builds the dialog, runs it
 * modally and reads kind() only after OK.
 */
#include "ui/worksheet/cells_shift_dialog.h"

#include "platform/sheet/sheet_book.h"

#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

CellsShiftDialog::CellsShiftDialog(Mode mode, QWidget* parent) : QDialog(parent) {
    const bool deleting = mode == Mode::Delete;
    setObjectName(deleting ? QStringLiteral("dlgDeleteCells") : QStringLiteral("dlgInsertCells"));
    setWindowTitle(deleting ? QStringLiteral("Delete") : QStringLiteral("Insert"));
    // The same button serves both directions: deleting pulls cells left, inserting pushes them
    // right. The kind returned is the same, so the caller must remember the mode.
    horizontal_ =
        new QRadioButton(deleting ? QStringLiteral("Shift cells &left") : QStringLiteral("Shift cells &right"), this);
    vertical_ =
        new QRadioButton(deleting ? QStringLiteral("Shift cells &up") : QStringLiteral("Shift cells &down"), this);
    rows_ = new QRadioButton(QStringLiteral("Entire &row"), this);
    columns_ = new QRadioButton(QStringLiteral("Entire &column"), this);
    horizontal_->setObjectName(QStringLiteral("optHorizontal"));
    vertical_->setObjectName(QStringLiteral("optVertical"));
    rows_->setObjectName(QStringLiteral("optRows"));
    columns_->setObjectName(QStringLiteral("optColumns"));
    // Radio buttons under one parent exclude each other, so one initial check is enough to keep
    // exactly one chosen.
    vertical_->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    for (QRadioButton* option : {horizontal_, vertical_, rows_, columns_})
        layout->addWidget(option);
    layout->addWidget(buttons);
}

int CellsShiftDialog::kind() const {
    if (horizontal_->isChecked())
        return ShiftKind::Horizontal;
    if (rows_->isChecked())
        return ShiftKind::Rows;
    if (columns_->isChecked())
        return ShiftKind::Columns;
    // Vertical is the fallback, matching the choice preset in the constructor.
    return ShiftKind::Vertical;
}

int CellsShiftDialog::ask(Mode mode, QWidget* parent) {
    CellsShiftDialog dialog(mode, parent);
    // Cancel and the window's close button both end here as 0.
    return dialog.exec() == QDialog::Accepted ? dialog.kind() : 0;
}
