#pragma once

#include "engine/store/engine_host.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// The one way the engine works beside the event loop: the work runs on a thread of its
// own while the thread of the windows turns the event loop (engine/store/stepped_work.h;
// docs/house.md says when).

// The steps a work on another thread reports (rows read, say), whether the thread that
// waits for it asked it to stop, and how to break into what it waits on meanwhile.
class WorkSteps {
public:
    // What the works of one whileStepping share with the waiting thread.
    struct Shared {
        explicit Shared(int batch) : batch(batch) {}
        const int batch;
        std::mutex mutex;
        std::condition_variable changed;
        long long batches = 0;  // whole batches of the works' steps
        int running = 0;
        std::atomic<bool> stop{false};
        std::vector<WorkSteps*> works;  // under mutex
        // Asks every work to stop and breaks into what each waits on.
        void requestStop();
    };

    explicit WorkSteps(Shared& shared) : shared_(shared) {}

    // One step done; on the work's thread.
    void step();
    // Asked to stop: the work should pass over what is left and end.
    bool stopped() const { return shared_.stop.load(std::memory_order_relaxed); }

    // While one lives, a stop also calls interrupt (from the waiting thread): a running
    // statement is broken into. Made on the work's thread; one at a time per work.
    class Interruptible {
    public:
        Interruptible(WorkSteps& steps, std::function<void()> interrupt);
        ~Interruptible();
        Interruptible(const Interruptible&) = delete;
        Interruptible& operator=(const Interruptible&) = delete;

    private:
        WorkSteps& steps_;
    };

private:
    Shared& shared_;
    long long counted_ = 0;            // this work's own count
    std::function<void()> interrupt_;  // under shared_.mutex
};

using SteppedWork = std::function<void(WorkSteps&)>;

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

// What a wait on one statement of the windows' thread needs to know of it, made only
// once the statement has taken longer than a glance.
struct StatementWait {
    QString what;    // what the statement does ("reading tblReport"), for the progress window
    QString server;  // the server it waits on, for messages; empty for a file
    // Breaks into the statement (sqlite3_interrupt), or gives the request that does, to be
    // sent on a thread of its own (the server's cancel request, which may wait).
    std::function<std::function<void()>()> interrupt;
    // Ends the statement for good where the interrupt is not heard (a frozen server): the
    // connection's socket is shut, and the connection is opened afresh by the next
    // command. Null for a file.
    std::function<void()> cut;
    // Whether the server answers a new connection's first words now; waits a few
    // seconds at most, on a thread of its own. Null for a file.
    std::function<bool()> serverAnswers;
};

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

// Whether this is the thread of the windows (the application's main thread).
bool onTheWindowsThread();

// How long a server may answer nothing while a statement waits on it: 30 s. Tests
// shorten it.
int serverSilenceMs();
void setServerSilenceMs(int ms);
