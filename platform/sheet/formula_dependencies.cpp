#include "platform/sheet/formula_dependencies.h"

#include <algorithm>

namespace {

// Sheet, column and row in one number that sorts column by column and down each column.
quint64 PlaceOf(int sheet, int col, int row) { return (quint64(sheet) << 36) | (quint64(col) << 21) | quint64(row); }
int SheetOf(quint64 place) { return int(place >> 36); }
int ColOf(quint64 place) { return int((place >> 21) & 0x7FFF); }
int RowOf(quint64 place) { return int(place & 0x1FFFFF); }

// The cells in place order, those not yet reached found by skipping over the reached
// ones (each reached cell points past itself, the pointers shortened as they are followed).
class Unreached {
public:
    explicit Unreached(std::vector<quint64> places) : places_(std::move(places)), next_(places_.size() + 1) {
        for (size_t i = 0; i < next_.size(); ++i)
            next_[i] = i;
    }

    size_t size() const { return places_.size(); }
    quint64 place(size_t i) const { return places_[i]; }
    bool reached(size_t i) const { return next_[i] != i; }
    void reach(size_t i) { next_[i] = i + 1; }

    // The first cell not yet reached from i on; size() when none is.
    size_t from(size_t i) {
        size_t end = i;
        while (next_[end] != end)
            end = next_[end];
        while (next_[i] != i) {
            const size_t after = next_[i];
            next_[i] = end;
            i = after;
        }
        return end;
    }

    // A cell not yet reached inside an area of one sheet; size() when none is.
    size_t within(int sheet, const CellRange& r) {
        const quint64 last = PlaceOf(sheet, r.col2, r.row2);
        size_t i = from(lowerBound(PlaceOf(sheet, r.col1, r.row1)));
        while (i < places_.size() && places_[i] <= last) {
            const int col = ColOf(places_[i]), row = RowOf(places_[i]);
            if (row >= r.row1 && row <= r.row2)
                return i;
            // Above the area: on to its first row in this column; below: to the next column.
            i = from(lowerBound(row < r.row1 ? PlaceOf(sheet, col, r.row1) : PlaceOf(sheet, col + 1, r.row1)));
        }
        return places_.size();
    }

private:
    size_t lowerBound(quint64 place) const {
        return size_t(std::lower_bound(places_.cbegin(), places_.cend(), place) - places_.cbegin());
    }

    std::vector<quint64> places_;
    std::vector<size_t> next_;
};

}  // namespace

std::vector<BookCell> DependencyOrder(std::vector<BookCell> cells,
                                      const std::function<std::vector<FormulaReadArea>(const BookCell&)>& reads) {
    std::vector<quint64> places;
    places.reserve(cells.size());
    for (const BookCell& c : cells)
        places.push_back(PlaceOf(c.sheet, c.col, c.row));
    cells = {};
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    Unreached unreached(std::move(places));

    // A cell on the walk: the areas it reads, and the one it looks through now.
    struct Step {
        size_t cell;
        std::vector<FormulaReadArea> areas;
        size_t area = 0;
        int sheet = 0;  // the sheet of the area looked through now; 0 before its first
    };
    const auto cellAt = [&](size_t i) {
        const quint64 p = unreached.place(i);
        return BookCell{SheetOf(p), RowOf(p), ColOf(p)};
    };
    std::vector<BookCell> order;
    order.reserve(unreached.size());
    std::vector<Step> walk;
    for (size_t root = 0; root < unreached.size(); ++root) {
        if (unreached.reached(root))
            continue;
        unreached.reach(root);
        walk.push_back({root, reads(cellAt(root))});
        while (!walk.empty()) {
            Step& step = walk.back();
            size_t found = unreached.size();
            while (step.area < step.areas.size()) {
                const FormulaReadArea& a = step.areas[step.area];
                if (step.sheet == 0)
                    step.sheet = a.sheet1;
                if (step.sheet <= a.sheet2)
                    found = unreached.within(step.sheet, a.range);
                if (found < unreached.size())
                    break;
                if (step.sheet < a.sheet2) {
                    ++step.sheet;
                } else {
                    ++step.area;
                    step.sheet = 0;
                }
            }
            if (found < unreached.size()) {
                unreached.reach(found);
                walk.push_back({found, reads(cellAt(found))});
                continue;
            }
            order.push_back(cellAt(step.cell));
            walk.pop_back();
        }
    }
    return order;
}
