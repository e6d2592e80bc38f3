#include "platform/ui/flex_grid.h"
#include "platform/ui/flex_grid_model.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <deque>
#include <future>

namespace {

// Parts made at once beside the load, one per core besides this thread's and at least
// two: making a row costs more than loading it, which takes the row as made.
int partsAhead() { return std::max(2, QThread::idealThreadCount() - 1); }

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
    const auto turn = [] { QCoreApplication::processEvents(); };
    std::deque<std::future<QList<QVariantList>>> ahead;
    int started = 0;
    const int partsAtOnce = partsAhead();
    auto startParts = [&] {
        for (; started < count && int(ahead.size()) < partsAtOnce; started += RowsPerPart)
            ahead.push_back(std::async(std::launch::async, [&make, from = started, count] {
                return make(from, std::min(RowsPerPart, count - from));
            }));
    };
    startParts();
    for (int done = 0; done < count; done += RowsPerPart) {
        while (ahead.front().wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            turn();
        QList<QVariantList> part = ahead.front().get();
        ahead.pop_front();
        startParts();
        load(done, std::move(part));
        turn();
    }
}

void FlexGrid::changeRowsInParts(int first, int last, int c1, int c2,
                                 const std::function<void(int r1, int r2)>& change) {
    for (int r1 = first; r1 <= last; r1 += RowsPerPart) {
        const int r2 = std::min(last, r1 + RowsPerPart - 1);
        if (r1 > first)
            QCoreApplication::processEvents();
        changeCells(r1, c1, r2, c2, [&] { change(r1, r2); });
    }
}
