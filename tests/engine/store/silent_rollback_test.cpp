// A run's work reads on a connection of its own while the whole server freezes: the
// silence bound ends the work, and the rollback of the run's transaction that follows,
// on a server known silent, has a short grace, not a silence of its own, so that the
// command ends within one bound and is told by the silence.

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

TEST_P(SilentRollbackTest, TheRollbackAfterTheServersSilenceHasAGraceNotABoundOfItsOwn) {
    const Deadline deadline(60, "a run on a frozen server", [this] {
        if (server)
            server->thaw();
    });
    const DatabaseTarget target = DatabaseTarget::fromConnectionString(ctx.connString);
    QElapsedTimer clock;
    qint64 frozenAt = -1;
    host.duringYield = [&](int) {
        if (frozenAt < 0 && clock.elapsed() >= 300) {
            server->freezeAll();
            frozenAt = clock.elapsed();
        }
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
    ASSERT_GE(frozenAt, 0) << "the run ended before the server froze";
    ASSERT_TRUE(raised) << "the run on a frozen server ended without a message";
    EXPECT_EQ(raised->number(), ErrorNumber::Connection) << raised->description().toStdString();
    EXPECT_TRUE(raised->description().contains(QStringLiteral("has not answered for 3 seconds")))
        << raised->description().toStdString();
    // The silence from the probe's first question left unanswered (a second apart), the
    // grace, and turns between; a rollback
    // with a silence of its own would take kSilenceMs more.
    EXPECT_LT(ended - frozenAt, kSilenceMs + 1000 + CommandBound::kGraceAfterSilenceMs + 800)
        << "the run went on " << ended - frozenAt << " ms after the freeze";
    EXPECT_EQ(count(QStringLiteral("tblUserDef"), QStringLiteral("[Description] = 'mine'")), 0);
}

}  // namespace

VAD_SERVER_KIND(SilentRollbackTest);
