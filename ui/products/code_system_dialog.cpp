/*
 * Lets the user pick one of two code systems and passes the choice to
 * ClassificationWindow::ListForVarietyParent as the text "COICOP" or "UserDef". The context and
 * frame are held as references only to be handed on, so both must outlive the dialog.
 */
#include "ui/products/code_system_dialog.h"

#include "ui/products/classification_window.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CodeSystemDialog::CodeSystemDialog(EngineContext& context, MainFrame& frame, QWidget* parent)
    : QDialog(parent), context_(context), frame_(frame) {
    setObjectName(QStringLiteral("frmCodeSystem"));
    setWindowTitle(QStringLiteral("Review Classification Coding System"));
    // With this attribute close() also deletes the dialog, so it has to be created with new and no
    // pointer to it may be used after Cancel.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* systems = new QGroupBox(this);
    coicop_ = new QRadioButton(QStringLiteral("COICOP"), systems);
    coicop_->setObjectName(QStringLiteral("optCOICOP"));
    userDefined_ = new QRadioButton(QStringLiteral("User Defined"), systems);
    userDefined_->setObjectName(QStringLiteral("optUserDef"));
    // Radio buttons under one parent exclude each other, so with one checked from the start OK
    // finds a choice.
    coicop_->setChecked(true);
    auto* options = new QVBoxLayout(systems);
    options->addWidget(coicop_);
    options->addWidget(userDefined_);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdReview"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* outer = new QHBoxLayout(this);
    outer->addWidget(systems, 1);
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { cmdReview_Click(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void CodeSystemDialog::cmdReview_Click() {
    // The dialog leaves the screen before the list opens. Hiding, unlike close(), does not set off
    // WA_DeleteOnClose.
    hide();
    if (coicop_->isChecked())
        ClassificationWindow::ListForVarietyParent(context_, frame_, QStringLiteral("COICOP"));
    else if (userDefined_->isChecked())
        ClassificationWindow::ListForVarietyParent(context_, frame_, QStringLiteral("UserDef"));
}

void CodeSystemDialog::cmdCancel_Click() { close(); }
