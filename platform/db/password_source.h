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
};
