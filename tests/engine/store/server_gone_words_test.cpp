// A server connection that breaks under a statement, a read, a copy in or a commit is
// told in the program's words on every path (Qt SQL's, the C library's): never the
// library's own text, never an empty one.

#include "engine/store/native_sql.h"
#include "engine/store/record_locks.h"
#include "platform/db/connections.h"
#include "tests/support/db_fixture.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/throwaway_pg_server.h"

#include <QSqlQuery>
#include <QThread>
#include <libpq-fe.h>
#include <sys/socket.h>

namespace {

struct KeptCore : EngineCore {
    using EngineCore::connection;
    using EngineCore::DataCommand;
    using EngineCore::EngineCore;
    using EngineCore::inTransaction;
    using EngineCore::readValue;
};

class ServerGoneWords : public DbTest {
protected:
    void TearDown() override {
        db = QSqlDatabase();
        Connections::close(kName);
        DbTest::TearDown();
    }
    // Ends the engine's kept connection on the server; the driver hears it in the
    // statement it runs next and closes the connection.
    void endKeptConnection(const KeptCore& core) {
        QSqlDatabase kept = core.connection();
        PGconn* conn = static_cast<PGconn*>(NativeHandle(kept, server()).handle());
        ASSERT_NE(conn, nullptr);
        // From a connection of another session: the test's own statements run on the kept one.
        Connections::close(kName);
        db = Connections::open(DatabaseTarget::fromConnectionString(ctx.connString), nullptr, kName);
        QSqlQuery end(db);
        ASSERT_TRUE(end.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 10000)").arg(PQbackendPID(conn))));
        ASSERT_TRUE(end.next() && end.value(0).toBool());
        for (int i = 0; i < 3 && kept.isOpen(); ++i)
            raised([&] { execStatement(kept, server(), {QStringLiteral("SELECT 1")}); });
        ASSERT_FALSE(kept.isOpen()) << "the driver kept the ended connection open";
    }
    // A connection of the test's own whose socket is shut under it, as a server that
    // went away leaves it; inside a transaction when asked.
    void openAndBreak(bool inTransaction) {
        Connections::close(kName);
        db = Connections::open(DatabaseTarget::fromConnectionString(ctx.connString), nullptr, kName);
        if (inTransaction)
            ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("BEGIN")));
        PGconn* conn = static_cast<PGconn*>(NativeHandle(db, server()).handle());
        ASSERT_EQ(::shutdown(PQsocket(conn), SHUT_RDWR), 0);
    }
    static const SqlDialect& server() { return SqlDialect::forKind(SqlDialect::Kind::PostgreSQL); }

    const QString kName = QStringLiteral("vad-test-broken");
    QSqlDatabase db;
};

struct BrokenPath {
    const char* what;
    bool inTransaction;
    std::function<void(QSqlDatabase&)> run;
};

TEST_P(ServerGoneWords, EachPathToldTheServerGoneInTheProgramsWords) {
    if (IsSkipped() || HasFatalFailure())
        return;
    const SqlDialect& dialect = server();
    const BrokenPath paths[] = {
        {"a statement", false,
         [&](QSqlDatabase& d) { execStatement(d, dialect, {QStringLiteral("SELECT COUNT(*) FROM tblEst")}); }},
        {"a statement with values", false,
         [&](QSqlDatabase& d) {
             execStatement(d, dialect, {QStringLiteral("SELECT COUNT(*) FROM tblEst WHERE EstSN > ?"), {0}});
         }},
        {"a read copied out", false,
         [&](QSqlDatabase& d) {
             nativeRead(d, dialect, {QStringLiteral("SELECT EstSN FROM tblEst")}, [](const NativeRow&) {});
         }},
        {"statements of a save", true,
         [&](QSqlDatabase& d) {
             nativeExec(NativeHandle(d, dialect), {{QStringLiteral("DELETE FROM tblReport WHERE EstSN = ?"), {1}}});
         }},
        {"a copy in of twenty thousand rows", true,
         [&](QSqlDatabase& d) {
             nativeInsert(NativeHandle(d, dialect), QStringLiteral("tblUserDef"), {QStringLiteral("ID")}, 20000,
                          [](int i, NativeValues& v) { v.integer(i); });
         }},
    };
    const QString gone = SaveClash::serverGone().description();
    for (const BrokenPath& path : paths) {
        SCOPED_TRACE(path.what);
        openAndBreak(path.inTransaction);
        if (HasFatalFailure())
            return;
        const AppError error = raised([&] { path.run(db); });
        EXPECT_EQ(error.number(), ErrorNumber::ServerGone);
        EXPECT_EQ(error.description(), gone);
    }
}

// A session the server ended while idle: the driver's first statement hears the server's
// own code and the driver closes the connection; a statement after that has neither code
// nor text, only the closed connection, and is told the same.
TEST_P(ServerGoneWords, AStatementOnAConnectionTheDriverClosedIsToldTheServerGone) {
    if (IsSkipped() || HasFatalFailure())
        return;
    Connections::close(kName);
    db = Connections::open(DatabaseTarget::fromConnectionString(ctx.connString), nullptr, kName);
    PGconn* conn = static_cast<PGconn*>(NativeHandle(db, server()).handle());
    ASSERT_NE(conn, nullptr);
    ASSERT_TRUE(scalar(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"), {PQbackendPID(conn)}).toBool());
    const QString gone = SaveClash::serverGone().description();
    const SqlStatement read{QStringLiteral("SELECT COUNT(*) FROM tblEst")};
    for (const char* which : {"the first statement after", "the next statement"}) {
        SCOPED_TRACE(which);
        const AppError error = raised([&] { execStatement(db, server(), read); });
        EXPECT_EQ(error.number(), ErrorNumber::ServerGone);
        EXPECT_EQ(error.description(), gone);
    }
    EXPECT_FALSE(db.isOpen()) << "the driver kept the ended connection open";
}

// The server ended a command's connection under a statement and then stopped: the
// command's next statement is told the server gone (not a connect refused, as though the
// command had never reached it).
TEST_P(ServerGoneWords, AStatementAfterTheServerEndedTheConnectionAndStoppedIsToldTheServerGone) {
    if (IsSkipped() || HasFatalFailure())
        return;
    ThrowawayPgServer* ownServer = emptyOnOwnServer();
    ASSERT_NE(ownServer, nullptr);
    const KeptCore core(ctx);
    endKeptConnection(core);
    ownServer->shutDown();
    while (!ownServer->shutDownDone())
        QThread::msleep(10);
    const AppError error = raised([&] { core.readValue({QStringLiteral("SELECT COUNT(*) FROM tblEst")}); });
    EXPECT_EQ(error.number(), ErrorNumber::ServerGone) << error.description().toStdString();
    EXPECT_EQ(error.description(), SaveClash::serverGone().description());
}

// The connection of an open transaction ended under it: the transaction's later work is
// refused as the server gone, never written on a new connection of its own, which would
// keep it while the transaction's earlier work is lost.
TEST_P(ServerGoneWords, WorkOfATransactionWhoseConnectionEndedIsNotWrittenElsewhere) {
    if (IsSkipped() || HasFatalFailure())
        return;
    const KeptCore core(ctx);
    std::optional<AppError> nested;
    const AppError error = raised([&] {
        core.inTransaction([&](Transaction& tx) {
            tx.exec({QStringLiteral("INSERT INTO tblUserDef (ID, [Code], Digit, [Description]) VALUES (1, 'A', 1, "
                                    "'first')")});
            endKeptConnection(core);
            nested = raised([&] {
                core.DataCommand({QStringLiteral("INSERT INTO tblUserDef (ID, [Code], Digit, [Description]) VALUES "
                                                 "(2, 'B', 1, 'second')")});
            });
            throw *nested;
        });
    });
    ASSERT_TRUE(nested.has_value());
    EXPECT_EQ(nested->number(), ErrorNumber::ServerGone) << nested->description().toStdString();
    EXPECT_EQ(error.number(), ErrorNumber::ServerGone) << error.description().toStdString();
    EXPECT_EQ(count(QStringLiteral("tblUserDef")), 0) << "a part of the transaction's work was stored";
}

VAD_SERVER_KIND(ServerGoneWords);

}  // namespace
