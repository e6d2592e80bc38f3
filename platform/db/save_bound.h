#pragma once

#include <chrono>
#include <optional>

// How long one save may wait, in all, for the records another user's save holds: on a
// server for all its row and table locks together, on a file for the file's write lock
// (the connection's busy wait).
constexpr int kLockWaitSeconds = 10;

// The bound above in ms, as the program runs it: kLockWaitSeconds, unless a test has
// shortened it for itself (set before the connections it bounds are opened).
int lockWaitMs();
void setLockWaitMs(int ms);

// One command's bound. While one lives (an engine operation, a transaction, a run's
// works), the waits of every file connection on every thread draw on one bound between
// them, so that the command waits lockWaitMs() in all, however many statements,
// connections and works it runs; and once a server of the command has been silent past
// its bound, what the command still asks of a server (its rollback) gets a short grace,
// not a silence of its own. Nested ones join the outermost, which begins both afresh.
class CommandBound {
public:
    using Duration = std::chrono::steady_clock::duration;

    CommandBound();
    ~CommandBound();
    CommandBound(const CommandBound&) = delete;
    CommandBound& operator=(const CommandBound&) = delete;

    // Takes waited off the command's bound: what is left of it (zero or less: spent).
    // Outside a command, none: the wait has the bound to itself.
    static std::optional<Duration> spend(Duration waited);
    // A server of the command was silent past its bound.
    static void serverWentSilent();
    // Whether one was, within the command under way.
    static bool serverWasSilent();
    // How long a round trip may hear nothing once the command's server was silent.
    static constexpr int kGraceAfterSilenceMs = 1000;
};
