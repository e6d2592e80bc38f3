#include "platform/db/sqlite_busy_wait.h"

#include <QScopeGuard>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <sqlite3.h>
#include <thread>
#include <unordered_map>

namespace {

using Clock = std::chrono::steady_clock;

struct Wait {
    int bound = 0;            // milliseconds, 0: none
    bool stopped = false;     // a stop came during the statement under way
    Clock::time_point since;  // the start of the wait under way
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
constexpr int kStepMs = 20;

int busy(void* arg, int count) {
    auto* db = static_cast<sqlite3*>(arg);
    Clock::duration left;
    {
        const std::scoped_lock lock(waitsLock());
        Wait& wait = waits()[db];
        if (wait.stopped)
            return 0;
        if (count == 0)
            wait.since = Clock::now();
        left = std::chrono::milliseconds(wait.bound) - (Clock::now() - wait.since);
    }
    if (left <= Clock::duration::zero())
        return 0;
    std::this_thread::sleep_for(std::min<Clock::duration>(left, std::chrono::milliseconds(kStepMs)));
    return 1;
}

// A statement begins: a stop of the one before is not kept for it. A trigger's part of
// a statement under way is told too, its text a comment: not a new statement.
int statementBegins(unsigned, void* arg, void*, void* text) {
    const char* sql = static_cast<const char*>(text);
    if (sql && sql[0] == '-' && sql[1] == '-')
        return 0;
    const std::scoped_lock lock(waitsLock());
    if (auto found = waits().find(static_cast<sqlite3*>(arg)); found != waits().end())
        found->second.stopped = false;
    return 0;
}

int ownBound(sqlite3* db) {
    int bound = 0;
    sqlite3_exec(
        db, "PRAGMA busy_timeout",
        [](void* out, int, char** values, char**) {
            *static_cast<int*>(out) = values[0] ? std::atoi(values[0]) : 0;
            return 0;
        },
        &bound, nullptr);
    return bound;
}

}  // namespace

namespace SqliteBusyWait {

void install(sqlite3* db, int milliseconds) {
    {
        const std::scoped_lock lock(waitsLock());
        waits()[db] = Wait{std::max(0, milliseconds), false, Clock::now()};
    }
    sqlite3_busy_handler(db, milliseconds > 0 ? busy : nullptr, db);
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

void withBound(sqlite3* db, int milliseconds, const std::function<void()>& work) {
    // SQLite tells its own bound only; with this wait on, it tells 0.
    const int own = ownBound(db);
    int ours = 0;
    {
        const std::scoped_lock lock(waitsLock());
        if (auto found = waits().find(db); found != waits().end())
            ours = found->second.bound;
    }
    sqlite3_busy_timeout(db, milliseconds);
    const auto putBack = qScopeGuard([&] {
        if (own > 0 || ours == 0)
            sqlite3_busy_timeout(db, own);
        else
            install(db, ours);
    });
    work();
}

}  // namespace SqliteBusyWait
