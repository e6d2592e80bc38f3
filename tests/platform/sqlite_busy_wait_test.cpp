// A file connection's wait for another connection's lock: its stop ends the wait at once,
// a stop between statements is not kept for the next one, the waits of one command share
// one bound and every command has its own, and a connection that must not wait fails at
// once.

#include "platform/core/transaction_gate.h"
#include "platform/db/save_bound.h"
#include "platform/db/sqlite_busy_wait.h"
#include "tests/support/deadline.h"

#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

qint64 msSince(Clock::time_point t) { return std::chrono::duration_cast<milliseconds>(Clock::now() - t).count(); }

class SqliteBusyWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QByteArray path = dir.filePath(QStringLiteral("busy.db")).toUtf8();
        ASSERT_EQ(sqlite3_open(path.constData(), &mine), SQLITE_OK);
        ASSERT_EQ(sqlite3_open(path.constData(), &theirs), SQLITE_OK);
        ASSERT_EQ(sqlite3_open(path.constData(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(mine, "CREATE TABLE t (v INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void TearDown() override {
        setLockWaitMs(kLockWaitSeconds * 1000);
        sqlite3_close(mine);
        sqlite3_close(theirs);
        sqlite3_close(other);
    }
    // Another connection's write lock, held until let go.
    void holdTheirLock() { ASSERT_EQ(sqlite3_exec(theirs, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK); }
    void letGo() { sqlite3_exec(theirs, "ROLLBACK", nullptr, nullptr, nullptr); }
    // A write on db, on this thread: its result code.
    static int write(sqlite3* db) { return sqlite3_exec(db, "INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr); }
    // My write, begun on a thread of its own: its result code when it ends.
    std::future<int> myWrite() {
        return std::async(std::launch::async, [db = mine] {
            const int rc = sqlite3_exec(db, "INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr);
            return rc;
        });
    }
    // Until my statement waits for their lock (or has ended, which the caller then tells).
    template <class T>
    void untilMineWaits(std::future<T>& write) {
        while (!SqliteBusyWait::waitingNow(mine) && write.wait_for(milliseconds(1)) == std::future_status::timeout) {
        }
    }

    QTemporaryDir dir;
    sqlite3* mine = nullptr;
    sqlite3* theirs = nullptr;
    // A second connection of this program's, waiting beside mine.
    sqlite3* other = nullptr;
};

TEST_F(SqliteBusyWaitTest, TheProgramsBoundIsItsLockWait) {
    EXPECT_EQ(SqliteBusyWait::bound(), milliseconds(kLockWaitSeconds * 1000));
    setLockWaitMs(300);
    EXPECT_EQ(SqliteBusyWait::bound(), milliseconds(300));
    setLockWaitMs(kLockWaitSeconds * 1000);
    EXPECT_EQ(SqliteBusyWait::bound(), milliseconds(kLockWaitSeconds * 1000));
}

TEST_F(SqliteBusyWaitTest, AStopEndsTheWaitAtOnceAndTheNextStatementWaitsItsWholeBound) {
    const Deadline deadline(60, "a write waiting on another connection's lock");
    SqliteBusyWait::install(mine);
    holdTheirLock();
    std::future<int> write = myWrite();
    untilMineWaits(write);
    ASSERT_EQ(write.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the write did not wait";
    const Clock::time_point stopped = Clock::now();
    SqliteBusyWait::stop(mine);
    const int rc = write.get();
    EXPECT_LT(msSince(stopped), 1000) << "the wait went on after its stop";
    EXPECT_TRUE((rc & 0xff) == SQLITE_BUSY || rc == SQLITE_INTERRUPT) << rc;
    EXPECT_FALSE(SqliteBusyWait::waitingNow(mine));

    // The stop was for that statement: with a bound of 0.5 s, the next one waits it out.
    setLockWaitMs(500);
    const Clock::time_point began = Clock::now();
    EXPECT_EQ(myWrite().get() & 0xff, SQLITE_BUSY);
    EXPECT_GE(msSince(began), 450);
    letGo();
    EXPECT_EQ(myWrite().get(), SQLITE_OK);
}

TEST_F(SqliteBusyWaitTest, AStopBetweenStatementsIsNotKeptForTheNext) {
    const Deadline deadline(60, "a write waiting on another connection's lock");
    setLockWaitMs(500);
    SqliteBusyWait::install(mine);
    SqliteBusyWait::stop(mine);
    holdTheirLock();
    const Clock::time_point began = Clock::now();
    EXPECT_EQ(myWrite().get() & 0xff, SQLITE_BUSY);
    EXPECT_GE(msSince(began), 450) << "a stop asked before the statement ended its wait";
    letGo();
}

// Two statements of one command, on two connections: the second has only what the first
// left of the bound, also on a thread that works for the command (a run's work, a
// statement beside the windows); outside a command each has the bound to itself.
TEST_F(SqliteBusyWaitTest, TheWaitsOfOneCommandShareOneBound) {
    const Deadline deadline(60, "writes waiting on another connection's lock");
    constexpr int kBoundMs = 600;
    setLockWaitMs(kBoundMs);
    SqliteBusyWait::install(mine);
    SqliteBusyWait::install(other);
    holdTheirLock();
    {
        const CommandBound command;
        const Clock::time_point began = Clock::now();
        EXPECT_EQ(write(mine) & 0xff, SQLITE_BUSY);
        EXPECT_GE(msSince(began), kBoundMs - 50);
        const Clock::time_point second = Clock::now();
        EXPECT_EQ(write(other) & 0xff, SQLITE_BUSY);
        EXPECT_LT(msSince(second), kBoundMs / 2) << "the second wait began the bound again";
        const Clock::time_point beside = Clock::now();
        std::async(std::launch::async, [&, command = CommandBound::current()] {
            const CommandBound::WorkingFor forIt(command);
            EXPECT_EQ(write(other) & 0xff, SQLITE_BUSY);
        }).get();
        EXPECT_LT(msSince(beside), kBoundMs / 2)
            << "the wait of a thread working for the command began the bound again";
    }
    const Clock::time_point after = Clock::now();
    EXPECT_EQ(write(other) & 0xff, SQLITE_BUSY);
    EXPECT_GE(msSince(after), kBoundMs - 50) << "a new command did not have the bound to itself";
    letGo();
}

// A bound made inside a command (its transaction, its run's works) joins it: once the
// command's bound is spent, a wait there gives up at once. One made in a turn of the event
// loop under the command is the user's next command, started while the first waits: it
// has a whole bound of its own and leaves the first what it had.
TEST_F(SqliteBusyWaitTest, ANestedBoundJoinsItsCommandAndACommandStartedInATurnHasItsOwn) {
    const Deadline deadline(60, "writes waiting on another connection's lock");
    constexpr int kBoundMs = 600;
    setLockWaitMs(kBoundMs);
    SqliteBusyWait::install(mine);
    holdTheirLock();
    const CommandBound command;
    EXPECT_EQ(write(mine) & 0xff, SQLITE_BUSY);  // spends the whole bound
    {
        const CommandBound nested;
        const Clock::time_point began = Clock::now();
        EXPECT_EQ(write(mine) & 0xff, SQLITE_BUSY);
        EXPECT_LT(msSince(began), kBoundMs / 2) << "a nested bound began the command's afresh";
    }
    {
        const TransactionGate::EventLoopTurn turn;
        const CommandBound next;
        const Clock::time_point began = Clock::now();
        EXPECT_EQ(write(mine) & 0xff, SQLITE_BUSY);
        EXPECT_GE(msSince(began), kBoundMs - 50) << "the command started in a turn had no bound of its own";
    }
    const Clock::time_point again = Clock::now();
    EXPECT_EQ(write(mine) & 0xff, SQLITE_BUSY);
    EXPECT_LT(msSince(again), kBoundMs / 2) << "the command under the turn got its bound back";
    letGo();
}

// Two commands at once on two threads (a save of the user's and one of another window's
// work): each waits its own whole bound, however the other spends its.
TEST_F(SqliteBusyWaitTest, TwoCommandsAtOnceEachWaitItsOwnBound) {
    const Deadline deadline(60, "writes waiting on another connection's lock");
    constexpr int kBoundMs = 800;
    setLockWaitMs(kBoundMs);
    SqliteBusyWait::install(mine);
    SqliteBusyWait::install(other);
    holdTheirLock();
    const auto command = [&](sqlite3* db) {
        return std::async(std::launch::async, [&, db] {
            const CommandBound bound;
            const Clock::time_point began = Clock::now();
            EXPECT_EQ(write(db) & 0xff, SQLITE_BUSY);
            return msSince(began);
        });
    };
    std::future<qint64> first = command(mine);
    untilMineWaits(first);
    std::future<qint64> second = command(other);
    EXPECT_GE(first.get(), kBoundMs - 50);
    EXPECT_GE(second.get(), kBoundMs - 50) << "the second command drew on the first one's bound";
    letGo();
}

// A wait that gives up tells whose hold it gave up on: their read, which a write of mine
// already under way waits for to let go, is told apart from their write or whole hold.
TEST_F(SqliteBusyWaitTest, AWaitThatGivesUpTellsWhoseHoldItWas) {
    const Deadline deadline(60, "writes waiting on another connection's hold");
    setLockWaitMs(300);
    SqliteBusyWait::install(mine);
    struct Held {
        const char* what;
        const char* theirs;
        const char* mine;
        SqliteBusyWait::HeldBy by;
    };
    const Held cases[] = {
        {"their read, my commit", "BEGIN; SELECT count(*) FROM t;",
         "BEGIN IMMEDIATE; INSERT INTO t VALUES (1); COMMIT;", SqliteBusyWait::HeldBy::Readers},
        {"their write, my begin", "BEGIN IMMEDIATE; INSERT INTO t VALUES (2);", "BEGIN IMMEDIATE;",
         SqliteBusyWait::HeldBy::Writer},
        {"their whole file, my read", "BEGIN EXCLUSIVE;", "SELECT count(*) FROM t;", SqliteBusyWait::HeldBy::Writer},
    };
    for (const Held& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(sqlite3_exec(theirs, c.theirs, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(theirs);
        const int rc = sqlite3_exec(mine, c.mine, nullptr, nullptr, nullptr) & 0xff;
        EXPECT_TRUE(rc == SQLITE_BUSY || rc == SQLITE_INTERRUPT) << rc;
        ASSERT_TRUE(SqliteBusyWait::gaveUp(mine).has_value());
        EXPECT_EQ(*SqliteBusyWait::gaveUp(mine), c.by);
        sqlite3_exec(mine, "ROLLBACK", nullptr, nullptr, nullptr);
        letGo();
    }
}

TEST_F(SqliteBusyWaitTest, AConnectionThatNeverWaitsFailsAtOnce) {
    const Deadline deadline(60, "a write waiting on another connection's lock");
    SqliteBusyWait::install(mine, SqliteBusyWait::Waits::Never);
    holdTheirLock();
    const Clock::time_point began = Clock::now();
    EXPECT_EQ(myWrite().get() & 0xff, SQLITE_BUSY);
    EXPECT_LT(msSince(began), 1000);
    letGo();
}

}  // namespace
