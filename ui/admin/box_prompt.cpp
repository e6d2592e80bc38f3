/*
 * Puts the administration's questions and messages on screen by translating its own icon, button
 * and answer values to and from those of QMessageBox. Both box methods hold an event loop turn
 * while the box is open.
 */
#include "ui/admin/box_prompt.h"

#include "platform/core/transaction_gate.h"
#include "shell/user_prompts.h"

#include <QApplication>

namespace {

QMessageBox::Icon boxIcon(AdminPrompt::Icon icon) {
    switch (icon) {
    case AdminPrompt::Icon::Information: return QMessageBox::Information;
    case AdminPrompt::Icon::Question: return QMessageBox::Question;
    case AdminPrompt::Icon::Warning: return QMessageBox::Warning;
    case AdminPrompt::Icon::Critical: return QMessageBox::Critical;
    case AdminPrompt::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton button(AdminPrompt::Answer answer) {
    switch (answer) {
    case AdminPrompt::Answer::Yes: return QMessageBox::Yes;
    case AdminPrompt::Answer::No: return QMessageBox::No;
    case AdminPrompt::Answer::Cancel: return QMessageBox::Cancel;
    case AdminPrompt::Answer::Ok: break;
    }
    // Ok, and a value without a case of its own, end here.
    return QMessageBox::Ok;
}

}  // namespace

// The box is a turn of the event loop inside the administration's work: the user's.
void BoxPrompt::tell(const QString& text, const QString& title, Icon icon) {
    // This must be a named local: it lives until the method returns and so spans the whole time
    // the box is open, where an unnamed temporary would end at once.
    const TransactionGate::EventLoopTurn turn;
    UserPrompts::show({boxIcon(icon), title, text, QMessageBox::Ok, QMessageBox::NoButton});
}

AdminPrompt::Answer BoxPrompt::ask(const QString& text, const QString& title, Buttons buttons, Answer defaultAnswer,
                                   Icon icon) {
    const TransactionGate::EventLoopTurn turn;
    QMessageBox::StandardButtons shown = QMessageBox::Yes | QMessageBox::No;
    if (buttons == Buttons::YesNoCancel)
        shown |= QMessageBox::Cancel;
    switch (UserPrompts::show({boxIcon(icon), title, text, shown, button(defaultAnswer)})) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Whatever is neither Yes nor No counts as Cancel, even when no Cancel button was shown, so
    // callers must be ready for that answer.
    default: return Answer::Cancel;
    }
}

// Qt stacks override cursors, so each call with true needs one with false, or the wait cursor
// stays.
void BoxPrompt::setBusy(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
