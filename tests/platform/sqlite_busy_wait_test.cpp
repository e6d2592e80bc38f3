// A file connection's wait for another connection's lock: its stop ends the wait at once,
// a stop between statements is not kept for the next one, and a wait bounded for a while
// gives the connection its own wait back.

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

qint64 msSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

class SqliteBusyWaitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QByteArray path = dir.filePath(QStringLiteral("busy.db")).toUtf8();
        ASSERT_EQ(sqlite3_open(path.constData(), &mine), SQLITE_OK);
        ASSERT_EQ(sqlite3_open(path.constData(), &theirs), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(mine, "CREATE TABLE t (v INTEGER)", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void TearDown() override {
        sqlite3_close(mine);
        sqlite3_close(theirs);
    }
    // Another connection's write lock, held until let go.
    void holdTheirLock() { ASSERT_EQ(sqlite3_exec(theirs, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK); }
    void letGo() { sqlite3_exec(theirs, "ROLLBACK", nullptr, nullptr, nullptr); }
    // My write, begun on a thread of its own: its result code when it ends.
    std::future<int> myWrite() {
        return std::async(std::launch::async, [db = mine] {
            const int rc = sqlite3_exec(db, "INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr);
            return rc;
        });
    }

    QTemporaryDir dir;
    sqlite3* mine = nullptr;
    sqlite3* theirs = nullptr;
};

TEST_F(SqliteBusyWaitTest, AStopEndsTheWaitAtOnceAndTheNextStatementWaitsItsWholeBound) {
    const Deadline deadline(60, "a write waiting on another connection's lock");
    SqliteBusyWait::install(mine, 20000);
    holdTheirLock();
    std::future<int> write = myWrite();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(write.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the write did not wait";
    const Clock::time_point stopped = Clock::now();
    SqliteBusyWait::stop(mine);
    const int rc = write.get();
    EXPECT_LT(msSince(stopped), 1000) << "the wait went on after its stop";
    EXPECT_TRUE((rc & 0xff) == SQLITE_BUSY || rc == SQLITE_INTERRUPT) << rc;

    // The stop was for that statement: with a bound of 0.5 s, the next one waits it out.
    SqliteBusyWait::install(mine, 500);
    const Clock::time_point began = Clock::now();
    EXPECT_EQ(myWrite().get() & 0xff, SQLITE_BUSY);
    EXPECT_GE(msSince(began), 450);
    letGo();
    EXPECT_EQ(myWrite().get(), SQLITE_OK);
}

TEST_F(SqliteBusyWaitTest, AStopBetweenStatementsIsNotKeptForTheNext) {
    const Deadline deadline(60, "a write waiting on another connection's lock");
    SqliteBusyWait::install(mine, 500);
    SqliteBusyWait::stop(mine);
    holdTheirLock();
    const Clock::time_point began = Clock::now();
    EXPECT_EQ(myWrite().get() & 0xff, SQLITE_BUSY);
    EXPECT_GE(msSince(began), 450) << "a stop asked before the statement ended its wait";
    letGo();
}

TEST_F(SqliteBusyWaitTest, AWaitBoundedForAWhileGivesBackTheStoppableWait) {
    const Deadline deadline(60, "a write waiting on another connection's lock");
    SqliteBusyWait::install(mine, 20000);
    SqliteBusyWait::withBound(mine, 100, [&] {
        holdTheirLock();
        const Clock::time_point began = Clock::now();
        EXPECT_EQ(myWrite().get() & 0xff, SQLITE_BUSY);
        EXPECT_LT(msSince(began), 5000);
    });
    std::future<int> write = myWrite();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(write.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
        << "the connection's own wait was not put back";
    const Clock::time_point stopped = Clock::now();
    SqliteBusyWait::stop(mine);
    write.get();
    EXPECT_LT(msSince(stopped), 1000);
    letGo();
}

}  // namespace
