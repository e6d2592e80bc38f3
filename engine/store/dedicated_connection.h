#pragma once

#include "platform/db/database_target.h"

#include <QSqlDatabase>
#include <QString>

class EngineHost;
class PasswordSource;

// A connection of its own (another database file, a server database being created),
// closed and removed when the scope ends. The working database keeps its pooled one.
// On the windows' thread a server's connect waits beside them through host, as the
// working connection's does (connectingBeside).
class DedicatedConnection {
public:
    DedicatedConnection(const DatabaseTarget& target, PasswordSource* passwords, EngineHost* host);
    ~DedicatedConnection();
    DedicatedConnection(const DedicatedConnection&) = delete;
    DedicatedConnection& operator=(const DedicatedConnection&) = delete;

    // A SQLite database file given by its path (an archive copy).
    static DatabaseTarget file(const QString& path);

    QSqlDatabase& db() { return db_; }

private:
    QString name_;
    QSqlDatabase db_;
};
