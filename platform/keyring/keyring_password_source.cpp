/*
 * Answers a login's password from the run's own copies first, then from the store, then from the
 * prompt, and keeps whatever came out for later calls.
 */
#include "platform/keyring/keyring_password_source.h"

KeyringPasswordSource::KeyringPasswordSource(SecretStore& store, Prompt prompt)
    : store_(store), prompt_(std::move(prompt)) {}

QString KeyringPasswordSource::keyFor(const DatabaseTarget& target) {
    return QStringLiteral("%1@%2:%3").arg(target.user, target.host).arg(target.port);
}

QString KeyringPasswordSource::passwordFor(const DatabaseTarget& target) {
    if (target.kind != DatabaseTarget::Kind::Server)
        return {};
    const QString key = keyFor(target);
    if (const auto it = known_.constFind(key); it != known_.constEnd())
        return *it;
    std::optional<QString> password = store_.read(key);
    if (!password && prompt_)
        password = prompt_(target);
    // A declined or missing prompt is kept as an empty password, so that the same login does not
    // ask again.
    known_.insert(key, password.value_or(QString()));
    return known_.value(key);
}

void KeyringPasswordSource::remember(const DatabaseTarget& target, const QString& password) {
    const QString key = keyFor(target);
    // The run's copy is replaced whether or not the store takes the write.
    known_.insert(key, password);
    store_.write(key, password);
}
