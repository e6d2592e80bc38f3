// A server connection that breaks under a statement, a read, a copy in or a commit is
// told in the program's words on every path (Qt SQL's, the C library's): never the
// library's own text, never an empty one.

#include "engine/store/native_sql.h"
#include "engine/store/record_locks.h"
#include "platform/db/connections.h"
#include "tests/support/db_fixture.h"
#include "tests/support/qstring_printer.h"

#include <QSqlQuery>
#include <libpq-fe.h>
#include <sys/socket.h>

namespace {

class ServerGoneWords : public DbTest {
protected:
    void TearDown() override {
        db = QSqlDatabase();
        Connections::close(kName);
        DbTest::TearDown();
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

VAD_SERVER_KIND(ServerGoneWords);

}  // namespace
