/*
 * Measures texts and numbers as they arrive and raises two maxima per column, one for everything
 * and one for what must show whole. A cheap sum of cached character widths comes first, and the
 * full layout runs only when that sum passes a maximum. The per-column vectors grow when a column
 * is first counted, so a column past their end simply reads as empty. The cached widths belong to
 * a look's number and to the first font given for it, so clear has to run before the numbers are
 * used for other looks.
 */
#include "platform/ui/column_text_widths.h"

#include "platform/ui/text_lines.h"

#include <QFontMetricsF>
#include <algorithm>
#include <array>
#include <cmath>

// The widths of one font's characters, each measured once. Texts of characters that
// combine or join (beyond the Latin, Greek and Cyrillic letters) are laid out whole.
class ColumnTextWidths::Advances {
public:
    // Minus one stands for a width not measured yet, since 0 is a width a character can have.
    Advances(const QFont& font, const QPaintDevice* device) : metrics_(font, device) { latin_.fill(-1); }

    // The sum of the characters' widths, or the whole text's width when it has
    // characters that shape each other.
    double sum(const QString& text) {
        double width = 0;
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u < latin_.size()) {
                float& a = latin_[u];
                if (a < 0)
                    a = float(metrics_.horizontalAdvance(ch));
                width += a;
            } else if (u < 0x0300 || (u >= 0x0370 && u < 0x0483)) {
                // These are the letters above the first 256 that stand alone, up to the combining
                // marks at 0x0300, and Greek and Cyrillic.
                auto it = others_.find(u);
                if (it == others_.end())
                    it = others_.insert(u, metrics_.horizontalAdvance(ch));
                width += *it;
            } else {
                // One character outside those ranges drops the sum so far; halves of surrogate
                // pairs end here too.
                return whole(text);
            }
        }
        return width;
    }
    // A number's characters, each digit as wide as the widest.
    double sum(const NumberShape& shape) {
        if (digit_ < 0)
            for (char d = '0'; d <= '9'; ++d)
                digit_ = std::max(digit_, metrics_.horizontalAdvance(QLatin1Char(d)));
        // With digits 7 wide and signs 3 wide, five digits with a point, a minus and one separator
        // make 35 + 9 = 44.
        return shape.digits * digit_ + (shape.point ? sum(QStringLiteral(".")) : 0) +
               (shape.minus ? sum(QStringLiteral("-")) : 0) + shape.separators * sum(QStringLiteral(",")) +
               (shape.percent ? sum(QStringLiteral("%")) : 0);
    }
    double whole(const QString& text) const { return WidestLineWidth(metrics_, text); }

private:
    QFontMetricsF metrics_;
    std::array<float, 256> latin_;
    QHash<char16_t, double> others_;
    double digit_ = -1;  // the widest digit
};

ColumnTextWidths::ColumnTextWidths(const QPaintDevice* device) : device_(device) {}

ColumnTextWidths::~ColumnTextWidths() = default;

void ColumnTextWidths::clear() {
    widest_.clear();
    widestWhole_.clear();
    numbers_.clear();
    advances_.clear();
}

ColumnTextWidths::Advances& ColumnTextWidths::advancesOf(CellLooks::Id look, const QFont& font) {
    if (look >= advances_.size())
        advances_.resize(size_t(look) + 1);
    // The font counts only on the first call for a look; later calls get the widths measured then.
    std::unique_ptr<Advances>& advances = advances_[look];
    if (!advances)
        advances = std::make_unique<Advances>(font, device_);
    return *advances;
}

double& ColumnTextWidths::widestOf(int col) {
    if (size_t(col) >= widest_.size())
        widest_.resize(size_t(col) + 1, 0.0);
    // The reference holds until the next growth of widest_, so it must not be kept across a call
    // for another column.
    return widest_[size_t(col)];
}

void ColumnTextWidths::markNumbers(int col) {
    if (size_t(col) >= numbers_.size())
        numbers_.resize(size_t(col) + 1, false);
    numbers_[size_t(col)] = true;
}

void ColumnTextWidths::countWhole(int col, double width) {
    if (size_t(col) >= widestWhole_.size())
        widestWhole_.resize(size_t(col) + 1, 0.0);
    widestWhole_[size_t(col)] = std::max(widestWhole_[size_t(col)], width);
}

bool ColumnTextWidths::count(int col, const QString& text, CellLooks::Id look, const QFont& font, double room,
                             Kind kind) {
    if (col < 0)
        return false;
    Advances& advances = advancesOf(look, font);
    // A line break shows the lines one under the other: the sum of a text without one
    // stands for its width.
    const bool lines = text.contains(QLatin1Char('\n'));
    const double summed = (lines ? advances.whole(text) : advances.sum(text)) + room;
    if (kind == Kind::Number)
        markNumbers(col);
    // The two maxima move apart: with a widest of 120 and a whole of 80, a heading of 90 raises
    // the second, yet count returns false.
    if (kind != Kind::Value && summed > widestWhole(col))
        countWhole(col, std::max(summed, advances.whole(text) + room));
    double& widest = widestOf(col);
    if (summed <= widest)
        return false;
    // With a widest of 100, a text summed at 104 but laid out at 107 sets 107; laid out at 99 it
    // sets 104.
    widest = std::max(summed, advances.whole(text) + room);
    return true;
}

bool ColumnTextWidths::countNumber(int col, double value, const NumberFormatParts& format, CellLooks::Id look,
                                   const QFont& font, double room, bool* counted) {
    // The caller must pass a valid counted and, when it comes back false, count the number as a
    // text instead.
    const std::optional<NumberShape> shape = ShapeOfNumber(value, format);
    *counted = shape.has_value() && col >= 0;
    if (!*counted)
        return false;
    markNumbers(col);
    Advances& advances = advancesOf(look, font);
    const double reckoned = advances.sum(*shape) + room;
    double& widest = widestOf(col);
    // widestWhole answers in rounded pixels, so a kept 80.3 compares as 81 and a number of 80.7 is
    // not laid out; the answer would be 81 either way.
    if (reckoned <= widest && reckoned <= widestWhole(col))
        return false;
    const double width = std::max(reckoned, advances.whole(FormatNumber(value, format)) + room);
    countWhole(col, width);
    if (width <= widest)
        return false;
    widest = width;
    return true;
}

int ColumnTextWidths::widest(int col) const {
    return col >= 0 && size_t(col) < widest_.size() ? int(std::ceil(widest_[size_t(col)])) : 0;
}

int ColumnTextWidths::widestWhole(int col) const {
    return col >= 0 && size_t(col) < widestWhole_.size() ? int(std::ceil(widestWhole_[size_t(col)])) : 0;
}

bool ColumnTextWidths::holdsNumbers(int col) const {
    return col >= 0 && size_t(col) < numbers_.size() && numbers_[size_t(col)];
}

namespace {
template <class T>
std::vector<T> reordered(const std::vector<T>& values, const std::vector<int>& order, T none) {
    // Columns never counted get the none value: widths 50 and 70 under the order 2, 0, 1 become 0,
    // 50 and 70.
    std::vector<T> moved(order.size(), none);
    for (size_t c = 0; c < order.size(); ++c)
        if (order[c] >= 0 && size_t(order[c]) < values.size())
            moved[c] = values[size_t(order[c])];
    return moved;
}
}  // namespace

void ColumnTextWidths::reorder(const std::vector<int>& order) {
    // The cached character widths stay put, since they go by look and not by column.
    widest_ = reordered(widest_, order, 0.0);
    widestWhole_ = reordered(widestWhole_, order, 0.0);
    numbers_ = reordered(numbers_, order, false);
}
