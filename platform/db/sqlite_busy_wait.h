#pragma once

#include <chrono>
#include <optional>

struct sqlite3;

// A file connection's wait for another connection's lock that its stop ends at once:
// SQLite's own busy wait does not hear sqlite3_interrupt, so a Cancel would wait out the
// whole bound. The wait sleeps in short steps, asks after each whether the statement
// was stopped, and gives up (SQLITE_BUSY) once the bound is spent. Every file connection
// of the program has it (Connections puts it on); nothing else sets a file's wait.
namespace SqliteBusyWait {

// The bound of one command's waits: lockWaitMs() (save_bound.h), which tests may shorten.
std::chrono::milliseconds bound();

// Puts this wait on db: bounded by bound(), or no wait at all for a connection that must
// fail at once when another holds the file (a hold of the file for itself alone).
enum class Waits { UpToTheBound, Never };
void install(sqlite3* db, Waits waits = Waits::UpToTheBound);
// Stops the statement db runs now: sqlite3_interrupt, and the wait under way, if any,
// ends within a step. A stop asked between statements is not kept for the next one.
void stop(sqlite3* db);
// Whether the statement db runs now waits for another connection's lock.
bool waitingNow(sqlite3* db);

// The waits of one command (CommandBound, save_bound.h) draw on its one bound; past it
// each wait gives up at once, and a statement that would ask again (or a wait that
// begins once the bound is spent) is broken into, so that no thread keeps asking for
// the lock; so is every statement after it of a write transaction whose wait for the
// readers gave up (it cannot be stored), but its rollback. Outside a command, each
// statement's wait has the bound to itself.

// Whose hold the statement db runs now (or ran last) gave its wait up on, if it did:
// other programs' reads (the statement was writing already and waited for them to let
// go) or another's write or hold of the whole file.
enum class HeldBy { Readers, Writer };
std::optional<HeldBy> gaveUp(sqlite3* db);

}  // namespace SqliteBusyWait
