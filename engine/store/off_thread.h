#pragma once

#include "engine/store/engine_host.h"

#include <chrono>
#include <future>
#include <utility>

// Waits for work started earlier with std::async (on a thread of its own, alongside other
// work of this thread) while this thread yields to the host; what it raised is raised here.
template <class T>
T yieldUntilReady(EngineHost& host, std::future<T>& task) {
    while (task.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        host.yield();
    return task.get();
}

// Runs work on a thread of its own while this thread yields to the host, so that the
// windows paint while a long calculation runs. work must touch neither the database nor
// the screens nor anything the yields may change; what it raises is raised here.
template <class F>
auto whileYielding(EngineHost& host, F&& work) -> decltype(work()) {
    auto task = std::async(std::launch::async, std::forward<F>(work));
    return yieldUntilReady(host, task);
}
