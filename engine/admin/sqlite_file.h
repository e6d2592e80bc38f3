#pragma once

#include "engine/store/dedicated_connection.h"
#include "engine/store/engine_core.h"
#include "engine/store/native_sql.h"

#include <QSqlDatabase>
#include <QString>

// A connection of its own to one SQLite file, closed when the object goes. Opening a
// missing file fails: it is never created.
class SqliteFile {
public:
    explicit SqliteFile(const QString& path);

    // Throws AppError with the driver's text.
    QSqlQuery exec(const SqlStatement& statement);
    // Waits at most this long for another connection's lock before failing.
    void setBusyTimeout(int milliseconds);
    QSqlDatabase& database() { return connection_.db(); }

private:
    DedicatedConnection connection_;
};

// Holds a SQLite file for this connection alone until the object goes: no other
// connection, of this program or another, can read or write it meanwhile (they wait,
// then get "locked"). Statements run on the held connection. Throws AppError when
// another connection holds the file now.
class ExclusiveHold {
public:
    explicit ExclusiveHold(const QString& path);
    QSqlQuery exec(const SqlStatement& statement) { return file_.exec(statement); }
    // The held connection's handle in SQLite's C library, for a work beside the event loop.
    NativeHandle handle() { return NativeHandle(file_.database(), SqlDialect::forKind(SqlDialect::Kind::SQLite)); }

private:
    SqliteFile file_;
};

// True when no other connection holds the file: an exclusive lock can be taken now
// (and is released at once). why receives the driver's answer otherwise.
bool IsDatabaseFree(const QString& path, QString* why = nullptr);
