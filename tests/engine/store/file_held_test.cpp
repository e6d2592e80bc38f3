// Every command of a file that another program holds (its read, its write, its exclusive
// hold, as a compaction holds it) ends within one bound for all its waits on all its
// threads, told in the program's words by whose hold it was (a save held by their read:
// their read; by their write: another user saving; a read: another program using the
// database), nothing half-written, never the file's own text; a stop in the wait is a stop.

#include "engine/admin/sqlite_file.h"
#include "engine/store/engine_part.h"
#include "engine/store/native_sql.h"
#include "engine/store/outlet_search.h"
#include "engine/store/price_store.h"
#include "engine/store/record_locks.h"
#include "engine/store/stepped_work.h"
#include "platform/db/connections.h"
#include "platform/db/save_bound.h"
#include "platform/db/sqlite_busy_wait.h"
#include "tests/support/another_programs_hold.h"
#include "tests/support/db_fixture.h"
#include "tests/support/deadline.h"
#include "tests/support/lock_calls.h"

#include <QFile>
#include <chrono>
#include <sqlite3.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A short bound for the tests; the program keeps its own ten seconds.
constexpr int kFileBoundMs = 700;

const QString kSaving = QStringLiteral("Another user is saving these records.");
const QString kInUse =
    QStringLiteral("Another program or user is using the database and holds what this command reads.");
const QString kTheirRead =
    QStringLiteral("Another program or user is using the database and reads what this command saves.");

// What a save held off by each hold is told.
QString saveHeldBy(int how) { return how == 0 ? kTheirRead : kSaving; }

// The engine's transaction, for a work on its own handle beside the windows.
struct Core : EngineCore {
    using EngineCore::connection;
    using EngineCore::EngineCore;
    using EngineCore::inTransaction;
};

enum class Hold { Read, Write, Exclusive };

const char* holdName(Hold hold) {
    switch (hold) {
    case Hold::Read: return "read";
    case Hold::Write: return "write";
    case Hold::Exclusive: return "exclusive";
    }
    return "";
}

class FileHeldTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        setLockWaitMs(kFileBoundMs);
        exec("INSERT INTO tblUserDef (ID, [Code], Digit, [Description]) VALUES (1, 'A', 1, 'kept')");
    }
    void TearDown() override {
        letGo();
        setLockWaitMs(kLockWaitSeconds * 1000);
        DbTest::TearDown();
    }
    QString file() const { return DatabaseTarget::fromConnectionString(ctx.connString).file; }
    // Another program's connection to the file, holding it as asked.
    void hold(Hold how) {
        theirs_.hold(file(), how == Hold::Read    ? "BEGIN; SELECT count(*) FROM tblEst;"
                             : how == Hold::Write ? "BEGIN IMMEDIATE; INSERT INTO tblUserDef (ID, [Code], Digit, "
                                                    "[Description]) VALUES (9, 'Z', 1, 'theirs');"
                                                  : "BEGIN EXCLUSIVE;");
    }
    void letGo() { theirs_.letGo(); }
    // The error f raised, and how long it took; none when it went through.
    template <class F>
    std::optional<AppError> timed(F&& f, qint64& ms) {
        const Clock::time_point began = Clock::now();
        std::optional<AppError> error;
        try {
            f();
        } catch (const AppError& e) {
            error = e;
        }
        ms = std::chrono::duration_cast<milliseconds>(Clock::now() - began).count();
        return error;
    }
    void expectToldPlainly(const std::optional<AppError>& error, const QString& words, qint64 ms) {
        ASSERT_TRUE(error.has_value()) << "the command went through the held file";
        EXPECT_EQ(error->number(), ErrorNumber::RecordsBusy) << error->description().toStdString();
        EXPECT_TRUE(error->description().startsWith(words)) << error->description().toStdString();
        EXPECT_FALSE(error->description().contains("locked")) << error->description().toStdString();
        EXPECT_FALSE(error->description().contains("Invalid VAD database format"));
        // One bound for the whole command, however many statements waited.
        EXPECT_LT(ms, kFileBoundMs + kFileBoundMs / 2 + 400) << "the waits did not share one bound";
    }
    QString kept() { return rowTexts("SELECT ID, [Code], [Description] FROM tblUserDef ORDER BY ID").join(";"); }
    AnotherProgramsHold theirs_;
};

// A save waits at its begin (their write or hold) or its commit (their read): told by
// whose hold it was within the bound, nothing of it stored; on the driver's way to the
// file (a save's statements) and on the C library's (a run's rows on its own handle).
TEST_P(FileHeldTest, ASaveIsToldByWhoseHoldItWasWithinOneBoundAndStoresNothing) {
    const Deadline deadline(60, "a save on a held file");
    const std::function<void()> saves[] = {
        [&] {
            if (!engine().SaveTableData({{"Code", "Digit", "Description"}, {"B", 1, "mine"}}, "tblUserDef"))
                ADD_FAILURE() << "the save said no without a reason";
        },
        [&] {
            Core(ctx).inTransaction([&](Transaction& tx) {
                const NativeHandle handle(tx.database(), tx.dialect());
                nativeExec(handle, {{"INSERT INTO tblUserDef (ID, [Code], Digit, [Description]) VALUES (2, 'B', 1, "
                                     "'mine')"},
                                    {"COMMIT"},
                                    {tx.dialect().beginWrite()}});
            });
        },
    };
    for (const Hold how : {Hold::Read, Hold::Write, Hold::Exclusive})
        for (int way = 0; way < 2; ++way) {
            SCOPED_TRACE(std::string(holdName(how)) + (way == 0 ? ", the driver's way" : ", the C library's way"));
            hold(how);
            qint64 ms = 0;
            const std::optional<AppError> error = timed(saves[way], ms);
            expectToldPlainly(error, saveHeldBy(int(how)), ms);
            letGo();
            EXPECT_EQ(kept(), "1|A|kept");
        }
}

// A run's work writes on a thread of its own, its page cache spilling into a file another
// program reads: the work's wait and the commit's share the command's one bound, and once
// it is spent the work asks no more (it would ask at every page to its end), so the run
// ends within the bound, however much it had still to write.
TEST_P(FileHeldTest, AWorksWaitAndTheCommitShareOneBoundAndNothingAsksAgainAfterIt) {
    const Deadline deadline(60, "a run's work on a held file");
    hold(Hold::Read);
    qint64 ms = 0;
    const std::optional<AppError> error = timed(
        [&] {
            Core(ctx).inTransaction([&](Transaction& tx) {
                // A small cache spills at once, as a national run's does.
                tx.exec({"PRAGMA cache_size = 1"});
                const NativeHandle handle(tx.database(), tx.dialect());
                whileStepping(
                    host, 0,
                    [&](WorkSteps&) {
                        nativeExec(handle,
                                   {{"INSERT INTO tblUserDef (ID, [Code], Digit, [Description]) WITH RECURSIVE "
                                     "n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 400000) SELECT i, "
                                     "'C' || i, 1, printf('%.80c', 'x') FROM n"}});
                    },
                    [] { return false; });
            });
        },
        ms);
    expectToldPlainly(error, kTheirRead, ms);
    letGo();
    EXPECT_EQ(kept(), "1|A|kept");
}

// A save of many prices, a statement each, meets another program's read: its page cache
// spills at once, and the spill waits for the read to let go, asleep between its asks.
// Once the bound is spent the save asks for the lock no more (a spill that gives up ends
// well, its pages kept in memory, and every price after it would ask again to the save's
// end) and ends within the bound, told as their read, nothing stored.
TEST_P(FileHeldTest, ALargeSaveHeldOffByAReadWaitsAsleepAndAsksNoMoreOnceItsBoundIsSpent) {
    const Deadline deadline(60, "a large save on a held file");
    LockCalls calls;
    Connections::release();
    // A small cache spills at the first prices, as a national save's does.
    exec("PRAGMA cache_size = 1");
    constexpr int kPrices = 20000;
    QList<PriceObservation> prices;
    for (int i = 1; i <= kPrices; ++i)
        prices.append({QStringLiteral("01111"), i, QDate(2024, 1, 1), 10.0 + i, QStringLiteral("Actual")});
    hold(Hold::Read);
    calls.reset();
    qint64 ms = 0;
    const std::optional<AppError> error = timed([&] { engine().SavePrices(prices); }, ms);
    expectToldPlainly(error, kTheirRead, ms);
    // The busy wait asks every 20 ms or so: some 35 times within the bound, and a few
    // more for the statement after it and the rollback; not once more for every page the
    // rest of the prices fill (some 600).
    EXPECT_GT(calls.refused(), 0) << "the save never met the read";
    EXPECT_LT(calls.refused(), kFileBoundMs / 20 + 40) << "the save asked for the lock on and on";
    letGo();
    EXPECT_EQ(count(QStringLiteral("tblPrice")), 0);
}

// A command started while a run waits on the held file (the outlet list of a key pressed
// while a run's work reads) has a whole bound of its own, and the run keeps its own:
// neither cuts the other's short.
TEST_P(FileHeldTest, ACommandStartedWhileARunWaitsHasABoundOfItsOwn) {
    const Deadline deadline(60, "two commands on a held file");
    constexpr int kBoundMs = 1200;
    setLockWaitMs(kBoundMs);
    exec("INSERT INTO tblEst (EstSN, EstName) VALUES (1, 'One')");
    const Core core(ctx);
    const NativeHandle handle(core.connection(), core.dialect());
    hold(Hold::Exclusive);
    const Clock::time_point began = Clock::now();
    std::optional<qint64> listMs;
    std::optional<AppError> listError;
    host.duringYield = [&](int) {
        if (listMs || Clock::now() - began < milliseconds(kBoundMs / 3))
            return;
        listMs = 0;
        listError = timed([&] { EnginePart<OutletSearch>(ctx).everyOutletBeside(); }, *listMs);
    };
    qint64 runMs = 0;
    const std::optional<AppError> runError = timed(
        [&] {
            whileStepping(host, [&] { nativeRead(handle, {"SELECT ID FROM tblUserDef"}, [](const NativeRow&) {}); });
        },
        runMs);
    host.duringYield = {};
    ASSERT_TRUE(listMs.has_value()) << "the run did not wait";
    for (const std::optional<AppError>& error : {runError, listError}) {
        ASSERT_TRUE(error.has_value()) << "a read went through the held file";
        EXPECT_TRUE(error->description().startsWith(kInUse)) << error->description().toStdString();
    }
    EXPECT_GE(*listMs, kBoundMs - 100) << "the list drew on the run's bound";
    EXPECT_GE(runMs, kBoundMs - 100) << "the run drew on the list's bound";
    letGo();
}

// Their write holds the save's begin for half the bound, their read then holds its commit:
// the second wait has only what the first left, not the bound again; so too for a
// transaction that is no engine operation of its own (a run's).
TEST_P(FileHeldTest, ASaveThatWaitsTwiceWaitsOneBoundInAll) {
    const Deadline deadline(60, "a save on a held file");
    constexpr int kLongBoundMs = 1500;
    setLockWaitMs(kLongBoundMs);
    const std::function<void()> saves[] = {
        [&] {
            engine().SaveTableData({{"Code", "Digit", "Description"}, {"B", 1, "mine"}}, "tblUserDef");
        },
        [&] {
            Core(ctx).inTransaction([&](Transaction& tx) {
                tx.exec({"INSERT INTO tblUserDef (ID, [Code], Digit, [Description]) VALUES (2, 'B', 1, 'mine')"});
            });
        },
    };
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "an engine operation" : "a transaction of a run");
        hold(Hold::Write);
        sqlite3* reader = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file()).constData(), &reader), SQLITE_OK);
        const Clock::time_point began = Clock::now();
        bool switched = false;
        host.duringYield = [&](int) {
            if (switched || Clock::now() - began < milliseconds(kLongBoundMs / 2))
                return;
            switched = true;
            // Their read begins before their write ends, so the save's commit meets it.
            EXPECT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM tblEst;", nullptr, nullptr, nullptr),
                      SQLITE_OK);
            letGo();
        };
        qint64 ms = 0;
        const std::optional<AppError> error = timed(saves[way], ms);
        host.duringYield = {};
        sqlite3_exec(reader, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(reader);
        EXPECT_TRUE(switched) << "the save did not wait at its begin";
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->description().startsWith(kTheirRead)) << error->description().toStdString();
        EXPECT_LT(ms, kLongBoundMs + kLongBoundMs / 3) << "the commit's wait began the bound again";
        EXPECT_EQ(kept(), "1|A|kept");
    }
}

// The first read of a new connection reads twice (its schema's check, then the version):
// a file held whole is told as another program using it, within one bound.
TEST_P(FileHeldTest, TheFirstReadIsToldAsAnotherProgramUsingTheDatabaseWithinOneBound) {
    const Deadline deadline(60, "a first read on a held file");
    for (const Hold how : {Hold::Read, Hold::Write, Hold::Exclusive}) {
        SCOPED_TRACE(holdName(how));
        Connections::release();
        hold(how);
        qint64 ms = 0;
        int version = -1;
        const std::optional<AppError> error = timed([&] { engine().GetDBVersion(file(), version); }, ms);
        if (how == Hold::Exclusive) {
            expectToldPlainly(error, kInUse, ms);
        } else {
            EXPECT_FALSE(error.has_value()) << error->description().toStdString();
            EXPECT_EQ(version, 2);
        }
        letGo();
    }
}

// A read on a side connection (every outlet, as the search panel lists them) waits the
// one stoppable wait too: not the driver's own five seconds.
TEST_P(FileHeldTest, ASideConnectionsReadIsToldAsAnotherProgramUsingTheDatabaseWithinOneBound) {
    const Deadline deadline(60, "a side read on a held file");
    exec("INSERT INTO tblEst (EstSN, EstName) VALUES (1, 'One')");
    // The rows as read with the file free, the working connection open.
    const std::optional<QueryResult> free = EnginePart<OutletSearch>(ctx).everyOutletBeside();
    ASSERT_TRUE(free.has_value());
    for (const Hold how : {Hold::Read, Hold::Write, Hold::Exclusive}) {
        SCOPED_TRACE(holdName(how));
        hold(how);
        qint64 ms = 0;
        std::optional<QueryResult> rows;
        const std::optional<AppError> error =
            timed([&] { rows = EnginePart<OutletSearch>(ctx).everyOutletBeside(); }, ms);
        if (how == Hold::Exclusive) {
            expectToldPlainly(error, kInUse, ms);
        } else {
            EXPECT_FALSE(error.has_value()) << error->description().toStdString();
            ASSERT_TRUE(rows.has_value());
            EXPECT_EQ(rows->rowCount(), free->rowCount());
        }
        letGo();
    }
}

// A read of the C library's (a run's rows) on a file held whole is told as another
// program using the database within one bound, as the driver's is; while only read or
// written, the file reads on.
TEST_P(FileHeldTest, TheCLibrarysReadIsToldAsAnotherProgramUsingTheDatabaseWithinOneBound) {
    const Deadline deadline(60, "a native read on a held file");
    const Core core(ctx);
    for (const Hold how : {Hold::Read, Hold::Write, Hold::Exclusive}) {
        SCOPED_TRACE(holdName(how));
        hold(how);
        qint64 ms = 0;
        int rows = 0;
        const std::optional<AppError> error = timed(
            [&] {
                nativeRead(NativeHandle(core.connection(), core.dialect()), {"SELECT ID FROM tblUserDef"},
                           [&](const NativeRow&) { ++rows; });
            },
            ms);
        if (how == Hold::Exclusive) {
            expectToldPlainly(error, kInUse, ms);
        } else {
            EXPECT_FALSE(error.has_value()) << error->description().toStdString();
            EXPECT_EQ(rows, 1);
        }
        letGo();
    }
}

// The compaction's copy reads a file another program may hold: it waits as every file
// connection does and tells the hold in the program's words, never "database is locked".
TEST_P(FileHeldTest, TheCompactionsCopyWaitsForAHeldFileAndTellsIt) {
    const Deadline deadline(60, "a compaction's copy from a held file");
    Connections::release();
    const QString other = dir.filePath(QStringLiteral("compacted.db3"));
    ASSERT_TRUE(QFile::copy(file(), other));
    const ExclusiveHold held(file());
    theirs_.hold(other, "BEGIN EXCLUSIVE;");
    qint64 ms = 0;
    const std::optional<AppError> error = timed([&] { held.takeContentOf(other); }, ms);
    ASSERT_TRUE(error.has_value()) << "the copy read through the held file";
    EXPECT_EQ(error->number(), ErrorNumber::RecordsBusy) << error->description().toStdString();
    EXPECT_TRUE(error->description().contains(kInUse)) << error->description().toStdString();
    EXPECT_FALSE(error->description().contains("locked")) << error->description().toStdString();
    EXPECT_LT(ms, kFileBoundMs + kFileBoundMs / 2 + 400);

    // Let go while the copy waits, within the bound: the copy goes through.
    setLockWaitMs(20000);
    theirs_.hold(other, "BEGIN EXCLUSIVE;");
    host.duringYield = [this](int) { letGo(); };
    EXPECT_NO_THROW(whileStepping(host, [&] { held.takeContentOf(other); }));
    host.duringYield = nullptr;
    EXPECT_GE(host.yields, 1);
}

// A refusal no wait of the program's gave up on (SQLite's own at once, on a connection
// without the program's wait) is judged by the transaction: a commit that readers hold
// off is their read; a begin another's write holds off, another user's save, or where the
// statement only reads, another program using the database.
TEST_P(FileHeldTest, WhereNoWaitGaveUpTheTransactionTellsWhoseHoldItWas) {
    sqlite3* mine = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file()).constData(), &mine), SQLITE_OK);
    struct Case {
        Hold theirs;
        const char* mine;
        bool onlyReads;
        QString told;
    };
    const Case cases[] = {
        {Hold::Read, "BEGIN IMMEDIATE; DELETE FROM tblUserDef; COMMIT;", false, kTheirRead},
        {Hold::Write, "BEGIN IMMEDIATE;", false, kSaving},
        {Hold::Write, "BEGIN IMMEDIATE;", true, kInUse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(holdName(c.theirs)) + ": " + c.mine);
        hold(c.theirs);
        const int rc = sqlite3_exec(mine, c.mine, nullptr, nullptr, nullptr);
        EXPECT_EQ(rc & 0xff, SQLITE_BUSY);
        EXPECT_FALSE(SqliteBusyWait::gaveUp(mine).has_value());
        const std::optional<AppError> told = SaveClash::fromFile(mine, rc, c.onlyReads);
        ASSERT_TRUE(told.has_value());
        EXPECT_EQ(told->number(), ErrorNumber::RecordsBusy);
        EXPECT_TRUE(told->description().startsWith(c.told)) << told->description().toStdString();
        sqlite3_exec(mine, "ROLLBACK", nullptr, nullptr, nullptr);
        letGo();
    }
    sqlite3_close(mine);
    EXPECT_EQ(kept(), "1|A|kept");
}

// A stop in the wait is told as the stop, not as a busy file.
TEST_P(FileHeldTest, AStopInTheWaitIsToldAsAStop) {
    const Deadline deadline(60, "a save stopped on a held file");
    setLockWaitMs(30000);  // only the stop ends this wait
    hold(Hold::Exclusive);
    host.cancelAtYield = host.yields + 3;
    qint64 ms = 0;
    const std::optional<AppError> error = timed(
        [&] {
            engine().SaveTableData({{"Code", "Digit", "Description"}, {"B", 1, "mine"}}, "tblUserDef");
        },
        ms);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->number(), ErrorNumber::Cancelled) << error->description().toStdString();
    EXPECT_LT(ms, 10000);
    letGo();
    EXPECT_EQ(kept(), "1|A|kept");
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(File, FileHeldTest, ::testing::Values(DbKind::SQLite), dbKindName);
