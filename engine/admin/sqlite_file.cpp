#include "engine/admin/sqlite_file.h"

#include "engine/store/record_locks.h"
#include "platform/core/app_error.h"
#include "platform/db/sqlite_busy_wait.h"

#include <QFile>
#include <optional>
#include <sqlite3.h>

namespace {

// In the program's words where the code says so (another program holds the file, the
// command's wait spent): a copy holds nobody's records, so a busy file is another's use.
AppError failure(int code, const QString& what, const QString& text) {
    if (const std::optional<AppError> told = SaveClash::fromCode(QString::number(code))) {
        const AppError cause = SaveClash::anotherUsersSave(*told) ? SaveClash::fileInUse() : *told;
        return AppError(cause.number(), what + QStringLiteral(": ") + cause.description());
    }
    return AppError(code, what + QStringLiteral(": ") + text);
}

AppError failureOf(sqlite3* db, const QString& what) {
    return failure(sqlite3_errcode(db), what, QString::fromUtf8(sqlite3_errmsg(db)));
}

// A connection of the C library's own to another file, closed when the object goes. It
// waits for another program's hold of the file as every file connection does.
class OtherFile {
public:
    OtherFile(const QString& path, int flags, const QString& what) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags, nullptr) != SQLITE_OK) {
            const AppError error = failureOf(db_, what);
            sqlite3_close(db_);
            throw error;
        }
        SqliteBusyWait::install(db_);
    }
    ~OtherFile() { sqlite3_close(db_); }
    OtherFile(const OtherFile&) = delete;
    OtherFile& operator=(const OtherFile&) = delete;
    sqlite3* db() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// Every page of from's database over to's, in one transaction of to (SQLite's backup
// interface): a failure takes it back.
void copyPages(sqlite3* to, sqlite3* from, const QString& what) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        throw failureOf(to, what);
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (finished != SQLITE_OK)
        throw failureOf(to, what);  // the finish leaves the step's error on to
    if (stepped != SQLITE_DONE)
        throw failure(stepped, what, QString::fromUtf8(sqlite3_errstr(stepped)));
}

// A file a failed step began, with what SQLite may have left beside it.
void removeHalfMade(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

}  // namespace

SqliteFile::SqliteFile(const QString& path, EngineHost* host)
    : connection_(DedicatedConnection::file(path), nullptr, host), host_(host) {}

QSqlQuery SqliteFile::exec(const SqlStatement& statement) {
    return execStatement(connection_.db(), SqlDialect::forKind(SqlDialect::Kind::SQLite), statement, host_);
}

void SqliteFile::failAtOnceWhenHeld() {
    SqliteBusyWait::install(static_cast<sqlite3*>(
                                NativeHandle(connection_.db(), SqlDialect::forKind(SqlDialect::Kind::SQLite)).handle()),
                            SqliteBusyWait::Waits::Never);
}

ExclusiveHold::ExclusiveHold(const QString& path, EngineHost* host)
    : file_(path, host), handle_(file_.database(), SqlDialect::forKind(SqlDialect::Kind::SQLite)) {
    file_.failAtOnceWhenHeld();
    // In the exclusive locking mode a lock, once taken, is kept until the connection
    // closes; an empty exclusive transaction takes the strongest one.
    file_.exec("PRAGMA locking_mode = EXCLUSIVE");
    file_.exec("BEGIN EXCLUSIVE");
    file_.exec("COMMIT");
}

void ExclusiveHold::copyTo(const QString& path) const {
    const QString what = QStringLiteral("The copy \"%1\" cannot be written").arg(path);
    try {
        const OtherFile copy(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, what);
        copyPages(copy.db(), static_cast<sqlite3*>(handle_.handle()), what);
    } catch (const AppError&) {
        removeHalfMade(path);
        throw;
    }
}

void ExclusiveHold::compactInto(const QString& path) const {
    try {
        nativeExec(handle_, {{QStringLiteral("VACUUM INTO ?"), {path}}});
    } catch (const AppError& e) {
        removeHalfMade(path);
        // Its statement's failure was put in the program's words already.
        throw AppError(e.number(),
                       QStringLiteral("The database cannot be compacted into \"%1\": %2").arg(path, e.description()));
    }
}

void ExclusiveHold::takeContentOf(const QString& path) const {
    const QString what =
        QStringLiteral("The content of \"%1\" cannot be put in the database's place (the database is as it was)")
            .arg(path);
    const OtherFile source(path, SQLITE_OPEN_READONLY, what);
    copyPages(static_cast<sqlite3*>(handle_.handle()), source.db(), what);
}

bool IsDatabaseFree(const QString& path, QString* why) {
    try {
        SqliteFile file(path);
        file.failAtOnceWhenHeld();
        file.exec("BEGIN EXCLUSIVE");
        file.exec("ROLLBACK");
        return true;
    } catch (const AppError& e) {
        if (why)
            *why = e.description();
        return false;
    }
}
