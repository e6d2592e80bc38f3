#include "platform/db/sqlite_busy_wait.h"

#include "platform/db/save_bound.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <thread>
#include <unordered_map>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct Wait {
    bool waits = true;        // false: the connection fails at once
    bool stopped = false;     // a stop came during the statement under way
    bool waiting = false;     // the statement under way waits now
    Clock::time_point began;  // the start of the wait under way
    Clock::time_point since;  // its last step
    // Whose hold the statement under way gave its wait up on, once it has.
    std::optional<SqliteBusyWait::HeldBy> gaveUp;
    // The write transaction under way gave its wait for the readers up: it cannot be
    // stored, whatever its statements do until its rollback.
    bool heldOff = false;
};

std::mutex& waitsLock() {
    static std::mutex lock;
    return lock;
}

// By connection: each is used by one thread at a time, its stop comes from another.
std::unordered_map<sqlite3*, Wait>& waits() {
    static std::unordered_map<sqlite3*, Wait> all;
    return all;
}

// Short steps, so that a stop is heard within one; SQLite's own grow to 100 ms.
constexpr milliseconds kStep(20);

int busy(void* arg, int count) {
    auto* db = static_cast<sqlite3*>(arg);
    Clock::duration left;
    {
        const std::scoped_lock lock(waitsLock());
        Wait& wait = waits()[db];
        const Clock::time_point now = Clock::now();
        if (count == 0) {
            wait.began = wait.since = now;
            wait.waiting = true;
        }
        // The time since the last step comes off the command's bound.
        const std::optional<Clock::duration> commandLeft = CommandBound::spend(now - wait.since);
        wait.since = now;
        left = commandLeft ? *commandLeft : SqliteBusyWait::bound() - (now - wait.began);
        if (wait.stopped || !wait.waits || left <= Clock::duration::zero()) {
            wait.waiting = false;
            if (wait.stopped)
                return 0;
            // Writing already, it waits for the readers to let go; else for a writer.
            const bool readers = sqlite3_txn_state(db, nullptr) == SQLITE_TXN_WRITE;
            // A write that waited for the readers goes on without its lock where its page
            // cache spilled, to its end, and then cannot be stored; a statement that asks
            // again after its wait gave up, or once the command's bound is spent, would
            // ask on and on. Each ends here, told as the held file (gaveUp).
            const bool endsHere = readers || wait.gaveUp.has_value() || (count == 0 && commandLeft);
            wait.gaveUp = readers ? SqliteBusyWait::HeldBy::Readers : SqliteBusyWait::HeldBy::Writer;
            wait.heldOff = wait.heldOff || readers;
            if (endsHere)
                sqlite3_interrupt(db);
            return 0;
        }
    }
    std::this_thread::sleep_for(std::min<Clock::duration>(left, kStep));
    return 1;
}

bool rollsBack(const char* sql) {
    while (*sql == ' ' || *sql == '\n' || *sql == '\t')
        ++sql;
    return sqlite3_strnicmp(sql, "ROLLBACK", 8) == 0;
}

// A statement begins: a stop of the one before is not kept for it. A trigger's part of
// a statement under way is told too, its text a comment: not a new statement.
int statementBegins(unsigned, void* arg, void*, void* text) {
    const char* sql = static_cast<const char*>(text);
    if (sql && sql[0] == '-' && sql[1] == '-')
        return 0;
    auto* db = static_cast<sqlite3*>(arg);
    const std::scoped_lock lock(waitsLock());
    const auto found = waits().find(db);
    if (found == waits().end())
        return 0;
    Wait& wait = found->second;
    wait.stopped = false;
    wait.waiting = false;
    wait.heldOff = wait.heldOff && sqlite3_txn_state(db, nullptr) == SQLITE_TXN_WRITE;
    // A write whose page cache spills gives its wait up and still ends well, its pages
    // kept in memory, and so would every statement after it, each asking for the lock
    // once more: in a transaction held off, each is broken into before it asks (the
    // rollback aside), told as the readers' hold.
    if (wait.heldOff && !(sql && rollsBack(sql))) {
        wait.gaveUp = SqliteBusyWait::HeldBy::Readers;
        sqlite3_interrupt(db);
        return 0;
    }
    wait.gaveUp.reset();
    return 0;
}

}  // namespace

namespace SqliteBusyWait {

milliseconds bound() { return milliseconds(lockWaitMs()); }

void install(sqlite3* db, Waits how) {
    {
        const std::scoped_lock lock(waitsLock());
        Wait& wait = waits()[db];
        wait = Wait{};
        wait.waits = how == Waits::UpToTheBound;
    }
    sqlite3_busy_handler(db, busy, db);
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, statementBegins, db);
}

void stop(sqlite3* db) {
    {
        const std::scoped_lock lock(waitsLock());
        if (auto found = waits().find(db); found != waits().end())
            found->second.stopped = true;
    }
    sqlite3_interrupt(db);
}

bool waitingNow(sqlite3* db) {
    const std::scoped_lock lock(waitsLock());
    const auto found = waits().find(db);
    return found != waits().end() && found->second.waiting;
}

std::optional<HeldBy> gaveUp(sqlite3* db) {
    const std::scoped_lock lock(waitsLock());
    const auto found = waits().find(db);
    return found != waits().end() ? found->second.gaveUp : std::nullopt;
}

}  // namespace SqliteBusyWait
