/*
 * Opens one SQLite file on a connection of its own, and uses that to test whether another
 * connection holds the file.
 */
#include "ui/admin/sqlite_file.h"

SqliteFile::SqliteFile(const QString& path) : connection_(DedicatedConnection::file(path), nullptr) {}

QSqlQuery SqliteFile::exec(const SqlStatement& statement) {
    return execStatement(connection_.db(), SqlDialect::forKind(SqlDialect::Kind::SQLite), statement);
}

void SqliteFile::setBusyTimeout(int milliseconds) {
    exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(qMax(0, milliseconds)));
}

bool IsDatabaseFree(const QString& path, QString* why) {
    try {
        SqliteFile file(path);
        // With no wait, a lock held elsewhere fails BEGIN EXCLUSIVE at once; the ROLLBACK gives a
        // lock that was won straight back.
        file.setBusyTimeout(0);
        file.exec("BEGIN EXCLUSIVE");
        file.exec("ROLLBACK");
        return true;
    } catch (const AppError& e) {
        if (why)
            *why = e.description();
        return false;
    }
}
