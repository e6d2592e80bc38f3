// A run's work reads on a connection of its own while the whole server freezes: the
// silence bound ends the work, and the rollback of the run's transaction that follows,
// on a server known silent, has a short grace, not a silence of its own, so that the
// command ends within one bound and is told by the silence, also where the server shuts
// down during that rollback; while the server shuts down during the work, the run ends at
// once, told as the server gone.

#include "engine/store/native_sql.h"
#include "engine/store/stepped_work.h"
#include "platform/db/connections.h"
#include "platform/db/save_bound.h"
#include "tests/support/db_fixture.h"
#include "tests/support/throwaway_pg_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <atomic>
#include <csignal>

namespace {

constexpr int kSilenceMs = 3000;
// What a rollback may hear nothing once the command's server was silent: a second, not a
// silence of its own.
constexpr int kGraceMs = 1000;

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
    }
    ThrowawayPgServer* server = nullptr;
    const QString kSide = QStringLiteral("vad-test-side");

    // A run that keeps a row, then reads on a connection of its own beside the windows
    // until the read is ended; what it raised. begun: on its transaction after the row;
    // sideOpen: the side connection once open; failed: on the work's failure, before the
    // rollback.
    std::optional<AppError> readingRun(const std::function<void(Transaction&)>& begun = {},
                                       const std::function<void(const NativeHandle&)>& sideOpen = {},
                                       const std::function<void()>& failed = {}) {
        const DatabaseTarget target = DatabaseTarget::fromConnectionString(ctx.connString);
        try {
            Core(ctx).inTransaction([&](Transaction& tx) {
                tx.exec({"INSERT INTO tblUserDef (ID, [Code], Digit, [Description]) VALUES (1, 'A', 1, 'mine')"});
                if (begun)
                    begun(tx);
                try {
                    whileStepping(
                        host, 0,
                        [&](WorkSteps&) {
                            const NativeHandle side(Connections::open(target, nullptr, kSide), tx.dialect());
                            if (sideOpen)
                                sideOpen(side);
                            nativeExec(side, {{"SELECT count(*) FROM generate_series(1, 2000000000)"}});
                        },
                        [] { return false; });
                } catch (const AppError&) {
                    if (failed)
                        failed();
                    throw;
                }
            });
        } catch (const AppError& e) {
            return e;
        }
        return std::nullopt;
    }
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
        {"frozen", true, QStringLiteral("has not answered for 3 seconds"), kSilenceMs + 1000 + kGraceMs + 800},
        {"shut down", false, QStringLiteral("The database server closed the connection"), 2500},
    };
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
        clock.start();
        const std::optional<AppError> raised = readingRun();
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

// Whether process pid has a termination signal waiting (it is stopped, and its server's
// shutdown has told it to end).
bool terminationPending(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return true;  // ended already
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("ShdPnd:") || line.startsWith("SigPnd:"))
            if (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << (SIGTERM - 1)))
                return true;
    return false;
}

// The server shut down during the rollback that follows its silence: the rollback fails
// as the server gone, and the command still ends within the silence and the grace, told
// by the silence that ended its work, nothing kept.
TEST_P(SilentRollbackTest, AServerShutDownDuringTheRollbackEndsTheRunByTheSilence) {
    const Deadline deadline(120, "a rollback on a server shut down", [this] {
        if (server)
            server->thaw();
    });
    QElapsedTimer clock;
    qint64 frozenAt = -1;
    qint64 rollingBackAt = -1;
    qint64 struckAt = -1;
    qint64 working = 0;
    std::atomic<qint64> side{0};
    host.duringYield = [&](int) {
        if (frozenAt < 0 && working > 0 && side.load() > 0 && clock.elapsed() >= 300) {
            // The work's session and the transaction's: the work is cut by the silence and
            // the rollback waits on a stopped session.
            server->freeze({side.load(), working});
            frozenAt = clock.elapsed();
        } else if (rollingBackAt >= 0 && struckAt < 0) {
            ::kill(pid_t(server->mainProcess()), SIGCONT);
            server->shutDown();
            QElapsedTimer told;
            told.start();
            while (!terminationPending(working) && told.elapsed() < 5000)
                QThread::msleep(5);
            // The transaction's session ends on its shutdown's word before it reads the
            // rollback.
            server->thaw();
            struckAt = clock.elapsed();
        }
    };
    clock.start();
    const std::optional<AppError> raised = readingRun(
        [&](Transaction& tx) {
            QSqlQuery pid = tx.exec({"SELECT pg_backend_pid()"});
            if (pid.next())
                working = pid.value(0).toLongLong();
        },
        [&](const NativeHandle& handle) {
            nativeRead(handle, {"SELECT pg_backend_pid()"}, [&](const NativeRow& row) { side = row.toInt(0); });
        },
        [&] { rollingBackAt = clock.elapsed(); });
    const qint64 ended = clock.elapsed();
    host.duringYield = {};
    server->thaw();
    if (struckAt >= 0) {
        while (!server->shutDownDone())
            ASSERT_LT(clock.elapsed(), 60000) << "the server did not shut down";
        ASSERT_TRUE(server->startAgain()) << server->failure().toStdString();
    }
    Connections::release(ctx.connString);
    ASSERT_GE(frozenAt, 0) << "the run ended before the server froze";
    ASSERT_GE(struckAt, 0) << "the run ended before its rollback";
    ASSERT_TRUE(raised) << "the run ended without a message";
    EXPECT_TRUE(raised->description().contains(QStringLiteral("has not answered for 3 seconds")))
        << raised->description().toStdString();
    EXPECT_LT(ended - frozenAt, kSilenceMs + 1000 + kGraceMs + 800) << "the run went on " << ended - frozenAt << " ms";
    EXPECT_EQ(count(QStringLiteral("tblUserDef"), QStringLiteral("[Description] = 'mine'")), 0);
}

}  // namespace

VAD_SERVER_KIND(SilentRollbackTest);
