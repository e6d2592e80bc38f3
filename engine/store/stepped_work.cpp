#include "engine/store/stepped_work.h"

#include <chrono>
#include <exception>
#include <thread>

void WorkSteps::step() {
    if (++counted_ % batch_ != 0)
        return;
    {
        const std::lock_guard lock(mutex_);
        batches_ = counted_ / batch_;
    }
    changed_.notify_one();
}

bool whileStepping(EngineHost& host, int batch, const std::function<void(WorkSteps&)>& work,
                   const std::function<bool()>& turned) {
    WorkSteps steps(batch);
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work(steps);
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard lock(steps.mutex_);
            steps.done_ = true;
        }
        steps.changed_.notify_one();
    });
    // A turn that raises still waits for the work, which then passes over what is left.
    struct Join {
        std::thread& worker;
        WorkSteps& steps;
        ~Join() {
            if (!worker.joinable())
                return;
            steps.stop_ = true;
            worker.join();
        }
    } join{worker, steps};
    auto turn = [&] {
        host.yield();
        if (turned())
            steps.stop_ = true;
    };
    long long turnedBatches = 0;
    bool done = false;
    while (!done) {
        long long batches = 0;
        bool waitedLong = false;
        {
            std::unique_lock lock(steps.mutex_);
            waitedLong = !steps.changed_.wait_for(lock, std::chrono::milliseconds(100),
                                                  [&] { return steps.done_ || steps.batches_ > turnedBatches; });
            batches = steps.batches_;
            done = steps.done_;
        }
        if (waitedLong && turnedBatches > 0)
            turn();
        for (; turnedBatches < batches; ++turnedBatches)
            turn();
    }
    worker.join();
    turn();
    if (failure)
        std::rethrow_exception(failure);
    return !steps.stopped();
}
