#pragma once

#include "platform/db/password_source.h"
#include "platform/keyring/secret_store.h"

#include <QHash>
#include <functional>
#include <optional>

// The program's password source: the keyring first; when it holds nothing for a login,
// the user is asked once in this run, and that answer (also an empty one) is kept for
// the rest of the run. Passwords belong to a login: user@host:port.
class KeyringPasswordSource final : public PasswordSource {
public:
    // Asks the user; no value when the user declines.
    using Prompt = std::function<std::optional<QString>(const DatabaseTarget&)>;

    KeyringPasswordSource(SecretStore& store, Prompt prompt);

    QString passwordFor(const DatabaseTarget& target) override;
    void remember(const DatabaseTarget& target, const QString& password) override;
    bool keeps() override { return store_.reachable(); }

    static QString keyFor(const DatabaseTarget& target);

private:
    SecretStore& store_;
    Prompt prompt_;
    QHash<QString, QString> known_;
};
