#pragma once

#include <functional>

struct sqlite3;

// A file connection's wait for another connection's lock that its stop ends at once:
// SQLite's own busy wait does not hear sqlite3_interrupt, so a Cancel would wait out the
// whole bound. The wait sleeps in short steps, asks after each whether the statement
// was stopped, and gives up (SQLITE_BUSY) once it has waited the connection's bound.
namespace SqliteBusyWait {

// Puts this wait on db, bounded by milliseconds (0: no wait at all).
void install(sqlite3* db, int milliseconds);
// Stops the statement db runs now: sqlite3_interrupt, and the wait under way, if any,
// ends within a step. A stop asked between statements is not kept for the next one.
void stop(sqlite3* db);
// Runs work with db's wait bounded by milliseconds (SQLite's own), then puts back the
// wait db had: this one, or SQLite's own set by a busy_timeout pragma.
void withBound(sqlite3* db, int milliseconds, const std::function<void()>& work);

}  // namespace SqliteBusyWait
