#pragma once

#include "engine/store/engine_context.h"
#include "engine/store/query_result.h"
#include "engine/zor_engine.h"
#include "platform/core/app_error.h"
#include "tests/support/deadline.h"
#include "tests/support/recording_host.h"
#include "tests/support/throwaway_pg_server.h"

#include <QTemporaryDir>
#include <QVariantList>
#include <gtest/gtest.h>
#include <map>
#include <memory>

// What holdWrites holds its inserts with.
struct DbWriteHold;

// PostgreSQLIcu: a server database whose collation is ICU "en-US" rather than C.
enum class DbKind { SQLite, PostgreSQL, PostgreSQLIcu };

// A fresh database of either kind for each test: a copy of the empty template file, or
// a new database on the test server, both holding the schema and the reference rows.
// While one lives, the statements this thread makes are the test's own (arranging,
// checking), which the screen tests' check of the windows' thread leaves be.
class TestsOwnStatements {
public:
    TestsOwnStatements();
    ~TestsOwnStatements();
    TestsOwnStatements(const TestsOwnStatements&) = delete;
    TestsOwnStatements& operator=(const TestsOwnStatements&) = delete;
    static bool now();
};

class DbTest : public ::testing::TestWithParam<DbKind> {
protected:
    void SetUp() override;
    void TearDown() override;

    bool isPg() const { return GetParam() != DbKind::SQLite; }
    ZOREngine engine() const { return ZOREngine(ctx); }

    // Raw access for arranging and checking, bypassing the engine's operations.
    void exec(const QString& sql, const QVariantList& params = {});
    // A change another user makes, on a connection of its own.
    void execAsAnotherUser(const QString& sql, const QVariantList& params = {});
    // Another user's save, open from beginAnotherUsersSave() until endAnotherUsersSave()
    // or the test's end: execAsAnotherUser writes into it meanwhile, and what it wrote
    // stays locked (on a file, the whole file for writers) and is undone at its end.
    void beginAnotherUsersSave();
    void endAnotherUsersSave();
    // Another program's read, open from beginAnotherProgramsRead() until
    // endAnotherProgramsRead() or the test's end: on a file it holds the file's shared
    // lock, which a commit must wait for; on a server it holds nothing back.
    void beginAnotherProgramsRead();
    void endAnotherProgramsRead();
    bool anotherProgramReads() const;
    QueryResult query(const QString& sql, const QVariantList& params = {});
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // Every row read, its fields as text joined by "|": rows to compare as a whole.
    QStringList rowTexts(const QString& sql, const QVariantList& params = {});
    void loadSqlFile(const QString& path);  // statements of a seed file, then identities catch up
    void loadExample();                     // the example register on top of the reference rows
    // loadExample's shortcut: where the database is still as SetUp made it, a copy of the
    // example loaded once in the program replaces it. False, nothing changed, elsewhere.
    bool replacedByExample();
    // Moves the test onto a PostgreSQL server of its own, which it may freeze, shut down
    // and start again: a database made there with the example register. Null, with the
    // failure added, when none could be had. The server is the test's until TearDown,
    // which thaws it first and stops it last.
    ThrowawayPgServer* exampleOnOwnServer();
    // The same with the reference rows alone, no register.
    ThrowawayPgServer* emptyOnOwnServer();
    // Every later read of table waits until releaseReads(table), however fast the machine:
    // the table is swapped for a view of it whose rows never come (an endless count on
    // SQLite, a day's sleep on a server), which only a stop of the statement ends.
    void holdReads(const QString& table);
    void releaseReads(const QString& table);
    // Every later insert into tblPrice of the outlet waits inside its statement until
    // releaseWrites(), however fast the machine: a trigger takes a lock the test holds (an
    // advisory lock of a session of the test's on a server; on a file, a function of the
    // test's on the working connection). writeHeld() tells whether an insert waits now.
    // A hold never released gives way after 30 s, and the insert then fails.
    void holdWrites(int estSN);
    bool writeHeld();
    void releaseWrites();
    // Rows of table, all or those matching where (bound params).
    int count(const QString& table, const QString& where = {}, const QVariantList& params = {});

    // The error that f raises; a test failure when it raises none.
    template <class F>
    static AppError raised(F&& f) {
        try {
            f();
        } catch (const AppError& e) {
            return e;
        }
        ADD_FAILURE() << "no error was raised";
        return AppError(-1, {});
    }

    EngineContext ctx;
    RecordingHost host;
    std::shared_ptr<DbWriteHold> writeHold_;
    // Each lock the test holds against the program bounds the test: a wait on it that
    // never ends (a lost bound, a lost stop) fails in minutes, not at CTest's limit.
    std::map<std::string, std::unique_ptr<Deadline>> holdBounds_;
    void boundHold(const std::string& hold);
    void endHoldBound(const std::string& hold) { holdBounds_.erase(hold); }
    QTemporaryDir dir;
    QString pgDatabase;
    std::unique_ptr<ThrowawayPgServer> ownServer_;
};

std::string dbKindName(const ::testing::TestParamInfo<DbKind>& info);

#define VAD_BOTH_KINDS(Suite)                                                                                          \
    INSTANTIATE_TEST_SUITE_P(BothKinds, Suite, ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL), dbKindName)

// A test of what the server alone does (its prepared statements, its column types).
#define VAD_SERVER_KIND(Suite)                                                                                         \
    INSTANTIATE_TEST_SUITE_P(Server, Suite, ::testing::Values(DbKind::PostgreSQL), dbKindName)

// The compilation's tests run on a third kind too: a server database with the ICU
// "en-US" collation, where text order must not change what is compiled.
#define VAD_ALL_KINDS(Suite)                                                                                           \
    INSTANTIATE_TEST_SUITE_P(AllKinds, Suite,                                                                          \
                             ::testing::Values(DbKind::SQLite, DbKind::PostgreSQL, DbKind::PostgreSQLIcu), dbKindName)

// Paths of the build's data folder and of the source tree.
QString dataDir();
QString sourceDir();
