#include "platform/db/connections.h"

#include "platform/core/app_error.h"
#include "platform/core/beside_loop.h"
#include "platform/db/password_source.h"
#include "platform/db/save_bound.h"
#include "platform/db/sqlite_busy_wait.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <libpq-fe.h>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <utility>

namespace {

QString pooledName(const QString& connection) {
    const QByteArray hash = QCryptographicHash::hash(connection.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("vad-%1-%2")
        .arg(QString::fromLatin1(hash))
        .arg(reinterpret_cast<quintptr>(QThread::currentThread()));
}

// Qt's list of named connections is one for all threads. Every look-up, addition and
// removal of ours goes through here under one lock of ours: Qt's own lock is not built
// with the thread checker, which sees only part of it when two threads meet there.
std::mutex& registryLock() {
    static std::mutex lock;
    return lock;
}

// This thread's kept connection of each string: its pooled name and the number of its
// opening. An opening given up holds its name until its connect, alone on a thread of
// its own, has ended; the next opening must not meet it there.
thread_local QHash<QString, QString> t_keptNames;
std::atomic<int> g_openings{0};

std::optional<QSqlDatabase> lookUp(const QString& name) {
    const std::scoped_lock lock(registryLock());
    if (!QSqlDatabase::contains(name))
        return std::nullopt;
    return QSqlDatabase::database(name, false);
}

// Adds a connection of the driver under the name; not yet open.
QSqlDatabase added(const QString& driver, const QString& name) {
    const std::scoped_lock lock(registryLock());
    return QSqlDatabase::addDatabase(driver, name);
}

// Forgets the name of a connection no one holds a copy of, on any thread: Qt's look-up
// by name answers only the thread that made the connection.
void removeName(const QString& name) {
    const std::scoped_lock lock(registryLock());
    QSqlDatabase::removeDatabase(name);
}

bool driverAvailable(const QString& driver) {
    const std::scoped_lock lock(registryLock());
    return QSqlDatabase::isDriverAvailable(driver);
}

// Which file a path leads to now: device and inode; both 0 when none.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity identityOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino};
}

// A kept connection: its connection string and, for a file, the file it opened. Another
// program may put a new file in its place (a copy renamed over it, say); the connection
// would go on reading the old, deleted one and could never write.
struct Kept {
    QString connection;
    QString file;
    FileIdentity identity;
};

// The kept connections by name (this thread only uses its own).
QHash<QString, Kept>& kept() {
    static QHash<QString, Kept> connections;
    return connections;
}

bool replaced(const Kept& k) { return !k.file.isEmpty() && identityOf(k.file) != k.identity; }

sqlite3* sqliteOf(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

bool inTransaction(const QSqlDatabase& db) {
    sqlite3* sqlite = sqliteOf(db);
    return sqlite && sqlite3_get_autocommit(sqlite) == 0;
}

// Every file connection, the working one and those of their own alike, waits for another
// connection's lock the one way: stoppable, within its command's bound.
void putFileWait(const QSqlDatabase& db) {
    if (sqlite3* sqlite = sqliteOf(db))
        SqliteBusyWait::install(sqlite);
}

AppError replacedError(const QString& file) {
    return AppError(ErrorNumber::Connection,
                    QStringLiteral("The database file \"%1\" was replaced by another program while this "
                                   "command was using it. Nothing more was written: run the command again.")
                        .arg(file));
}

void forget(const QString& name) {
    kept().remove(name);
    Connections::close(name);
}

// How many connections this thread is opening now. A server login's password may be
// awaited meanwhile in a loop of the event loop's own (the keyring's answer, the user
// typing it), where other commands of the user can start. Such a command must not look
// up or open a connection of this thread: it would open the same one again, or remove
// the one half made. It is refused until the opening ends.
thread_local int t_opening = 0;

struct Opening {
    Opening() { ++t_opening; }
    ~Opening() { --t_opening; }
    Opening(const Opening&) = delete;
    Opening& operator=(const Opening&) = delete;
};

void refuseWhileOpening() {
    if (t_opening > 0)
        throw AppError(ErrorNumber::Refused,
                       QStringLiteral("Another command is opening the connection to the database right now (it waits "
                                      "for the keyring, a password or the server). Nothing was done: wait until it "
                                      "has finished, then try again."));
}

// Whether no server answers where db points: stopped, starting or stopping, or out of
// reach. A server that answers but refused the login (a password, a missing database)
// is told in its own words instead. libpq's ping says so whatever the language of its texts.
bool noServerAnswers(const QSqlDatabase& db) {
    const QByteArray host = db.hostName().toUtf8(), port = QByteArray::number(db.port()),
                     name = db.databaseName().toUtf8(), user = db.userName().toUtf8();
    const char* const keys[] = {"host", "port", "dbname", "user", "connect_timeout", nullptr};
    const char* const values[] = {host.constData(), port.constData(), name.constData(), user.constData(), "5", nullptr};
    const PGPing ping = PQpingParams(keys, values, 0);
    return ping == PQPING_NO_RESPONSE || ping == PQPING_REJECT;
}

// How an opening that did not open ended.
enum class Unopened { Refused, NoServer, Gone };

// Opens a server connection and sets its session up: open only once the server has
// answered the session's settings, as the login named. why: how it ended otherwise.
bool connectNow(QSqlDatabase& db, Unopened* why = nullptr) {
    if (!db.open()) {
        if (why)
            *why = noServerAnswers(db) ? Unopened::NoServer : Unopened::Refused;
        return false;
    }
    bool answered = false;
    {
        // Monthly keys and text dates must not depend on the server's locale settings.
        QSqlQuery dateStyle(db);
        // Every lock wait of the session (a read behind another program's table lock, a
        // save's delete behind one) ends within the bound, unless the administrator set a
        // shorter one; a save shares the bound over all its locks (RecordLocks).
        QSqlQuery settings(db);
        answered = dateStyle.exec(QStringLiteral("SET DateStyle TO ISO, MDY")) &&
                   settings.exec(QStringLiteral("SELECT set_config('lock_timeout', CASE WHEN admin <> '0' AND "
                                                "admin::interval < interval '%1 ms' THEN admin ELSE '%1ms' END, "
                                                "false), session_user FROM (SELECT current_setting('lock_timeout') "
                                                "AS admin) AS settings")
                                     .arg(lockWaitMs())) &&
                   settings.next() && (db.userName().isEmpty() || settings.value(1).toString() == db.userName());
    }
    if (answered)
        return true;
    // Its greeting came, and then nothing more (a server stopped or gone meanwhile).
    db.close();
    if (why)
        *why = Unopened::Gone;
    return false;
}

// A connect alone on a thread of its own: what it shares with the thread that waits.
struct Connecting {
    std::mutex mutex;
    std::condition_variable changed;
    QSqlDatabase db;  // the connecting thread's until done
    bool done = false;
    bool opened = false;
    Unopened why = Unopened::Refused;
    bool givenUp = false;  // the connect then closes and forgets what it made
};

// connectNow, through wait when one is given: the network's wait (a server that answers
// nothing holds it for the connect timeout) on a thread left alone, so that the waiting
// thread can give it up at once. db is handed back once the connect has ended.
bool connected(QSqlDatabase& db, const QString& name, const DatabaseTarget& target,
               const Connections::ConnectWait& wait, Unopened* why = nullptr) {
    if (!wait)
        return connectNow(db, why);
    auto state = std::make_shared<Connecting>();
    state->db = std::exchange(db, QSqlDatabase());
    runLeftAlone([state, name] {
        Unopened why = Unopened::Refused;
        const bool opened = connectNow(state->db, &why);
        std::unique_lock lock(state->mutex);
        state->done = true;
        state->opened = opened;
        state->why = why;
        state->changed.notify_all();
        if (!state->givenUp)
            return;
        QSqlDatabase left = std::exchange(state->db, QSqlDatabase());
        lock.unlock();
        left.close();
        left = QSqlDatabase();
        removeName(name);
    });
    const auto giveUp = [state] {
        {
            const std::lock_guard lock(state->mutex);
            state->givenUp = true;
        }
        state->changed.notify_all();
    };
    // Takes the connection back once its connect has ended; one still under way, or given
    // up already, is left to close itself.
    const auto takeBack = [&] {
        const std::lock_guard lock(state->mutex);
        if (!state->done || state->givenUp) {
            state->givenUp = true;
            return false;
        }
        db = std::exchange(state->db, QSqlDatabase());
        return true;
    };
    try {
        wait(
            target,
            [state] {
                std::unique_lock lock(state->mutex);
                state->changed.wait(lock, [&] { return state->done || state->givenUp; });
            },
            giveUp);
    } catch (...) {
        if (takeBack()) {
            db = QSqlDatabase();
            Connections::close(name);
        }
        throw;
    }
    if (!takeBack())
        throw AppError(ErrorNumber::Cancelled,
                       QStringLiteral("The command was stopped while it waited for the database server %1; "
                                      "nothing was done.")
                           .arg(QStringLiteral("%1:%2").arg(target.host).arg(target.port)));
    const std::lock_guard lock(state->mutex);
    if (why)
        *why = state->why;
    return state->opened;
}

AppError driverMissing(const QString& driver, const QString& what) {
    return AppError(ErrorNumber::Connection,
                    QStringLiteral("The %1 driver of Qt (%2) is not installed.").arg(what, driver));
}

}  // namespace

namespace Connections {

QSqlDatabase open(const DatabaseTarget& target, PasswordSource* passwords, const QString& name,
                  const ConnectWait& wait) {
    refuseWhileOpening();
    const Opening opening;
    if (target.kind == DatabaseTarget::Kind::File) {
        if (!driverAvailable(QStringLiteral("QSQLITE")))
            throw driverMissing(QStringLiteral("QSQLITE"), QStringLiteral("SQLite"));
        // SQLite would create a missing file: opening a database never does.
        const QFileInfo info(target.file);
        if (!info.exists() || !info.isFile())
            throw AppError(ErrorNumber::Connection,
                           QStringLiteral("The database file \"%1\" does not exist.").arg(target.file));
        QSqlDatabase db = added(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(target.file);
        if (!db.open()) {
            const QString text = db.lastError().text();
            db = QSqlDatabase();
            close(name);
            throw AppError(ErrorNumber::Connection,
                           QStringLiteral("Cannot open the database file \"%1\": %2").arg(target.file, text));
        }
        putFileWait(db);
        return db;
    }
    if (!driverAvailable(QStringLiteral("QPSQL")))
        throw driverMissing(QStringLiteral("QPSQL"), QStringLiteral("PostgreSQL"));
    QSqlDatabase db = added(QStringLiteral("QPSQL"), name);
    db.setHostName(target.host);
    db.setPort(target.port);
    db.setDatabaseName(target.database);
    db.setUserName(target.user);
    if (passwords) {
        const QString password = passwords->passwordFor(target);
        if (!password.isEmpty())
            db.setPassword(password);
    }
    // A server that goes away (its machine down, the network gone) answers nothing: the
    // connection and its connect are given up a little after the commands' 30 s bound on
    // a silent server (which tells the user so), instead of waiting for the system's two
    // hours; ending sooner, the socket would be told as closed, not as silent. A busy
    // server's system still answers these probes, so a long statement is not cut short.
    db.setConnectOptions(QStringLiteral("connect_timeout=36;keepalives=1;keepalives_idle=30;keepalives_interval=2;"
                                        "keepalives_count=3;tcp_user_timeout=36000"));
    Unopened why = Unopened::Refused;
    if (!connected(db, name, target, wait, &why)) {
        const QString text = db.lastError().text().trimmed();
        db = QSqlDatabase();
        close(name);
        if (why == Unopened::Gone)
            throw AppError(ErrorNumber::Connection,
                           QStringLiteral("The database server of %1 closed the connection before it answered: it "
                                          "stopped or went away. Nothing was done; try again once it runs.")
                               .arg(target.describe()));
        if (why == Unopened::NoServer)
            throw AppError(ErrorNumber::Connection,
                           QStringLiteral("The database server of %1 does not take connections: it is stopped, or "
                                          "out of this computer's reach. Nothing was done; try again once it runs.")
                               .arg(target.describe()));
        throw AppError(ErrorNumber::Connection,
                       QStringLiteral("Cannot connect to the PostgreSQL database %1: %2").arg(target.describe(), text));
    }
    return db;
}

QSqlDatabase pooled(const QString& connection, PasswordSource* passwords, const ConnectWait& wait) {
    refuseWhileOpening();
    const QString base = pooledName(connection);
    if (const QString was = t_keptNames.value(base); !was.isEmpty()) {
        if (std::optional<QSqlDatabase> db = lookUp(was)) {
            if (db->isOpen()) {
                if (!replaced(kept().value(was)))
                    return *db;
                // Work under way stays on the file it began on; anything else opens the
                // file afresh.
                if (inTransaction(*db))
                    throw replacedError(kept().value(was).file);
            }
        }
        forget(was);
        t_keptNames.remove(base);
    }
    const QString name = QStringLiteral("%1-%2").arg(base).arg(++g_openings);
    const DatabaseTarget target = DatabaseTarget::fromConnectionString(connection);
    QSqlDatabase db = open(target, passwords, name, wait);
    Kept k{connection, {}, {}};
    if (target.kind == DatabaseTarget::Kind::File) {
        k.file = target.file;
        k.identity = identityOf(target.file);
    }
    kept().insert(name, k);
    t_keptNames.insert(base, name);
    return db;
}

QSqlDatabase clone(const QString& other, const QString& name) {
    refuseWhileOpening();
    const std::scoped_lock lock(registryLock());
    return QSqlDatabase::cloneDatabase(other, name);
}

bool openClone(QSqlDatabase& db, const ConnectWait& wait) {
    if (db.driverName() != QLatin1String("QPSQL")) {
        if (!db.open())
            return false;
        putFileWait(db);
        return true;
    }
    DatabaseTarget target;
    target.kind = DatabaseTarget::Kind::Server;
    target.host = db.hostName();
    target.port = db.port();
    target.database = db.databaseName();
    target.user = db.userName();
    return connected(db, db.connectionName(), target, wait);
}

void close(const QString& name) {
    const std::scoped_lock lock(registryLock());
    if (!QSqlDatabase::contains(name))
        return;
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

QSqlQuery emptyQuery() {
    const std::scoped_lock lock(registryLock());
    return QSqlQuery();
}

bool dropIfEnded(QSqlDatabase& db) {
    if (!db.isOpen())
        return false;
    const QVariant handle = db.driver()->handle();
    if (!QByteArray(handle.typeName()).contains("conn*"))
        return false;
    PGconn* conn = *static_cast<PGconn* const*>(handle.constData());
    if (!conn)
        return false;
    // Nothing runs on it: whatever the server sent meanwhile is its farewell (or a
    // notice), and the end of the stream after it says the connection is gone.
    bool ended = PQstatus(conn) == CONNECTION_BAD;
    pollfd socket{PQsocket(conn), POLLIN, 0};
    for (int reads = 0; !ended && reads < 4 && socket.fd >= 0 && ::poll(&socket, 1, 0) > 0; ++reads)
        ended = !PQconsumeInput(conn) || PQstatus(conn) == CONNECTION_BAD;
    if (!ended)
        return false;
    const QString name = db.connectionName();
    db = QSqlDatabase();
    forget(name);
    return true;
}

QString closedByServer(const QString& connection) {
    const QString name = t_keptNames.value(pooledName(connection));
    if (name.isEmpty())
        return {};
    const std::optional<QSqlDatabase> db = lookUp(name);
    return db && !db->isOpen() && db->driverName() == QLatin1String("QPSQL") ? name : QString();
}

void ensureNotReplaced(const QSqlDatabase& db) {
    const auto it = kept().constFind(db.connectionName());
    if (it != kept().cend() && replaced(it.value()))
        throw replacedError(it.value().file);
}

void runOnce(const DatabaseTarget& target, PasswordSource* passwords, const QString& statement,
             const ConnectWait& wait) {
    static int counter = 0;
    const QString name = QStringLiteral("vad-once-%1").arg(++counter);
    QString failure;
    {
        QSqlDatabase db = open(target, passwords, name, wait);
        if (!statement.isEmpty()) {
            QSqlQuery query(db);
            if (target.kind == DatabaseTarget::Kind::Server)
                query.exec(QStringLiteral("SET statement_timeout = 10000"));
            if (!query.exec(statement))
                failure = query.lastError().text().trimmed();
        }
    }
    close(name);
    if (!failure.isEmpty())
        throw AppError(ErrorNumber::General, failure);
}

bool openingNow() { return t_opening > 0; }

void release(const QString& connection) {
    const QStringList names = kept().keys();
    for (const QString& name : names)
        if (connection.isEmpty() || kept().value(name).connection == connection)
            forget(name);
}

}  // namespace Connections
