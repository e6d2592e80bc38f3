#pragma once

#include "platform/db/database_target.h"

#include <QString>
#include <optional>

class QWidget;

// Asks the user for the password of a server login; no value when cancelled.
std::optional<QString> AskServerPassword(const DatabaseTarget& target, QWidget* parent = nullptr);
