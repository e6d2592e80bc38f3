/*
 * Turns the user's answer into whether closing may go on; the short-circuiting || calls save only
 * after Yes.
 */
#include "ui/prices/closing_question.h"

#include "shell/user_prompts.h"

bool MayCloseAfterAsking(const QString& question, const std::function<bool()>& save) {
    const QMessageBox::StandardButton answer = UserPrompts::show(
        {QMessageBox::NoIcon, {}, question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel});
    if (answer == QMessageBox::Cancel)
        return false;
    return answer != QMessageBox::Yes || save();
}
