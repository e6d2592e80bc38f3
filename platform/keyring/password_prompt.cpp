/*
 * Asks in a modal dialog with masked typing, so the caller waits for the answer.
 */
#include "platform/keyring/password_prompt.h"

#include <QInputDialog>
#include <QLineEdit>

std::optional<QString> AskServerPassword(const DatabaseTarget& target, QWidget* parent) {
    bool ok = false;
    const QString password =
        QInputDialog::getText(parent, QStringLiteral("VAV Ozavudaziro"),
                              QStringLiteral("Password for %1@%2:%3").arg(target.user, target.host).arg(target.port),
                              QLineEdit::Password, QString(), &ok);
    // A cancelled dialog returns an empty text too; only ok tells it apart.
    if (!ok)
        return std::nullopt;
    return password;
}
