/*
 * Makes and drops throwaway databases on a PostgreSQL server named by the environment, and settles
 * the exit status of a test program that uses it. The schema script runs once per template; each
 * test database is then a copy made by the server, which is far cheaper than running the script
 * again. All statements about databases go through one administrative connection to the server's
 * own database. Templates are made on first demand, remembered by name and dropped by the
 * environment's TearDown. Failures while making or dropping are thrown as runtime_error, while the
 * yes-or-no questions answer false when their query fails.
 */
#include "tests/support/pg_test_server.h"

#include "engine/store/engine_context.h"
#include "engine/zor_engine.h"
#include "platform/core/app_error.h"
#include "platform/core/beside_loop.h"
#include "platform/db/connections.h"
#include "tests/support/skipped_tests.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {
const QString kAdmin = QStringLiteral("vad-test-admin");
}

// The variable is read once, at the first call, and the answer is kept for the whole run, null
// included. An unset variable splits into one empty part, not three, and so gives null. The object
// is never deleted.
PgTestServer* PgTestServer::instance() {
    static PgTestServer* server = []() -> PgTestServer* {
        const QString spec = qEnvironmentVariable("VAD_TEST_PG");
        const QStringList parts = spec.split(QLatin1Char(':'));
        if (parts.size() != 3)
            return nullptr;
        return new PgTestServer(parts[0], parts[1].toInt(), parts[2]);
    }();
    return server;
}

PgTestServer::PgTestServer(QString host, int port, QString user)
    : host_(std::move(host)), port_(port), user_(std::move(user)) {}

// The text depends only on the database's name and the server's fixed address, so dropDatabase can
// build the same string again to release the connection opened with it.
QString PgTestServer::connectionString(const QString& database) const {
    return QStringLiteral(
               "Provider=PostgreSQL;User ID=%1;Persist Security Info=False;Initial Catalog=%2;Data Source=%3:%4;")
        .arg(user_, database, host_)
        .arg(port_);
}

// Registers the connection on first use; the lookup by name then opens it, or opens it again if it
// was closed. Qt ties a connection to the thread that made it, so call this from one thread only.
// It goes to "postgres" because a session cannot drop the database it is connected to.
QSqlDatabase PgTestServer::admin() {
    if (!QSqlDatabase::contains(kAdmin)) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kAdmin);
        db.setHostName(host_);
        db.setPort(port_);
        db.setUserName(user_);
        db.setDatabaseName(QStringLiteral("postgres"));
    }
    QSqlDatabase db = QSqlDatabase::database(kAdmin);
    if (!db.isOpen())
        throw std::runtime_error("cannot reach the PostgreSQL test server: " + db.lastError().text().toStdString());
    return db;
}

void PgTestServer::adminExec(const QString& sql) {
    QSqlQuery q(admin());
    if (!q.exec(sql))
        throw std::runtime_error(sql.toStdString() + ": " + q.lastError().text().toStdString());
}

// The process id in the name keeps test programs that run side by side apart.
QString PgTestServer::ensureTemplate(bool icu) {
    QString& kept = icu ? icuTemplate_ : template_;
    if (!kept.isEmpty())
        return kept;
    const QString name =
        (icu ? QStringLiteral("vad_tpl_icu_%1") : QStringLiteral("vad_tpl_%1")).arg(QCoreApplication::applicationPid());
    if (icu) {
        // Written out here because createDatabase takes no locale. PostgreSQL accepts a locale
        // unlike the source's only when copying template0.
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        adminExec(
            QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 LOCALE_PROVIDER icu ICU_LOCALE 'en-US'").arg(name));
    } else {
        createDatabase(name);
    }
    EngineContext context;
    context.dataSource = 2;
    context.accessLoc = QStringLiteral(VAD_DATA_DIR);
    const QString conn = connectionString(name);
    context.connString = conn;
    try {
        ZOREngine(context).CreateSQLDB(conn);
    } catch (const AppError& e) {
        throw std::runtime_error("schema script failed: " + e.description().toStdString());
    }
    // Remembered only once the script has succeeded. After a failure the next call starts afresh,
    // and its DROP removes the half-made database.
    kept = name;
    return kept;
}

// Both kinds share the counter, so their names never meet: process 4321 gets vad_t_4321_1, then
// vad_t_4321_2. The collation comes with the copied template.
QString PgTestServer::createTestDatabase(bool icu) {
    const QString templateName = ensureTemplate(icu);
    const QString name = QStringLiteral("vad_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter_);
    createDatabase(name, templateName);
    return name;
}

// The name stands unquoted in the SQL, so PostgreSQL folds it to lower case, while databaseExists
// and untouched compare it exactly: use lower-case names. PostgreSQL refuses to copy a database
// that has other sessions, so a template must have no open connection at this point.
void PgTestServer::createDatabase(const QString& name, const QString& templateName) {
    adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    // A copy of the template's files (PostgreSQL 15 and later) costs the throwaway server a
    // fraction of what logging every page of the copy does.
    const QString strategy = fileCopy() ? QStringLiteral(" STRATEGY FILE_COPY") : QString();
    adminExec(templateName.isEmpty()
                  ? QStringLiteral("CREATE DATABASE %1 TEMPLATE template0%2").arg(name, strategy)
                  : QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3").arg(name, templateName, strategy));
}

// Asks the server once and keeps the answer: 150000 or more gives 1, while 140000 or a failed
// query gives 0, which leaves the strategy to the server.
bool PgTestServer::fileCopy() {
    if (fileCopy_ < 0) {
        QSqlQuery q(admin());
        fileCopy_ = q.exec(QStringLiteral("SHOW server_version_num")) && q.next() && q.value(0).toInt() >= 150000;
    }
    return fileCopy_ == 1;
}

void PgTestServer::dropDatabase(const QString& name) {
    Connections::release(connectionString(name));
    adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

bool PgTestServer::databaseExists(const QString& name) {
    QSqlQuery q(admin());
    q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
    q.addBindValue(name);
    return q.exec() && q.next();
}

// A database that does not exist has no row here and counts as touched, as does a query that
// fails.
bool PgTestServer::untouched(const QString& name) {
    // A session's own counts reach these figures at the latest as it ends, and until then
    // it is one of numbackends.
    QSqlQuery q(admin());
    q.prepare(QStringLiteral("SELECT numbackends = 0 AND sessions = 0 FROM pg_stat_database WHERE datname = ?"));
    q.addBindValue(name);
    return q.exec() && q.next() && q.value(0).toBool();
}

// Fill runs only at the first call for each kind; later calls return the name and ignore theirs.
// The name is kept after fill returns, so if fill throws, the next call makes the database anew.
QString PgTestServer::exampleTemplate(bool icu, const std::function<void(const QString&)>& fill) {
    QString& kept = icu ? icuExampleTemplate_ : exampleTemplate_;
    if (!kept.isEmpty())
        return kept;
    const QString name = (icu ? QStringLiteral("vad_tpl_icu_example_%1") : QStringLiteral("vad_tpl_example_%1"))
                             .arg(QCoreApplication::applicationPid());
    createDatabase(name, ensureTemplate(icu));
    fill(connectionString(name));
    kept = name;
    return kept;
}

void PgTestServer::dropTemplate() {
    for (QString* name : {&exampleTemplate_, &icuExampleTemplate_, &template_, &icuTemplate_}) {
        if (!name->isEmpty())
            dropDatabase(*name);
        // A cleared name lets a later call make the template again instead of naming a dropped
        // one.
        name->clear();
    }
}

bool PgServerMissing() {
    if (PgTestServer::instance())
        return false;
    // The failure does not end the function: the caller still gets true and skips, but the test
    // counts as failed.
    if (qEnvironmentVariableIsSet("VAD_TEST_PG"))
        ADD_FAILURE() << "VAD_TEST_PG is set to \"" << qEnvironmentVariable("VAD_TEST_PG").toStdString()
                      << "\", which names no server (host:port:user)";
    return true;
}

int TestProgramStatus(int testResult) {
    if (!WriteSkipRecord()) {
        std::fprintf(stderr, "The record of the skipped tests could not be written.\n");
        return 1;
    }
    // Failures are settled before skips, so a run with both ends as failed. A result of 0 does not
    // count if GoogleTest itself says the run did not pass.
    if (testResult != 0 || !::testing::UnitTest::GetInstance()->Passed())
        return testResult != 0 ? testResult : 1;
    // The skip is recognised by its text, so a test that needs the server has to give kNoPgServer
    // as its reason.
    for (const SkippedTest& test : SkippedTests())
        if (test.reason.contains(QLatin1String(kNoPgServer)))
            return VAD_TEST_SKIP_CODE;
    return 0;
}

int OnceLeftAloneEnded(int status) {
    if (!leftAloneEnded(30000)) {
        std::fprintf(stderr,
                     "A connect or a probe of a server still runs 30 s after the tests: the program ends here.\n");
        // _Exit runs no destructors or exit handlers and need not write out buffered output, so
        // every stream is flushed first.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

void PgTestEnvironment::TearDown() {
    if (PgTestServer* server = PgTestServer::instance())
        server->dropTemplate();
}
