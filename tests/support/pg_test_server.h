#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

// The throwaway PostgreSQL server that the test command starts on loopback. Its
// address comes in VAD_TEST_PG as "host:port:user". Every test database is a copy of
// one template per test program, made once with the schema script.
class PgTestServer {
public:
    // Null when no server was started for this run.
    static PgTestServer* instance();

    QString host() const { return host_; }
    int port() const { return port_; }
    QString user() const { return user_; }
    QString connectionString(const QString& database) const;

    // A new database holding the schema and reference rows; its name is returned. With
    // icu its collation is the server's ICU "en-US" (the server itself keeps C).
    QString createTestDatabase(bool icu = false);
    // A new empty database, or one made from another.
    void createDatabase(const QString& name, const QString& templateName = {});
    void dropDatabase(const QString& name);
    bool databaseExists(const QString& name);
    // True while no session has ever connected to the database: it is still the copy
    // it was made as.
    bool untouched(const QString& name);
    // The template with the example register too, made once by fill (given the new
    // template's connection string, which it leaves closed).
    QString exampleTemplate(bool icu, const std::function<void(const QString&)>& fill);
    void dropTemplate();

private:
    PgTestServer(QString host, int port, QString user);
    // The open connection to the server's own database, made on first use.
    QSqlDatabase admin();
    void adminExec(const QString& sql);
    bool fileCopy();
    QString ensureTemplate(bool icu);

    QString host_;
    int port_;
    QString user_;
    QString template_, icuTemplate_, exampleTemplate_, icuExampleTemplate_;
    int counter_ = 0;
    int fileCopy_ = -1;  // -1 not yet asked
};

// Why a PostgreSQL test did not run: no server was started for it.
inline const char* const kNoPgServer =
    "no PostgreSQL test server (VAD_TEST_PG is not set; run the README's test command)";

// The exit status of a test program, from GoogleTest's result: a failure stays a
// failure; a run without one in which PostgreSQL tests were skipped for want of a
// server ends with VAD_TEST_SKIP_CODE, which CTest shows as skipped, not as passed.
// It first writes the record of the skipped tests (WriteSkipRecord); a record that
// cannot be written fails the program.
int TestProgramStatus(int testResult);

// The status again, once the works left alone (a connect or a probe of a server a test
// froze or stopped) have ended; one that runs on past their timeouts ends the program at
// once with it, so that it never touches what the program frees at its end.
int OnceLeftAloneEnded(int status);

// True when no test server was started, and the test is to skip with kNoPgServer. When
// VAD_TEST_PG is set (the test command sets it) but names no server, the test fails.
bool PgServerMissing();

// Drops the template when the program's tests are done.
class PgTestEnvironment : public ::testing::Environment {
public:
    void TearDown() override;
};
