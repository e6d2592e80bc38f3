#include "platform/core/beside_loop.h"
#include "platform/core/transaction_gate.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/flex_grid_model.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

namespace {

// Parts made at once beside the load, one per core besides this thread's and at least
// two: making a row costs more than loading it, which takes the row as made.
int partsAhead() { return std::max(2, QThread::idealThreadCount() - 1); }

// A turn of the event loop between parts, known to the gate: a command started in it is
// refused where it would join or wait on a transaction under way.
void turnLoop() {
    const TransactionGate::EventLoopTurn turn;
    QCoreApplication::processEvents();
}

}  // namespace

void FlexGrid::loadRowsInParts(int first, int count, const RowMaker& make, const PartLoaded& loaded) {
    if (count <= 0)
        return;
    // The grid grows with the parts: rows added at once to a national table are one
    // long stretch of the view's own bookkeeping.
    cells_->reserveRows(first + count);
    auto load = [&](int done, QList<QVariantList> part) {
        const int rows = int(part.size());
        if (this->rows() < first + done + rows)
            setRows(first + done + rows);
        loadRowsAt(first + done, std::move(part));
        if (loaded)
            loaded(first + done, rows);
        // A grid that fits its texts measures the part as it stands, looks set.
        fitText();
    };
    if (count <= RowsPerPart) {
        for (int done = 0; done < count; done += RowsPerPart)
            load(done, make(done, std::min(RowsPerPart, count - done)));
        return;
    }
    // The parts are made by works beside the event loop, a round of parts ahead of the
    // load at most; each part made is a step, so the loop turns once per part, and the
    // load takes the next part in order after each turn.
    const int parts = (count + RowsPerPart - 1) / RowsPerPart;
    const int makers = std::min(partsAhead(), parts);
    std::mutex mutex;
    std::condition_variable room;
    std::vector<std::optional<QList<QVariantList>>> made(size_t(parts), std::nullopt);
    int loadedParts = 0;
    std::vector<SteppedWork> works;
    for (int w = 0; w < makers; ++w)
        works.push_back([&, w](WorkSteps& steps) {
            for (int p = w; p < parts; p += makers) {
                {
                    std::unique_lock lock(mutex);
                    while (!room.wait_for(lock, std::chrono::milliseconds(10),
                                          [&] { return p < loadedParts + 2 * makers; }))
                        if (steps.stopped())
                            return;
                }
                // A part begun is made whole, so that the parts before a failing one stand.
                const int from = p * RowsPerPart;
                QList<QVariantList> rows = make(from, std::min(RowsPerPart, count - from));
                {
                    const std::lock_guard lock(mutex);
                    made[size_t(p)] = std::move(rows);
                }
                steps.step();
            }
        });
    // The next part in order, when it is made.
    auto loadNext = [&] {
        std::optional<QList<QVariantList>> part;
        {
            const std::lock_guard lock(mutex);
            if (loadedParts >= parts || !made[size_t(loadedParts)])
                return false;
            part.swap(made[size_t(loadedParts)]);
        }
        load(loadedParts * RowsPerPart, std::move(*part));
        {
            const std::lock_guard lock(mutex);
            ++loadedParts;
        }
        room.notify_all();
        return true;
    };
    try {
        runBeside(turnLoop, 1, works, [&] {
            loadNext();
            return false;
        });
    } catch (...) {
        while (loadNext()) {
        }
        throw;
    }
    while (loadNext())
        turnLoop();
}

void FlexGrid::changeRowsInParts(int first, int last, int c1, int c2,
                                 const std::function<void(int r1, int r2)>& change) {
    for (int r1 = first; r1 <= last; r1 += RowsPerPart) {
        const int r2 = std::min(last, r1 + RowsPerPart - 1);
        if (r1 > first)
            turnLoop();
        changeCells(r1, c1, r2, c2, [&] { change(r1, r2); });
    }
}
