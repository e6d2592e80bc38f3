#include "tests/support/screen/frozen_run.h"

#include "tests/support/event_loop_turns.h"
#include "tests/support/screen/screen_host.h"
#include "tests/support/thread_clock.h"
#include "tests/support/throwaway_pg_server.h"

#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

FrozenRun RunFrozenFrom(ThrowawayPgServer& server, qint64 moment, bool closes, const std::function<void()>& command) {
    FrozenRun run;
    QElapsedTimer clock;
    std::atomic<qint64> frozenAt{-1};
    if (moment <= 0) {
        server.freezeAll();
        frozenAt = 0;
    }
    // The freeze comes from a thread of its own at the moment, whatever the command does
    // then: a wait that turns no event loop is frozen as well as one that does.
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    clock.start();
    std::thread freezer;
    ThreadClock sinceClose;
    if (moment > 0)
        freezer = std::thread([&] {
            std::unique_lock lock(mutex);
            if (ended.wait_for(lock, std::chrono::milliseconds(moment), [&] { return done; }))
                return;
            server.freezeAll();
            frozenAt = clock.elapsed();
        });
    {
        const EventLoopTurns turns([&] {
            const qint64 frozen = frozenAt.load();
            if (closes && frozen >= 0 && run.closedAt < 0 && clock.elapsed() - frozen >= 500 &&
                CloseShowingProgressWindow()) {
                run.closedAt = clock.elapsed();
                sinceClose.start();
            }
        });
        command();
        run.ended = clock.elapsed();
        if (sinceClose.isValid())
            run.afterClose = sinceClose.elapsed();
    }
    {
        const std::lock_guard lock(mutex);
        done = true;
    }
    ended.notify_all();
    if (freezer.joinable())
        freezer.join();
    run.frozenAt = frozenAt;
    // Frozen after the command had ended: it met no freeze.
    if (run.frozenAt > run.ended)
        run.frozenAt = -1;
    return run;
}
