/*
 * Opens a SQLite file on a connection of its own for the life of the object, and tests whether a
 * file can be locked exclusively.
 */
#include "app/admin/sqlite_file.h"

#include "platform/db/connections.h"

#include <QUuid>

namespace {

DatabaseTarget fileTarget(const QString& path) {
    DatabaseTarget target;
    target.kind = DatabaseTarget::Kind::File;
    target.file = path;
    return target;
}

}  // namespace

// The random name keeps several open files apart; name_ must be initialised before db_, which uses
// it.
SqliteFile::SqliteFile(const QString& path)
    : name_(QStringLiteral("vad-admin-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      db_(Connections::open(fileTarget(path), nullptr, name_)) {}

SqliteFile::~SqliteFile() {
    db_.close();
    // Qt wants no QSqlDatabase handle left when the connection is removed, so the member is
    // emptied first.
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
}

QSqlQuery SqliteFile::exec(const SqlStatement& statement) {
    return execStatement(db_, SqlDialect::forKind(SqlDialect::Kind::SQLite), statement);
}

void SqliteFile::setBusyTimeout(int milliseconds) {
    exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(qMax(0, milliseconds)));
}

bool IsDatabaseFree(const QString& path, QString* why) {
    try {
        SqliteFile file(path);
        // With no waiting time, a lock held elsewhere fails the next statement at once.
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
