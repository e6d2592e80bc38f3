#pragma once

#include <QString>
#include <optional>

// A store of secrets by key: the desktop keyring in the program.
class SecretStore {
public:
    virtual ~SecretStore() = default;
    // No value when the store holds nothing for the key or does not answer.
    virtual std::optional<QString> read(const QString& key) = 0;
    virtual bool write(const QString& key, const QString& secret) = 0;
    // Whether the store answers at all on this computer (a keyring service runs).
    virtual bool reachable() { return true; }
};
