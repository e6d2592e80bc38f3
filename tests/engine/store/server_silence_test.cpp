// A round trip with the server that a work beside the windows makes (a native read, a
// copy in, a long statement), with the whole server or only the connection's own server
// process stopped at a random moment of it: a Cancel ends the work within a second; left
// alone, the silence bound ends it with its message; once the server goes on, a new
// connection serves the next statement.

#include "engine/store/native_sql.h"
#include "engine/store/stepped_work.h"
#include "platform/core/app_error.h"
#include "platform/db/connections.h"
#include "tests/support/deadline.h"
#include "tests/support/recording_host.h"
#include "tests/support/thread_clock.h"
#include "tests/support/throwaway_pg_server.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlQuery>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

namespace {

enum class Trip { Read, CopyIn, Statement };
enum class Frozen { WholeServer, OwnProcess };
enum class End { Cancel, Bound };

struct SilenceCase {
    const char* name;
    Trip trip;
    Frozen frozen;
    End end;
};

constexpr int kBoundMs = 2000;

class ServerSilence : public ::testing::TestWithParam<SilenceCase> {
protected:
    static void SetUpTestSuite() { server_ = new ThrowawayPgServer; }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(server_->started()) << server_->failure().toStdString();
        setServerSilenceMs(kBoundMs);
    }
    void TearDown() override {
        server_->thaw();
        continueProcess();
        setServerSilenceMs(30000);
        Connections::close(kName);
    }

    QSqlDatabase open() {
        Connections::close(kName);
        return Connections::open(server_->maintenance(), nullptr, kName);
    }
    void stopProcess(qint64 pid) {
        if (::kill(pid_t(pid), SIGSTOP) == 0)
            stopped_ = pid;
    }
    void continueProcess() {
        if (stopped_ > 0)
            ::kill(pid_t(stopped_), SIGCONT);
        stopped_ = 0;
    }

    static inline ThrowawayPgServer* server_ = nullptr;
    const QString kName = QStringLiteral("vad-test-silence");
    qint64 stopped_ = 0;
};

TEST_P(ServerSilence, ACancelEndsTheTripWithinASecondAndTheBoundEndsItWithItsMessage) {
    const SilenceCase c = GetParam();
    const Deadline deadline(60, std::string("a trip to a stopped server (") + c.name + ")", [] {
        if (server_)
            server_->thaw();
    });
    const unsigned seed = std::random_device()();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    const int moment = std::uniform_int_distribution<int>(50, 400)(random);

    QSqlDatabase db = open();
    QSqlQuery pid(db);
    ASSERT_TRUE(pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next());
    const qint64 backend = pid.value(0).toLongLong();
    if (c.trip == Trip::CopyIn)
        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("CREATE TEMP TABLE t (a integer, b text)")));
    const SqlDialect& dialect = SqlDialect::forKind(SqlDialect::Kind::PostgreSQL);
    const NativeHandle handle(db, dialect);

    // The worker's own run-queue wait after the Cancel, which the Cancel's end waits on.
    std::atomic<qint64> workerTid{0}, workerReadyAtCancel{-1}, workerReadyAtEnd{-1};
    // The work: long enough on any machine that the stop comes in the middle of it.
    const SteppedWork work = [&](WorkSteps&) {
        workerTid = qint64(gettid());
        const auto atEnd = qScopeGuard([&] { workerReadyAtEnd = ThreadClock::readyNsOfThisThread(); });
        switch (c.trip) {
        case Trip::Read:
            nativeRead(handle, {"SELECT g, repeat('x', 200) FROM generate_series(1, 200000000) g"},
                       [](const NativeRow&) {});
            break;
        case Trip::CopyIn:
            nativeInsert(handle, QStringLiteral("t"), {QStringLiteral("a"), QStringLiteral("b")}, 200000000,
                         [](int i, NativeValues& values) {
                             values.integer(i);
                             values.text(std::string_view("a text of a row, long enough to fill the pipe"));
                         });
            break;
        case Trip::Statement: nativeExec(handle, {{"SELECT count(*) FROM generate_series(1, 2000000000)"}}); break;
        }
    };

    QElapsedTimer clock;
    qint64 stoppedAt = -1, cancelledAt = -1;
    // From the Cancel on, on this thread's own clock: the bound holds whatever else the
    // machine runs.
    ThreadClock sinceCancel;
    RecordingHost host;
    host.duringYield = [&](int) {
        if (stoppedAt < 0 && clock.elapsed() >= moment) {
            stoppedAt = clock.elapsed();
            if (c.frozen == Frozen::WholeServer)
                server_->freeze({backend});
            else
                stopProcess(backend);
        }
        if (c.end == End::Cancel && cancelledAt < 0 && stoppedAt >= 0 && clock.elapsed() - stoppedAt >= 500) {
            cancelledAt = clock.elapsed();
            workerReadyAtCancel = ThreadClock::readyNsOfThread(workerTid);
            sinceCancel.start();
            host.setCancel(true);
        }
    };
    clock.start();
    std::optional<AppError> raised;
    bool wentOn = true;
    try {
        wentOn = whileStepping(host, 0, work, [&] { return host.cancelRequested(); });
    } catch (const AppError& e) {
        raised = e;
    }
    const qint64 ended = clock.elapsed();
    const qint64 workerQueued = workerReadyAtCancel > 0 && workerReadyAtEnd >= workerReadyAtCancel
                                    ? (workerReadyAtEnd - workerReadyAtCancel) / 1000000
                                    : 0;
    const qint64 afterCancel = sinceCancel.isValid() ? sinceCancel.elapsed() - workerQueued : -1;
    server_->thaw();
    continueProcess();

    ASSERT_GE(stoppedAt, 0) << "the work ended before the server was stopped";
    if (c.end == End::Cancel) {
        ASSERT_GE(cancelledAt, 0);
        EXPECT_FALSE(wentOn);
        EXPECT_FALSE(raised) << raised->description().toStdString();
        EXPECT_LT(afterCancel, 1000) << "the work went on " << afterCancel << " ms after the Cancel";
    } else {
        ASSERT_TRUE(raised) << "the work against a stopped server ended without a message";
        EXPECT_EQ(raised->number(), ErrorNumber::Connection) << raised->description().toStdString();
        EXPECT_TRUE(raised->description().contains(QStringLiteral("has not answered for 2 seconds")))
            << raised->description().toStdString();
        EXPECT_GE(ended - stoppedAt, kBoundMs - 100);
        EXPECT_LT(ended - stoppedAt, kBoundMs + 5000) << "the work went on " << ended - stoppedAt << " ms";
    }
    // A trip that heard nothing for a second was named in a progress window.
    if (c.end == End::Bound)
        EXPECT_TRUE(
            host.progressLog.join(QLatin1Char('\n')).contains(QStringLiteral("Waiting for the database server")))
            << host.progressLog.join(QLatin1Char('\n')).toStdString();

    // The server going on, a new connection serves the next statement.
    pid = QSqlQuery();
    db = QSqlDatabase();
    QSqlQuery next(open());
    ASSERT_TRUE(next.exec(QStringLiteral("SELECT 1")) && next.next());
    EXPECT_EQ(next.value(0).toInt(), 1);
}

// The connect of a work's own connection (a side connection's) to a server frozen before
// it: the silence bound ends it with its message, before the connect's own timeout, since
// a connect's later part (its session's first settings) has no timeout of its own.
class ConnectSilence : public ServerSilence {};

TEST_F(ConnectSilence, AConnectToAFrozenServerEndsByTheBoundWithItsMessage) {
    const Deadline deadline(60, "a connect to a frozen server", [] {
        if (server_)
            server_->thaw();
    });
    const QString name = QStringLiteral("vad-test-silence-connect");
    RecordingHost host;
    server_->freezeAll();
    QElapsedTimer clock;
    clock.start();
    std::optional<AppError> raised;
    try {
        whileStepping(
            host, 0,
            [&](WorkSteps&) { Connections::open(server_->maintenance(), nullptr, name, connectingBeside(&host)); },
            [] { return false; });
    } catch (const AppError& e) {
        raised = e;
    }
    const qint64 ended = clock.elapsed();
    server_->thaw();
    ASSERT_TRUE(raised) << "the connect to a frozen server ended without a message";
    EXPECT_EQ(raised->number(), ErrorNumber::Connection) << raised->description().toStdString();
    EXPECT_TRUE(raised->description().contains(QStringLiteral("has not answered for 2 seconds")))
        << raised->description().toStdString();
    EXPECT_GE(ended, kBoundMs - 100);
    EXPECT_LT(ended, kBoundMs + 5000) << "the connect went on " << ended << " ms";
}

INSTANTIATE_TEST_SUITE_P(
    Trips, ServerSilence,
    ::testing::Values(SilenceCase{"ReadWholeServerCancel", Trip::Read, Frozen::WholeServer, End::Cancel},
                      SilenceCase{"ReadOwnProcessBound", Trip::Read, Frozen::OwnProcess, End::Bound},
                      SilenceCase{"CopyInWholeServerBound", Trip::CopyIn, Frozen::WholeServer, End::Bound},
                      SilenceCase{"CopyInOwnProcessCancel", Trip::CopyIn, Frozen::OwnProcess, End::Cancel},
                      SilenceCase{"StatementOwnProcessBound", Trip::Statement, Frozen::OwnProcess, End::Bound},
                      SilenceCase{"StatementWholeServerCancel", Trip::Statement, Frozen::WholeServer, End::Cancel}),
    [](const ::testing::TestParamInfo<SilenceCase>& info) { return std::string(info.param.name); });

}  // namespace
