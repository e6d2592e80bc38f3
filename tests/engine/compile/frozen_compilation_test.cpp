// A compilation by region whose server stops answering while its prices are read on
// connections of their own: the main process and the working session frozen, the
// sessions of the read going on to their end. The read's questions went unanswered from
// the freeze on, so the statement after it, on the frozen working session, is cut once
// the silence that began then has lasted its bound, not a whole bound after it began.

#include "engine/compile/compilation_run.h"
#include "engine/store/stepped_work.h"
#include "platform/db/connections.h"
#include "tests/support/db_fixture.h"
#include "tests/support/deadline.h"
#include "tests/support/throwaway_pg_server.h"

#include <QElapsedTimer>
#include <QSqlQuery>

namespace {

constexpr int kSilenceMs = 4000;
// How long the read of the prices waits on the server: ended well within the bound,
// on its own session, which the freeze leaves going.
constexpr int kReadHeldMs = 3000;

class FrozenCompilation : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        server = exampleOnOwnServer();
        ASSERT_NE(server, nullptr);
        setServerSilenceMs(kSilenceMs);
    }
    void TearDown() override {
        setServerSilenceMs(30000);
        if (server)
            server->thaw();
        Connections::close(kWatcher);
        DbTest::TearDown();
    }
    ThrowawayPgServer* server = nullptr;
    const QString kWatcher = QStringLiteral("vad-test-watcher");
};

TEST_P(FrozenCompilation, AStatementAfterAReadTheServerLeftUnansweredEndsWithinTheSilenceOfTheFreeze) {
    const Deadline deadline(120, "a compilation on a frozen server", [this] { server->thaw(); });
    const qint64 working = scalar("SELECT pg_backend_pid()").toLongLong();
    ASSERT_GT(working, 0);
    // A session of the test's own that sees when the prices are being read.
    QSqlDatabase watcher = Connections::open(DatabaseTarget::fromConnectionString(ctx.connString), nullptr, kWatcher);
    const auto pricesRead = [&] {
        const TestsOwnStatements own;
        QSqlQuery q(watcher);
        return q.exec(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event = 'PgSleep'")) &&
               q.next() && q.value(0).toInt() > 0;
    };
    CompileRequest r;
    r.baseMonth = QStringLiteral("06/2002");
    r.prevMonth = QStringLiteral("07/2002");
    r.currMonth = QStringLiteral("08/2002");
    r.method = CompileMethod::Region;
    r.formula = 5;
    // Once the build has begun (the months' prices are known to be there), their read
    // waits a while on the server.
    bool held = false;
    const BuildCaption holdThePrices = [&](const QString&) {
        if (std::exchange(held, true))
            return;
        exec("ALTER TABLE tblPrice RENAME TO tblPriceHeld");
        exec(QStringLiteral("CREATE VIEW tblPrice AS SELECT * FROM tblPriceHeld WHERE EXISTS (SELECT 1 FROM (SELECT "
                            "pg_sleep(%1)) s)")
                 .arg(kReadHeldMs / 1000.0));
    };
    QElapsedTimer clock;
    qint64 frozenAt = -1;
    host.duringYield = [&](int) {
        if (frozenAt < 0 && held && !inAStatementWait() && pricesRead()) {
            server->freeze({working});
            frozenAt = clock.elapsed();
        }
    };
    clock.start();
    const AppError error = raised([&] { engine().RunCompilation(r, holdThePrices); });
    const qint64 ended = clock.elapsed();
    host.duringYield = {};
    server->thaw();
    ASSERT_GE(frozenAt, 0) << "the server was not frozen while the prices were read";
    EXPECT_TRUE(error.description().contains(QStringLiteral("has not answered for 4 seconds")))
        << error.description().toStdString();
    // The silence from the first question left unanswered (a second apart) and turns
    // between; a silence counted afresh by the statement after the read takes the read's
    // wait more.
    EXPECT_LT(ended - frozenAt, kSilenceMs + 1800) << "the compilation went on " << ended - frozenAt << " ms";
}

VAD_SERVER_KIND(FrozenCompilation);

}  // namespace
