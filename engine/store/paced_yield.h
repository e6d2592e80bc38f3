#pragma once

#include "engine/store/engine_host.h"

#include <QElapsedTimer>

// Yields to the host when some time has passed since the last yield: a long pass keeps
// the screens alive without paying for the event loop on every row.
class PacedYield {
public:
    explicit PacedYield(EngineHost& host, int intervalMs = 40) : host_(host), intervalMs_(intervalMs) {
        clock_.start();
    }
    void operator()() {
        if (clock_.elapsed() < intervalMs_)
            return;
        host_.yield();
        clock_.restart();
    }

private:
    EngineHost& host_;
    int intervalMs_;
    QElapsedTimer clock_;
};
