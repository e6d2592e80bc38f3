#pragma once

#include "engine/store/dedicated_connection.h"
#include "engine/store/engine_core.h"
#include "engine/store/native_sql.h"

#include <QSqlDatabase>
#include <QString>

// A connection of its own to one SQLite file, closed when the object goes. Opening a
// missing file fails: it is never created. With a host, its statements of the windows'
// thread run beside it (execStatement).
class SqliteFile {
public:
    explicit SqliteFile(const QString& path, EngineHost* host = nullptr);

    // Throws AppError with the driver's text.
    QSqlQuery exec(const SqlStatement& statement);
    // From now on fails at once where another connection holds the file, waiting not at all.
    void failAtOnceWhenHeld();
    QSqlDatabase& database() { return connection_.db(); }

private:
    DedicatedConnection connection_;
    EngineHost* host_;
};

// Holds a SQLite file for this connection alone until the object goes: no other
// connection, of this program or another, can read or write it meanwhile (they wait,
// then get "locked"). Throws AppError when another connection holds the file now.
//
// The hold is the file locks of this connection. A process's locks on a file fall with
// the close of any descriptor it has of that file, so nothing of this program may open
// the file beside SQLite while it is held: every read and write of the held file goes
// through this connection, which the methods below use. They may run in a work of
// whileStepping while the thread that made the hold leaves it alone.
class ExclusiveHold {
public:
    explicit ExclusiveHold(const QString& path, EngineHost* host = nullptr);

    // A copy of the database in a new file at path, page by page through this
    // connection. A failure leaves no file there and raises an AppError naming path.
    void copyTo(const QString& path) const;
    // The database compacted into a new file at path (VACUUM INTO). AppError naming
    // path on failure.
    void compactInto(const QString& path) const;
    // The database at path put in the held database's place: every page copied over it
    // in one transaction of this connection. The file stays the same file, so whoever
    // has it open reads the new content once the hold ends and writes nothing into a
    // file gone from its folder. A failure takes the transaction back, leaving the held
    // database as it was, and raises an AppError naming path.
    void takeContentOf(const QString& path) const;

private:
    SqliteFile file_;
    NativeHandle handle_;
};

// True when no other connection holds the file: an exclusive lock can be taken now
// (and is released at once). why receives the driver's answer otherwise.
bool IsDatabaseFree(const QString& path, QString* why = nullptr);
