#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

// The one way the program works beside the event loop: works run on threads of their
// own while the thread of the windows turns the event loop. The engine reaches it
// through whileStepping (engine/store/stepped_work.h), the grid through its part loader;
// docs/house.md says when.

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

// Runs the works at once, each on a thread of its own, while this thread calls turn()
// once per batch of steps the works report and once when they end, and also whenever
// 100 ms pass without a batch, from the start of the works (batch 0: a work with no
// steps to report). turned is asked after each turn: true asks every work to stop (and
// breaks into what they wait on). The first work, in the order given, that raised has
// its error raised here once all have ended, and its raising stops the others. False
// when the works were asked to stop. whileStepping says what a work may touch.
bool runBeside(const std::function<void()>& turn, int batch, const std::vector<SteppedWork>& works,
               const std::function<bool()>& turned);

// Whether runBeside's turn under way on this thread came because 100 ms passed without a
// batch, not for the works' steps.
bool inATimedTurn();

// Runs work on a thread of its own that nobody joins: for a wait the caller may give up
// while the work goes on to its end (a server's connect, which its library lets run to
// its timeout). The work owns whatever it shares with the caller.
void runLeftAlone(std::function<void()> work);

// Waits at most ms for every work left alone to end: whether none runs now. A program
// asks it before its own state goes (its application object, the libraries' globals);
// where one still runs (a connect to a silent server), the program ends at once
// (std::_Exit) rather than free what that work may still touch.
bool leftAloneEnded(int ms);
