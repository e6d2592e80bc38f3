#include "platform/core/beside_loop.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace {

thread_local int t_timedTurns = 0;

// A turn that came because time passed: how many come is the machine's, not the work's.
struct TimedTurn {
    TimedTurn() { ++t_timedTurns; }
    ~TimedTurn() { --t_timedTurns; }
    TimedTurn(const TimedTurn&) = delete;
    TimedTurn& operator=(const TimedTurn&) = delete;
};

}  // namespace

void WorkSteps::step() {
    if (shared_.batch <= 0 || ++counted_ % shared_.batch != 0)
        return;
    {
        const std::lock_guard lock(shared_.mutex);
        ++shared_.batches;
    }
    shared_.changed.notify_one();
}

void WorkSteps::Shared::requestStop() {
    stop = true;
    const std::lock_guard lock(mutex);
    for (WorkSteps* work : works)
        if (work->interrupt_)
            work->interrupt_();
}

WorkSteps::Interruptible::Interruptible(WorkSteps& steps, std::function<void()> interrupt) : steps_(steps) {
    {
        const std::lock_guard lock(steps_.shared_.mutex);
        steps_.interrupt_ = std::move(interrupt);
    }
    // A stop asked before the interrupt was known still reaches what comes now.
    if (steps_.stopped())
        steps_.shared_.requestStop();
}

WorkSteps::Interruptible::~Interruptible() {
    const std::lock_guard lock(steps_.shared_.mutex);
    steps_.interrupt_ = nullptr;
}

bool runBeside(const std::function<void()>& turnLoop, int batch, const std::vector<SteppedWork>& works,
               const std::function<bool()>& turned) {
    WorkSteps::Shared shared(batch);
    std::vector<std::unique_ptr<WorkSteps>> steps;
    // A work's error counts as its own when it came before any stop was asked: an
    // interrupted statement's error is the stop's.
    std::vector<std::exception_ptr> failures(works.size());
    std::vector<std::thread> threads;
    for (size_t w = 0; w < works.size(); ++w)
        steps.push_back(std::make_unique<WorkSteps>(shared));
    {
        const std::lock_guard lock(shared.mutex);
        for (const auto& s : steps)
            shared.works.push_back(s.get());
        shared.running = int(works.size());
    }
    // A turn that raises still waits for the works, which then pass over what is left.
    struct Join {
        std::vector<std::thread>& threads;
        WorkSteps::Shared& shared;
        ~Join() {
            bool any = false;
            for (const std::thread& t : threads)
                any = any || t.joinable();
            if (!any)
                return;
            shared.requestStop();
            for (std::thread& t : threads)
                if (t.joinable())
                    t.join();
        }
    } join{threads, shared};
    for (size_t w = 0; w < works.size(); ++w)
        threads.emplace_back([&, w] {
            try {
                works[w](*steps[w]);
            } catch (...) {
                if (!shared.stop)
                    failures[w] = std::current_exception();
                shared.requestStop();
            }
            {
                const std::lock_guard lock(shared.mutex);
                --shared.running;
            }
            shared.changed.notify_one();
        });
    bool stopAsked = false;
    auto turn = [&] {
        turnLoop();
        if (!stopAsked && turned()) {
            stopAsked = true;
            shared.requestStop();
        }
    };
    long long turnedBatches = 0;
    bool done = works.empty();
    // A work may be long before its first step (a sorted read sends nothing until the
    // server has sorted): the 100 ms turns run from the start, whatever the batch.
    while (!done) {
        long long batches = 0;
        bool waitedLong = false;
        {
            std::unique_lock lock(shared.mutex);
            waitedLong = !shared.changed.wait_for(lock, std::chrono::milliseconds(100), [&] {
                return shared.running == 0 || shared.batches > turnedBatches;
            });
            batches = shared.batches;
            done = shared.running == 0;
        }
        // A statement that began just after a stop broke in is broken into again.
        if (waitedLong && shared.stop)
            shared.requestStop();
        if (waitedLong) {
            const TimedTurn timed;
            turn();
        }
        for (; turnedBatches < batches; ++turnedBatches)
            turn();
    }
    for (std::thread& t : threads)
        t.join();
    turn();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
    return !stopAsked;
}

bool inATimedTurn() { return t_timedTurns > 0; }

namespace {

// The works left alone that still run. Never destroyed: a work may end after the
// program's static objects have gone.
struct LeftAlone {
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;
};

LeftAlone& leftAlone() {
    static auto* works = new LeftAlone;
    return *works;
}

}  // namespace

void runLeftAlone(std::function<void()> work) {
    LeftAlone& works = leftAlone();
    {
        const std::lock_guard lock(works.mutex);
        ++works.running;
    }
    std::thread([&works, work = std::move(work)]() mutable {
        work();
        work = nullptr;  // what it holds goes before it counts as ended
        const std::lock_guard lock(works.mutex);
        --works.running;
        works.ended.notify_all();
    }).detach();
}

bool leftAloneEnded(int ms) {
    LeftAlone& works = leftAlone();
    std::unique_lock lock(works.mutex);
    return works.ended.wait_for(lock, std::chrono::milliseconds(ms), [&] { return works.running == 0; });
}
