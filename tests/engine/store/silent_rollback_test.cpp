// A run's work reads on a connection of its own while the whole server freezes: the
// silence bound ends the work, and the rollback of the run's transaction that follows,
// on a server known silent, has a short grace, not a silence of its own, so that the
// command ends within one bound and is told by the silence; while the server shuts down,
// the run ends at once, told as the server gone.

#include "engine/store/native_sql.h"
#include "engine/store/stepped_work.h"
#include "platform/db/connections.h"
#include "platform/db/save_bound.h"
#include "tests/support/db_fixture.h"
#include "tests/support/throwaway_pg_server.h"

#include <QElapsedTimer>
#include <atomic>

namespace {

constexpr int kSilenceMs = 3000;

struct Core : EngineCore {
    using EngineCore::EngineCore;
    using EngineCore::inTransaction;
};

class SilentRollbackTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        server = emptyOnOwnServer();
        ASSERT_NE(server, nullptr);
        setServerSilenceMs(kSilenceMs);
    }
    void TearDown() override {
        setServerSilenceMs(30000);
        if (server)
            server->thaw();
        Connections::close(kSide);
        DbTest::TearDown();
        server.reset();
    }
    std::unique_ptr<ThrowawayPgServer> server;
    const QString kSide = QStringLiteral("vad-test-side");
};

// The server frozen or shut down during the run's work: each ends the run by its cause,
// the frozen one within the silence and the rollback's grace, the stopped one at once,
// nothing of the run kept.
TEST_P(SilentRollbackTest, ARunWhoseServerFreezesOrStopsEndsWithinItsBoundByItsCause) {
    const Deadline deadline(120, "a run on a frozen or stopped server", [this] {
        if (server)
            server->thaw();
    });
    struct Struck {
        const char* what;
        bool frozen;
        QString says;
        int boundMs;
    };
    const Struck cases[] = {
        // The silence from the probe's first question left unanswered (a second apart),
        // the grace, and turns between; a rollback with a silence of its own would take
        // kSilenceMs more.
        {"frozen", true, QStringLiteral("has not answered for 3 seconds"),
         kSilenceMs + 1000 + CommandBound::kGraceAfterSilenceMs + 800},
        {"shut down", false, QStringLiteral("The database server closed the connection"), 2500},
    };
    const DatabaseTarget target = DatabaseTarget::fromConnectionString(ctx.connString);
    for (const Struck& c : cases) {
        SCOPED_TRACE(c.what);
        QElapsedTimer clock;
        qint64 struckAt = -1;
        host.duringYield = [&](int) {
            if (struckAt >= 0 || clock.elapsed() < 300)
                return;
            if (c.frozen)
                server->freezeAll();
            else
                server->shutDown();
            struckAt = clock.elapsed();
        };
        std::optional<AppError> raised;
        clock.start();
        try {
            Core(ctx).inTransaction([&](Transaction& tx) {
                tx.exec({"INSERT INTO tblUserDef (ID, [Code], Digit, [Description]) VALUES (1, 'A', 1, 'mine')"});
                whileStepping(
                    host, 0,
                    [&](WorkSteps&) {
                        const NativeHandle side(Connections::open(target, nullptr, kSide), tx.dialect());
                        nativeExec(side, {{"SELECT count(*) FROM generate_series(1, 2000000000)"}});
                    },
                    [] { return false; });
            });
        } catch (const AppError& e) {
            raised = e;
        }
        const qint64 ended = clock.elapsed();
        host.duringYield = {};
        server->thaw();
        if (!c.frozen) {
            while (!server->shutDownDone())
                ASSERT_LT(clock.elapsed(), 60000) << "the server did not shut down";
            ASSERT_TRUE(server->startAgain()) << server->failure().toStdString();
        }
        Connections::release(ctx.connString);
        ASSERT_GE(struckAt, 0) << "the run ended before the server was struck";
        ASSERT_TRUE(raised) << "the run ended without a message";
        EXPECT_TRUE(raised->description().contains(c.says)) << raised->description().toStdString();
        EXPECT_LT(ended - struckAt, c.boundMs) << "the run went on " << ended - struckAt << " ms";
        EXPECT_EQ(count(QStringLiteral("tblUserDef"), QStringLiteral("[Description] = 'mine'")), 0);
    }
}

}  // namespace

VAD_SERVER_KIND(SilentRollbackTest);
