#include "platform/ui/flex_grid.h"

#include <algorithm>
#include <chrono>
#include <future>

void FlexGrid::loadRowsInParts(int first, int count, const RowMaker& make, const std::function<void()>& turn) {
    if (count <= 0)
        return;
    if (count <= RowsPerPart || !turn) {
        for (int done = 0; done < count; done += RowsPerPart)
            loadRowsAt(first + done, make(done, std::min(RowsPerPart, count - done)));
        return;
    }
    auto makePart = [&make, count](int from) {
        return std::async(std::launch::async,
                          [&make, from, count] { return make(from, std::min(RowsPerPart, count - from)); });
    };
    std::future<QList<QVariantList>> next = makePart(0);
    for (int done = 0; done < count; done += RowsPerPart) {
        while (next.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            turn();
        const QList<QVariantList> part = next.get();
        if (done + RowsPerPart < count)
            next = makePart(done + RowsPerPart);
        loadRowsAt(first + done, part);
        turn();
    }
}
