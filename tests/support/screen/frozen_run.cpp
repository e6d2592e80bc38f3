#include "tests/support/screen/frozen_run.h"

#include "tests/support/event_loop_turns.h"
#include "tests/support/screen/screen_host.h"
#include "tests/support/throwaway_pg_server.h"

#include <QElapsedTimer>

FrozenRun RunFrozenFrom(ThrowawayPgServer& server, qint64 moment, bool closes, const std::function<void()>& command) {
    FrozenRun run;
    QElapsedTimer clock;
    if (moment <= 0) {
        server.freezeAll();
        run.frozenAt = 0;
    }
    const EventLoopTurns turns([&] {
        if (run.frozenAt < 0 && clock.elapsed() >= moment) {
            run.frozenAt = clock.elapsed();
            server.freezeAll();
        }
        if (closes && run.frozenAt >= 0 && run.closedAt < 0 && clock.elapsed() - run.frozenAt >= 500 &&
            CloseShowingProgressWindow())
            run.closedAt = clock.elapsed();
    });
    clock.start();
    command();
    run.ended = clock.elapsed();
    return run;
}
