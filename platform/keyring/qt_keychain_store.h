#pragma once

#include "platform/keyring/secret_store.h"

// The desktop keyring through QtKeychain, under the service "ZEREduvo". Never falls
// back to a plain-text file. A keyring that does not answer within the wait counts as
// holding nothing.
class QtKeychainStore final : public SecretStore {
public:
    explicit QtKeychainStore(int waitMs = 5000) : waitMs_(waitMs) {}
    std::optional<QString> read(const QString& key) override;
    bool write(const QString& key, const QString& secret) override;
    // Asked once: a read that the keyring answers, with or without an entry.
    bool reachable() override;

private:
    int waitMs_;
    std::optional<bool> reachable_;
};
