#include "engine/admin/sqlite_file.h"

SqliteFile::SqliteFile(const QString& path) : connection_(DedicatedConnection::file(path), nullptr) {}

QSqlQuery SqliteFile::exec(const SqlStatement& statement) {
    return execStatement(connection_.db(), SqlDialect::forKind(SqlDialect::Kind::SQLite), statement);
}

void SqliteFile::setBusyTimeout(int milliseconds) {
    exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(qMax(0, milliseconds)));
}

ExclusiveHold::ExclusiveHold(const QString& path) : file_(path) {
    file_.setBusyTimeout(0);
    // In the exclusive locking mode a lock, once taken, is kept until the connection
    // closes; an empty exclusive transaction takes the strongest one.
    file_.exec("PRAGMA locking_mode = EXCLUSIVE");
    file_.exec("BEGIN EXCLUSIVE");
    file_.exec("COMMIT");
}

bool IsDatabaseFree(const QString& path, QString* why) {
    try {
        SqliteFile file(path);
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
