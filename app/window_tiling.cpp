#include "app/window_tiling.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

struct Grid {
    int cols = 1, rows = 1;
};

Grid gridOf(int n, int cols) { return {cols, (n + cols - 1) / cols}; }

// How far the windows stand out of their cells at this grid (0: all fit).
long overflow(const QRect& area, const QList<QSize>& sizes, const Grid& g) {
    const int w = area.width() / g.cols, h = area.height() / g.rows;
    long over = 0;
    for (const QSize& s : sizes)
        over += std::max(0, s.width() - w) + std::max(0, s.height() - h);
    return over;
}

}  // namespace

QList<QRect> TileRects(const QRect& area, const QList<QSize>& minimumSizes) {
    const int n = int(minimumSizes.size());
    if (n == 0 || area.isEmpty())
        return {};
    // The even grid the desktop's tiling uses, or the nearest to it that fits.
    const int even = int(std::ceil(std::sqrt(double(n))));
    Grid best = gridOf(n, even);
    long bestOver = std::numeric_limits<long>::max();
    int bestDistance = std::numeric_limits<int>::max();
    for (int cols = 1; cols <= n; ++cols) {
        const Grid g = gridOf(n, cols);
        const long over = overflow(area, minimumSizes, g);
        const int distance = std::abs(cols - even);
        if (over < bestOver || (over == bestOver && distance < bestDistance)) {
            best = g;
            bestOver = over;
            bestDistance = distance;
        }
    }
    QList<QRect> rects;
    const int w = area.width() / best.cols, h = area.height() / best.rows;
    for (int i = 0; i < n; ++i) {
        const int c = i % best.cols, r = i / best.cols;
        // The last column and row take what the division leaves.
        const int cw = c == best.cols - 1 ? area.width() - c * w : w;
        const int rh = r == best.rows - 1 ? area.height() - r * h : h;
        rects << QRect(area.x() + c * w, area.y() + r * h, cw, rh);
    }
    return rects;
}
