/*
 * Gives a database test its own SQLite file or server database, and the means to arrange it, read
 * it and make the program wait on it. SetUp fills ctx, and the later methods find the database
 * through ctx.connString, so pointing that elsewhere moves the whole test. The test's own
 * statements run on the pooled working connection inside a TestsOwnStatements; another user or
 * program is a separate Qt connection, and its name being registered is what says it is active.
 * The holds on saves, another program's read and writes run under a Deadline, and TearDown ends
 * them before it lets the connections and the database go.
 */
#include "tests/support/db_fixture.h"

#include "engine/admin/server_database.h"
#include "engine/store/engine_core.h"
#include "engine/store/sql_script.h"
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"
#include "tests/support/pg_test_server.h"
#include "tests/support/thread_clock.h"
#include "tests/support/throwaway_pg_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sqlite3.h>

// Callers append file names straight to these paths, so both macros must end with a slash.
QString dataDir() { return QStringLiteral(VAD_DATA_DIR); }
QString sourceDir() { return QStringLiteral(VAD_SOURCE_DIR); }

// GoogleTest puts this text into the test's name, so it must differ for each kind of a suite and
// hold no spaces or dashes.
std::string dbKindName(const ::testing::TestParamInfo<DbKind>& info) {
    switch (info.param) {
    case DbKind::PostgreSQL: return "PostgreSQL";
    case DbKind::PostgreSQLIcu: return "PostgreSQLIcu";
    default: return "SQLite";
    }
}

void DbTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    ctx.host = &host;
    ctx.accessLoc = dir.path() + QLatin1Char('/');
    ctx.dbName = QStringLiteral("test.db3");
    if (isPg()) {
        // The skip leaves SetUp at once, with pgDatabase still empty; TearDown runs all the same.
        if (PgServerMissing())
            GTEST_SKIP() << kNoPgServer;
        PgTestServer* server = PgTestServer::instance();
        pgDatabase = server->createTestDatabase(GetParam() == DbKind::PostgreSQLIcu);
        ctx.dataSource = 2;
        ctx.connString = server->connectionString(pgDatabase);
    } else {
        const QString file = dir.filePath(ctx.dbName);
        ASSERT_TRUE(QFile::copy(dataDir() + QStringLiteral("system_cpi.db3"), file));
        // QFile::copy takes over the template's permissions, so a read-only template would
        // otherwise give a database that the test cannot write.
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ctx.dataSource = 1;
        ctx.connString = FileConnectionString(file);
    }
}

// The order matters: the holds end while their connections still exist, then the pooled connection
// goes, and only then is the database dropped, since a server refuses a plain drop while sessions
// are in it. The test's own server stops last because ctx.connString may point to it.
void DbTest::TearDown() {
    // A frozen server of the test's own would hold every goodbye below.
    if (ownServer_)
        ownServer_->thaw();
    endAnotherUsersSave();
    endAnotherProgramsRead();
    releaseWrites();
    Connections::release(ctx.connString);
    // Still set when the test has moved to a server of its own: the database that SetUp made on
    // the shared server has to go as well.
    if (!pgDatabase.isEmpty())
        PgTestServer::instance()->dropDatabase(pgDatabase);
    ownServer_.reset();
}

namespace {
const SqlDialect& dialectOf(const EngineContext& ctx) {
    // A dataSource of 2 is the server, as SetUp sets it; other values are taken as SQLite.
    return SqlDialect::forKind(ctx.dataSource == 2 ? SqlDialect::Kind::PostgreSQL : SqlDialect::Kind::SQLite);
}
// A statement of the test's own on the working connection (arranging, checking), also
// when a test makes it in the middle of a window's event, as another user would. The
// caller holds TestsOwnStatements while it has the query: its reading and its end (a
// server's prepared statement is deallocated then) are the test's own too.
QSqlQuery ownStatement(const EngineContext& ctx, const SqlStatement& statement) {
    return execStatement(Connections::pooled(ctx.connString, nullptr), dialectOf(ctx), statement);
}

}  // namespace

namespace {
// A count rather than a flag, because the scopes nest: holdWrites holds one while exec makes
// another, so the count goes 1, 2, 1 and the outer scope still stands after exec returns. Being
// per thread, it says nothing about statements that other threads make.
thread_local int t_ownStatements = 0;
}  // namespace

TestsOwnStatements::TestsOwnStatements() { ++t_ownStatements; }
TestsOwnStatements::~TestsOwnStatements() { --t_ownStatements; }
bool TestsOwnStatements::now() { return t_ownStatements > 0; }

void DbTest::exec(const QString& sql, const QVariantList& params) {
    const TestsOwnStatements own;
    ownStatement(ctx, {sql, params});
}

namespace {
const QString kAnotherUsersSave = QStringLiteral("another user's save");
}  // namespace

// The text is both the key and what the deadline reports, so endHoldBound must get exactly the
// same text. Beginning the same hold again replaces its deadline, and the time starts anew.
void DbTest::boundHold(const std::string& hold) {
    holdBounds_[hold] = std::make_unique<Deadline>(120 * TreeSlowness(), "a wait on " + hold);
}

void DbTest::beginAnotherUsersSave() {
    boundHold("another user's save");
    const TestsOwnStatements own;
    QSqlDatabase db =
        Connections::open(DatabaseTarget::fromConnectionString(ctx.connString), nullptr, kAnotherUsersSave);
    // The transaction stays open on the named connection after db goes out of scope. No commit
    // follows: endAnotherUsersSave rolls it back.
    execStatement(db, dialectOf(ctx), {dialectOf(ctx).beginWrite()});
}

// May be called with no save open, as TearDown does: erasing a missing bound does nothing, and the
// missing connection name ends the method.
void DbTest::endAnotherUsersSave() {
    endHoldBound("another user's save");
    if (!QSqlDatabase::contains(kAnotherUsersSave))
        return;
    const TestsOwnStatements own;
    {
        // The block lets the handle and its query go before removeDatabase, which Qt requires: a
        // connection still referred to is reported as in use. The false keeps database() from
        // opening a closed connection again.
        QSqlDatabase db = QSqlDatabase::database(kAnotherUsersSave, false);
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        db.close();
    }
    QSqlDatabase::removeDatabase(kAnotherUsersSave);
}

void DbTest::execAsAnotherUser(const QString& sql, const QVariantList& params) {
    const TestsOwnStatements own;
    // With a save open the statement joins its transaction, and so is undone with it. Otherwise a
    // connection is opened for this one statement and removed again.
    if (QSqlDatabase::contains(kAnotherUsersSave)) {
        execStatement(QSqlDatabase::database(kAnotherUsersSave, false), dialectOf(ctx), {sql, params});
        return;
    }
    const QString name = QStringLiteral("another user");
    {
        QSqlDatabase db = Connections::open(DatabaseTarget::fromConnectionString(ctx.connString), nullptr, name);
        execStatement(db, dialectOf(ctx), {sql, params});
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

namespace {
const QString kAnotherProgram = QStringLiteral("another program");
}  // namespace

void DbTest::beginAnotherProgramsRead() {
    boundHold("another program's read");
    const TestsOwnStatements own;
    QSqlDatabase db = Connections::open(DatabaseTarget::fromConnectionString(ctx.connString), nullptr, kAnotherProgram);
    QSqlQuery read(db);
    ASSERT_TRUE(read.exec(QStringLiteral("BEGIN"))) << read.lastError().text().toStdString();
    // BEGIN alone locks nothing on SQLite; the first SELECT takes the shared lock. The open
    // transaction then keeps it, although the query itself ends with this method.
    ASSERT_TRUE(read.exec(QStringLiteral("SELECT COUNT(*) FROM tblPrice")) && read.next())
        << read.lastError().text().toStdString();
}

void DbTest::endAnotherProgramsRead() {
    endHoldBound("another program's read");
    if (!anotherProgramReads())
        return;
    const TestsOwnStatements own;
    // The temporary query and handle are gone at the end of this statement, before the connection
    // is closed.
    QSqlQuery(QSqlDatabase::database(kAnotherProgram, false)).exec(QStringLiteral("COMMIT"));
    Connections::close(kAnotherProgram);
}

bool DbTest::anotherProgramReads() const { return QSqlDatabase::contains(kAnotherProgram); }

void DbTest::holdReads(const QString& table) {
    // The SQLite count starts at 1 and only grows, so i = 0 never matches and EXISTS goes on
    // looking for its first row.
    const QString never = isPg() ? QStringLiteral("SELECT 1 FROM (SELECT pg_sleep(86400)) s")
                                 : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                                                  "SELECT 1 FROM n WHERE i = 0");
    // The rename comes first because the view takes over the table's name: tblPrice becomes
    // tblPriceHeld, and a SELECT from tblPrice then reads the view.
    exec(QStringLiteral("ALTER TABLE %1 RENAME TO %1Held").arg(table));
    exec(QStringLiteral("CREATE VIEW %1 AS SELECT * FROM %1Held WHERE EXISTS (%2)").arg(table, never));
}

// The reverse order of holdReads: the view must be gone before the table can have its name back.
void DbTest::releaseReads(const QString& table) {
    exec(QStringLiteral("DROP VIEW %1").arg(table));
    exec(QStringLiteral("ALTER TABLE %1Held RENAME TO %1").arg(table));
}

// The hold of holdWrites: on a file, what the test's function waits on; on a server,
// the test's own session that holds the advisory lock.
struct DbWriteHold {
    // Guards waiting and released, which the inserting thread and the test's thread both use. On a
    // server these stay unused and only session counts.
    std::mutex mutex;
    std::condition_variable changed;
    bool waiting = false;
    bool released = false;
    QString session;  // the server session's connection name
};

namespace {

// The trigger, the test's session and the search in writeHeld must all use this one key. pg_locks
// shows the low 32 bits of a single advisory key as objid, so a key this small can be found by
// objid alone.
constexpr int kHoldLock = 7007;

// The function the file's trigger calls: waits until the test releases the hold.
void waitForRelease(sqlite3_context* context, int, sqlite3_value**) {
    // The pointer that holdWrites registered with the function; SQLite does not own it, so the
    // DbWriteHold must outlive the function's use.
    auto* hold = static_cast<DbWriteHold*>(sqlite3_user_data(context));
    std::unique_lock lock(hold->mutex);
    hold->waiting = true;
    hold->changed.notify_all();
    // The wait gives up the mutex, so writeHeld and releaseWrites can take it meanwhile. Once
    // released is true the function passes without waiting. After 30 s the error makes the trigger
    // fail, and the insert with it.
    if (!hold->changed.wait_for(lock, std::chrono::seconds(30), [&] { return hold->released; }))
        sqlite3_result_error(context, "the test never released its hold", -1);
    hold->waiting = false;
}

}  // namespace

// Can be set once on a database: releaseWrites leaves the function and the trigger in place, so a
// second call would find their names taken.
void DbTest::holdWrites(int estSN) {
    boundHold("the test's hold of writes");
    const TestsOwnStatements own;
    writeHold_ = std::make_shared<DbWriteHold>();
    if (isPg()) {
        // The true makes lock_timeout last only for the inserting transaction. The trigger gives
        // the lock back as soon as it gets it, so that it only waits at this point and does not
        // hold up the next insert itself.
        exec(QStringLiteral("CREATE FUNCTION vad_hold() RETURNS trigger LANGUAGE plpgsql AS $hold$ BEGIN "
                            "PERFORM set_config('lock_timeout', '30s', true); PERFORM pg_advisory_lock(%1); "
                            "PERFORM pg_advisory_unlock(%1); RETURN NEW; END $hold$")
                 .arg(kHoldLock));
        exec(QStringLiteral("CREATE TRIGGER vad_hold BEFORE INSERT ON tblPrice FOR EACH ROW WHEN (NEW.EstSN = %1) "
                            "EXECUTE FUNCTION vad_hold()")
                 .arg(estSN));
        writeHold_->session = QStringLiteral("vad-test-hold");
        QSqlDatabase session =
            Connections::open(DatabaseTarget::fromConnectionString(ctx.connString), nullptr, writeHold_->session);
        QSqlQuery take(session);
        // A session's advisory lock needs no open transaction: it lasts until it is unlocked or
        // the session ends, so the query may go out of scope here.
        ASSERT_TRUE(take.exec(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kHoldLock)))
            << take.lastError().text().toStdString();
        return;
    }
    QSqlDatabase db = Connections::pooled(ctx.connString, nullptr);
    // The driver's handle is a QVariant that holds a sqlite3*, so data() points to that pointer
    // and has to be dereferenced once.
    sqlite3* handle = *static_cast<sqlite3* const*>(db.driver()->handle().data());
    ASSERT_EQ(sqlite3_create_function_v2(handle, "vad_hold", 0, SQLITE_UTF8, writeHold_.get(), waitForRelease, nullptr,
                                         nullptr, nullptr),
              SQLITE_OK);
    // TEMP ties the trigger to this connection, the only one that knows the function vad_hold. In
    // the file's own schema it would fire for other connections too, and their inserts would fail
    // on an unknown function.
    exec(QStringLiteral("CREATE TEMP TRIGGER vad_hold BEFORE INSERT ON tblPrice WHEN NEW.EstSN = %1 "
                        "BEGIN SELECT vad_hold(); END")
             .arg(estSN));
}

bool DbTest::writeHeld() {
    const TestsOwnStatements own;
    if (!writeHold_)
        return false;
    if (!isPg()) {
        const std::lock_guard lock(writeHold_->mutex);
        return writeHold_->waiting;
    }
    // An insert that waits shows as an advisory lock not yet granted. The test's own lock is
    // granted and so is not counted.
    QSqlQuery waiting(QSqlDatabase::database(writeHold_->session, false));
    return waiting.exec(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND objid = %1 "
                                       "AND NOT granted")
                            .arg(kHoldLock)) &&
           waiting.next() && waiting.value(0).toInt() > 0;
}

void DbTest::releaseWrites() {
    endHoldBound("the test's hold of writes");
    const TestsOwnStatements own;
    if (!writeHold_)
        return;
    if (isPg()) {
        {
            // The query has to end before its connection is closed, hence the block.
            QSqlQuery release(QSqlDatabase::database(writeHold_->session, false));
            release.exec(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kHoldLock));
        }
        Connections::close(writeHold_->session);
        writeHold_->session.clear();
        return;
    }
    {
        // Set under the mutex, so that a waiter cannot check released, miss the change and then
        // sleep through the notice.
        const std::lock_guard lock(writeHold_->mutex);
        writeHold_->released = true;
    }
    // The trigger still calls the function after this, so writeHold_ is kept and released stays
    // true: later inserts pass at once.
    writeHold_->changed.notify_all();
}

QueryResult DbTest::query(const QString& sql, const QVariantList& params) {
    const TestsOwnStatements own;
    // Declared after own and so destroyed before it: the end of the statement still counts as the
    // test's own.
    QSqlQuery q = ownStatement(ctx, {sql, params});
    return QueryResult::fromQuery(q);
}

QStringList DbTest::rowTexts(const QString& sql, const QVariantList& params) {
    const QueryResult rows = query(sql, params);
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList fields;
        // A row holding 5 and "A" becomes "5|A".
        for (int f = 0; f < rows.fieldCount(); ++f)
            fields << rows.cell(r, f).toString();
        out << fields.join('|');
    }
    return out;
}

QVariant DbTest::scalar(const QString& sql, const QVariantList& params) {
    const TestsOwnStatements own;
    QSqlQuery q = ownStatement(ctx, {sql, params});
    // No row gives an invalid QVariant, which count turns into 0.
    return q.next() ? q.value(0) : QVariant();
}

int DbTest::count(const QString& table, const QString& where, const QVariantList& params) {
    // Both texts go into the statement as they are: "tblPrice" with "EstSN = 7" gives "SELECT
    // COUNT(*) FROM tblPrice WHERE EstSN = 7".
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table +
                        (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
    return scalar(sql, params).toInt();
}

namespace {

// The statements of a seed file in one transaction, then the identities catch up.
void loadSeed(const QString& connString, const SqlDialect& dialect, const QString& path) {
    QFile file(path);
    // A failed ASSERT leaves only loadSeed; the caller runs on and must look for the failure
    // itself, as exampleFile does.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QSqlDatabase db = Connections::pooled(connString, nullptr);
    db.transaction();
    for (const QString& statement : SqlScript::splitStatements(QString::fromUtf8(file.readAll())))
        execStatement(db, dialect, statement);
    db.commit();
    // A row inserted with a key of its own does not advance a server's identity column, and the
    // next generated key could then meet one already there. A dialect that needs no such step
    // gives an empty text.
    for (const auto& [table, column] : {std::pair{"tblEst", "EstSN"}, std::pair{"tblArea", "ID"}}) {
        const QString catchUp = dialect.identityCatchUp(table, column);
        if (!catchUp.isEmpty()) {
            const TestsOwnStatements own;
            execStatement(Connections::pooled(connString, nullptr), dialect, {catchUp, {}});
        }
    }
}

QString examplePath() { return sourceDir() + QStringLiteral("data/seed/example.sql"); }

// The example loaded, once per program, into a copy of the empty database file.
QString exampleFile() {
    // Static, so the folder lasts until the program ends and each later test can copy from it.
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString path = dir.filePath(QStringLiteral("example.db3"));
        if (!QFile::copy(dataDir() + QStringLiteral("system_cpi.db3"), path))
            return QString();
        const QString conn = FileConnectionString(path);
        loadSeed(conn, SqlDialect::forKind(SqlDialect::Kind::SQLite), examplePath());
        Connections::release(conn);
        // The result is kept for the whole program, even the empty one: after a failure in the
        // current test, later tests load the example by its statements instead.
        return ::testing::Test::HasFailure() ? QString() : path;
    }();
    return file;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether a descriptor of this process has the file open.
bool openHere(const QString& path) {
    // The links under /proc/self/fd name resolved paths, so the file's own path is resolved before
    // they are compared.
    const QString target = QFileInfo(path).canonicalFilePath();
    for (const QFileInfo& fd :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == target)
            return true;
    return false;
}

}  // namespace

void DbTest::loadSqlFile(const QString& path) { loadSeed(ctx.connString, dialectOf(ctx), path); }

// Where the database is still the copy SetUp made (no session ever reached it; the file
// as the template, nothing holding it), the copy of the example made once replaces it:
// the same rows, keys and state as the statements give, at a fraction of their cost. The
// loaded example's connection is left kept, as the load leaves it.
void DbTest::loadExample() {
    if (!replacedByExample())
        loadSqlFile(examplePath());
}

bool DbTest::replacedByExample() {
    if (isPg()) {
        PgTestServer* server = PgTestServer::instance();
        // A test moved to its own server has another connection string, so its database is never
        // mistaken for the one SetUp made.
        if (pgDatabase.isEmpty() || ctx.connString != server->connectionString(pgDatabase) ||
            !server->untouched(pgDatabase))
            return false;
        const QString example = server->exampleTemplate(GetParam() == DbKind::PostgreSQLIcu, [](const QString& conn) {
            loadSeed(conn, SqlDialect::forKind(SqlDialect::Kind::PostgreSQL), examplePath());
            // PostgreSQL does not copy a database while other sessions are in it, so the loading
            // connection must go before the template is used.
            Connections::release(conn);
        });
        server->createDatabase(pgDatabase, example);
    } else {
        const QString file = dir.filePath(ctx.dbName);
        // The whole files are compared last, after the cheaper checks. An open descriptor rules
        // the swap out because its connection would go on using the removed file.
        if (ctx.connString != FileConnectionString(file) || QFile::exists(file + QStringLiteral("-journal")) ||
            openHere(file) || fileBytes(file) != fileBytes(dataDir() + QStringLiteral("system_cpi.db3")))
            return false;
        const QString example = exampleFile();
        if (example.isEmpty())
            return false;
        // The old file is removed first because QFile::copy does not overwrite.
        if (!QFile::remove(file) || !QFile::copy(example, file))
            ADD_FAILURE() << "the example's copy could not replace " << file.toStdString();
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    Connections::pooled(ctx.connString, nullptr);
    return true;
}

ThrowawayPgServer* DbTest::exampleOnOwnServer() {
    ThrowawayPgServer* server = emptyOnOwnServer();
    // This loads by statements: the connection string is no longer that of SetUp's database, so
    // replacedByExample declines.
    if (server)
        loadExample();
    return server;
}

ThrowawayPgServer* DbTest::emptyOnOwnServer() {
    // Kept in a local pointer until the database exists: on an early return the server goes with
    // it, and ownServer_ is not touched.
    auto server = std::make_unique<ThrowawayPgServer>();
    if (!server->started()) {
        ADD_FAILURE() << server->failure().toStdString();
        return nullptr;
    }
    const QString failure =
        ServerDatabase::create(ctx, dataDir(), server->maintenance(), nullptr, QStringLiteral("vad"));
    if (!failure.isEmpty()) {
        ADD_FAILURE() << failure.toStdString();
        return nullptr;
    }
    // The old database's connection must go while ctx still names it, since TearDown releases only
    // the string it finds there.
    Connections::release(ctx.connString);
    ctx.connString = server->connectionString(QStringLiteral("vad"));
    ownServer_ = std::move(server);
    return ownServer_.get();
}
