#pragma once

#include "engine/store/engine_host.h"
#include "platform/core/beside_loop.h"
#include "platform/db/connections.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// The engine's way beside the event loop (platform/core/beside_loop.h), its turns those
// of the host; and the statements of the windows' thread beside it (besideTheWindows).

// What a wait on one statement of the windows' thread needs to know of it, made only
// once the statement has taken longer than a glance.
struct StatementWait {
    QString what;    // what the statement does in the user's words ("reading prices"), for the progress window
    QString server;  // the server it waits on, for messages; empty for a file
    // Why it may wait, for the progress window (waitReason); empty: a busy database.
    QString why;
    // Breaks into the statement (sqlite3_interrupt), or gives the request that does, to be
    // sent on a thread of its own (the server's cancel request, which may wait).
    std::function<std::function<void()>()> interrupt;
    // Ends the statement for good where the interrupt is not heard (a frozen server): the
    // connection's socket is shut, and the connection is opened afresh by the next
    // command. Null for a file.
    std::function<void()> cut;
    // Whether the server answers now: a new connection's first words, and where it can
    // be told, the connection's own server process (one stopped is silent); waits a few
    // seconds at most, on a thread of its own. Null for a file.
    std::function<bool()> serverAnswers;
};

// A round trip of this thread with the database (a statement, a copy in or out, a
// session's settings), from its start to its last answer. Where a wait beside the
// windows runs this thread's work (besideTheWindows, whileStepping), that wait watches
// it while it lives: names it in the progress window, breaks into it on Cancel and cuts
// it a second later, and cuts it once its server has been silent for
// serverSilenceMs(), counted from the first question of its command's the server left
// unanswered (CommandBound). Where none watches this thread, nothing, and wait is not
// asked.
class RoundTrip {
public:
    explicit RoundTrip(const std::function<StatementWait()>& wait);
    ~RoundTrip();
    RoundTrip(const RoundTrip&) = delete;
    RoundTrip& operator=(const RoundTrip&) = delete;
    // The server answered (a row came, a part was taken): the trip is not waiting.
    void heard();

    // The wait's side of it, and the wait that watches (stepped_work.cpp).
    struct Trip;
    class Watch;

private:
    std::shared_ptr<Trip> trip_;  // null where none watches
    Watch* watch_ = nullptr;
};

// Runs the works at once, each on a thread of its own, while this thread turns the host's
// event loop once per batch of steps the works report and once when they end, so that a
// work turns it as often on any machine, and also whenever 100 ms pass without a batch,
// from the start of the works (batch 0: a work with no steps to report). turned
// is asked after each turn: true asks every work to stop (and breaks into what they wait
// on). A work must touch neither the screens nor a Qt SQL connection of this thread; a
// database handle of this thread only while this thread leaves it alone (a run's
// transaction, where the gate refuses other commands). The first work, in the order
// given, that raised has its error raised here once all have ended, and its raising
// stops the others. False when the works were asked to stop.
// Every round trip with the database that a work makes (RoundTrip) is watched as
// besideTheWindows watches its statement: one that hears nothing for a second is named
// in a progress window; a stop breaks into it and cuts it a second later (the function
// then answers false); a server silent for serverSilenceMs() has it cut, and the
// function raises the silence's AppError Connection.
bool whileStepping(EngineHost& host, int batch, const std::vector<SteppedWork>& works,
                   const std::function<bool()>& turned);

inline bool whileStepping(EngineHost& host, int batch, const SteppedWork& work, const std::function<bool()>& turned) {
    return whileStepping(host, batch, std::vector<SteppedWork>{work}, turned);
}

// A calculation that needs no database and reports no steps, beside the event loop:
// its value, or what it raised.
template <class F>
auto whileStepping(EngineHost& host, F&& calculation) -> decltype(calculation()) {
    using T = decltype(calculation());
    if constexpr (std::is_void_v<T>) {
        whileStepping(
            host, 0, [&](WorkSteps&) { calculation(); }, [] { return false; });
    } else {
        std::optional<T> value;
        whileStepping(
            host, 0, [&](WorkSteps&) { value.emplace(calculation()); }, [] { return false; });
        return std::move(*value);
    }
}

// Runs one statement of the windows' thread (its execution and the reading of its rows)
// on a thread beside the event loop. A statement that ends within 100 ms is waited on
// without a turn; beyond, this thread turns the event loop every 100 ms through the
// host, from 0.2 s a progress window says what it waits for, and a command started in a
// turn is refused where it would use the connection (TransactionGate::StatementBeside).
// The progress window's close (the cancel flag) breaks into the statement, and cuts it
// a second later if it is not heard: AppError Cancelled. A server that answers no new
// connection for serverSilenceMs() while the statement waits is cut: AppError
// Connection. Otherwise what statement raised is raised here. Off the windows' thread,
// or with no host, statement runs here at once.
void besideTheWindows(EngineHost* host, const std::function<StatementWait()>& wait,
                      const std::function<void()>& statement);

// The connect of a connection that host's command opens (a server's answer to a new
// connection, bounded by the connect timeout), waited on as besideTheWindows waits on
// a statement: the progress window's close gives it up, nothing kept.
Connections::ConnectWait connectingBeside(EngineHost* host);

// Whether this is the thread of the windows (the application's main thread).
bool onTheWindowsThread();

// Whether a wait beside the windows watches this thread's round trips (a work of
// whileStepping's): what it leaves to wait on after its trip (rows read one at a time)
// would wait unwatched.
bool roundTripsWatchedHere();

// Whether the turn of the event loop under way on this thread came because time passed
// (a statement's wait beside the windows, a work's 100 ms without a batch of steps), not
// for a work's steps: how many such turns come depends on how busy the machine is.
bool turnForTheTime();

// Whether the turn under way on this thread is a lone statement's wait beside the windows.
bool inAStatementWait();

// How long a server may answer nothing while a statement waits on it: 30 s. Tests
// shorten it.
int serverSilenceMs();
// Whether error is the one that tells a server silent for that bound.
bool toldServerSilent(const AppError& error);
void setServerSilenceMs(int ms);
