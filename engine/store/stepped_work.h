#pragma once

#include "engine/store/engine_host.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

// The steps a work on another thread reports (rows read, say), and whether the thread
// that waits for it asked it to stop.
class WorkSteps {
public:
    explicit WorkSteps(int batch) : batch_(batch) {}
    // One step done; on the work's thread.
    void step();
    // Asked to stop: the work should pass over what is left and end.
    bool stopped() const { return stop_.load(std::memory_order_relaxed); }

private:
    friend bool whileStepping(EngineHost&, int, const std::function<void(WorkSteps&)>&, const std::function<bool()>&);
    const int batch_;
    long long counted_ = 0;  // the work's own count
    std::mutex mutex_;
    std::condition_variable changed_;
    long long batches_ = 0;
    bool done_ = false;
    std::atomic<bool> stop_{false};
};

// Runs work on a thread of its own while this thread turns the host's event loop once per
// batch of steps the work reports and once when it ends, so that one work turns it as
// often on any machine; once a batch has come, also whenever 100 ms pass without another
// (a long pass after the steps). turned is asked after each turn: true asks the work to
// stop. work must touch neither the screens nor this thread's database connection; what
// it raises is raised here. False when the work was asked to stop.
bool whileStepping(EngineHost& host, int batch, const std::function<void(WorkSteps&)>& work,
                   const std::function<bool()>& turned);
