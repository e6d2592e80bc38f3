/*
 * Gives each bound a watcher thread that sleeps until the destructor reports the end or the time
 * runs out, and in the latter case ends the whole program.
 */
#include "tests/support/deadline.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

struct Deadline::State {
    std::mutex mutex;
    std::condition_variable changed;
    bool met = false;
    std::thread watcher;
};

Deadline::Deadline(int seconds, std::string what, std::function<void()> lastWords) : state_(std::make_shared<State>()) {
    // A plain pointer is enough here: the destructor joins the thread before State can go.
    state_->watcher =
        std::thread([state = state_.get(), seconds, what = std::move(what), lastWords = std::move(lastWords)] {
            std::unique_lock lock(state->mutex);
            if (state->changed.wait_for(lock, std::chrono::seconds(seconds), [&] { return state->met; }))
                return;
            std::fprintf(stderr, "\nDeadline: %s did not end within %d s; the test program ends here.\n", what.c_str(),
                         seconds);
            if (lastWords)
                lastWords();
            // Skips destructors and exit handlers, which might wait on the very thing that hangs.
            std::_Exit(3);
        });
}

Deadline::~Deadline() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->met = true;
    }
    state_->changed.notify_all();
    state_->watcher.join();
}
