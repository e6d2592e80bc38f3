#pragma once

#include "platform/db/database_target.h"

#include <QString>

// Where the password of a server database comes from: never from a connection string
// or the settings. The program asks the desktop keyring (or the user); tests inject
// their own. An empty answer connects without one (trust, or libpq's password file).
class PasswordSource {
public:
    virtual ~PasswordSource() = default;
    virtual QString passwordFor(const DatabaseTarget& target) = 0;
    // Keeps a password the user typed for this login (the connection dialog fills the
    // keyring through it). Sources that cannot keep one ignore it.
    virtual void remember(const DatabaseTarget& /*target*/, const QString& /*password*/) {}
    // Whether a password the user types is kept for the next start.
    virtual bool keeps() { return false; }
};

// The one password typed for a single operation (a test of a connection, a new server
// database): given for any target, kept nowhere else.
class TypedPassword final : public PasswordSource {
public:
    explicit TypedPassword(QString password) : password_(std::move(password)) {}
    QString passwordFor(const DatabaseTarget&) override { return password_; }

private:
    QString password_;
};
