/*
 * Points the process-wide settings and engine context at one test's temporary folder and puts them
 * back afterwards. The helpers hand out databases to work on, and those made on the server are
 * noted in serverDatabases for TearDown to drop. EnsurePasswordLogin stands apart from the fixture
 * and changes the server's own login rules.
 */
#include "tests/app/config/config_fixture.h"

#include "platform/db/connections.h"
#include "tests/support/db_fixture.h"
#include "tests/support/pg_test_server.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

void ConfigTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    folder = dir.path() + QLatin1Char('/');
    settings.install();
    // Saved before the live context is changed below, so TearDown restores the state from before
    // this test.
    saved_ = EngineContext::global();
    EngineContext& live = EngineContext::global();
    live.passwords = &passwords;
    live.accessLoc = folder;
    ASSERT_TRUE(QFile::copy(dataDir() + QStringLiteral("system_cpi.db3"), folder + QStringLiteral("system_cpi.db3")));
    ASSERT_TRUE(
        QFile::copy(dataDir() + QStringLiteral("CPISQLScript.txt"), folder + QStringLiteral("CPISQLScript.txt")));
}

void ConfigTest::TearDown() {
    // Connections go first: PostgreSQL refuses a plain drop of a database that still has sessions.
    Connections::release();
    SettingsStore::setCurrent(nullptr);
    EngineContext::global() = saved_;
    if (PgTestServer* server = PgTestServer::instance())
        for (const QString& name : serverDatabases)
            if (server->databaseExists(name))
                server->dropDatabase(name);
}

QString ConfigTest::exampleCopy(const QString& name) {
    const QString file = folder + name;
    QFile::copy(dataDir() + QStringLiteral("RIV_Avuruva.db3"), file);
    // QFile::copy carries the permissions over, so a copy of a read-only template could not be
    // written without this.
    QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file;
}

QString ConfigTest::serverDatabase() {
    PgTestServer* server = PgTestServer::instance();
    if (!server)
        return {};
    const QString name = server->createTestDatabase();
    serverDatabases << name;
    return name;
}

namespace {

void adminRun(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql))
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

}  // namespace

void EnsurePasswordLogin() {
    PgTestServer* server = PgTestServer::instance();
    if (!server)
        return;
    const QString name = QStringLiteral("vad-pwcheck-admin");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(server->host());
        db.setPort(server->port());
        db.setUserName(server->user());
        db.setDatabaseName(QStringLiteral("postgres"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery exists(db);
        exists.exec(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = 'vad_pwcheck'"));
        // Roles belong to the whole server and outlive a test's database, so a later call finds
        // the role already there.
        if (!exists.next())
            adminRun(db, QStringLiteral("CREATE ROLE vad_pwcheck LOGIN PASSWORD 'right'"));
        QSqlQuery hba(db);
        hba.exec(QStringLiteral("SELECT setting FROM pg_settings WHERE name = 'hba_file'"));
        ASSERT_TRUE(hba.next());
        const QString file = hba.value(0).toString();
        // The throwaway server's rules: this one login by password, all others trusted.
        adminRun(db, QStringLiteral("COPY (SELECT unnest(ARRAY["
                                    "'local all all trust', "
                                    "'host all vad_pwcheck 127.0.0.1/32 scram-sha-256', "
                                    "'host all all 127.0.0.1/32 trust', "
                                    "'host all all ::1/128 trust'])) TO '%1'")
                         .arg(file));
        // The rules take effect for new connections only after a reload.
        adminRun(db, QStringLiteral("SELECT pg_reload_conf()"));
        db.close();
    }
    // Qt wants every QSqlDatabase and QSqlQuery of a connection gone before its name is removed,
    // hence the block above.
    QSqlDatabase::removeDatabase(name);
}
