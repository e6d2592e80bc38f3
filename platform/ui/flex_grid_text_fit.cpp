// The columns' widths: the shares, and in report grids the texts they must show whole.
#include "platform/ui/column_text_widths.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/flex_grid_model.h"
#include "platform/ui/number_format.h"
#include "platform/ui/text_lines.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScopeGuard>
#include <QStyle>
#include <QToolTip>
#include <algorithm>

void FlexGrid::widthSet(int col, int width) {
    // A width the window sets is the column's least; its texts may widen it.
    if (layingOut_ || width <= 0 || !fitText_)
        return;
    setWidths_.insert(col, width);
    layOutColumns();
}

int FlexGrid::textWidth(int col) {
    fitText();
    return textWidths_->widest(col);
}

void FlexGrid::setColumnsFitText(bool on) {
    if (fitText_ == on)
        return;
    fitText_ = on;
    horizontalHeader()->setStretchLastSection(extendLastCol_ && !on);
    textWidths_->clear();
    wholeColumnsToFit_.clear();
    if (on)
        for (int c = 0; c < columnCount(); ++c)
            wholeColumnsToFit_ << c;
    layOutColumns();
}

bool FlexGrid::IsKeyText(const QString& text) { return !text.contains(QLatin1Char(' ')); }

void FlexGrid::setColKey(int col, bool key) {
    if (keyCols_.contains(col) == key)
        return;
    if (key)
        keyCols_.insert(col);
    else
        keyCols_.remove(col);
    // Its values count anew, as texts that must show whole or not.
    textWidths_->clear();
    for (int c = 0; c < columnCount(); ++c)
        wholeColumnsToFit_ << c;
    layOutColumns();
}

QList<int> FlexGrid::fittedWidths(bool withTexts) const {
    const int room = viewport()->width();
    const int cols = columnCount();
    QList<int> widths(cols, 0);
    for (int c = 0; c < cols; ++c) {
        const bool shared = c < shares_.size();
        int width = shared ? int(shares_.at(c) * room)
                           : userWidths_.value(c, setWidths_.value(c, horizontalHeader()->defaultSectionSize()));
        // A column of no share is one the design hides by its width.
        const bool hiddenByWidth = shared && shares_.at(c) <= 0;
        if (withTexts && !hiddenByWidth && !userSized_.contains(c))
            width = std::max(width, textWidths_->widest(c));
        widths[c] = width;
    }
    if (withTexts)
        giveNumbersRoom(widths);
    if (extendLastCol_) {
        int last = -1;
        int others = 0;
        for (int p = 0; p < cols; ++p) {
            const int c = colAtPosition(p);
            if (isColumnHidden(c))
                continue;
            if (last >= 0)
                others += widths[last];
            last = c;
        }
        if (last >= 0)
            widths[last] = std::max(widths[last], room - others);
    }
    return widths;
}

void FlexGrid::giveNumbersRoom(QList<int>& widths) const {
    const int room = viewport()->width();
    int total = 0;
    bool numbers = false;
    // The columns of texts that may be cut, each with the width it keeps at least: its
    // headings, and a short text's room.
    QList<std::pair<int, int>> cuttable;
    const int least = fontMetrics().averageCharWidth() * 12;
    for (int c = 0; c < widths.size(); ++c) {
        if (isColumnHidden(c) || widths[c] <= 0)
            continue;
        total += widths[c];
        if (textWidths_->holdsNumbers(c)) {
            numbers = true;
            continue;
        }
        const int keeps = std::max(textWidths_->widestWhole(c), least);
        if (!userSized_.contains(c) && widths[c] > keeps)
            cuttable.append({c, keeps});
    }
    if (!numbers || total <= room || cuttable.isEmpty())
        return;
    // The widest texts give first: every cuttable column is cut to one width (or to what
    // it keeps), the widest such that the columns fit.
    const auto cutAt = [&](int width) {
        qint64 cut = 0;
        for (const auto& [c, keeps] : cuttable)
            cut += std::max(0, widths[c] - std::max(width, keeps));
        return cut;
    };
    const int excess = total - room;
    int low = 0, high = 0;
    for (const auto& [c, keeps] : cuttable)
        high = std::max(high, widths[c]);
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (cutAt(mid) >= excess)
            low = mid;
        else
            high = mid - 1;
    }
    for (const auto& [c, keeps] : cuttable)
        widths[c] = std::min(widths[c], std::max(low, keeps));
}

void FlexGrid::layOutColumns() {
    const bool outer = std::exchange(layingOut_, true);
    const auto done = qScopeGuard([this, outer] { layingOut_ = outer; });
    if (!fitText_) {
        const int width = viewport()->width();
        for (int c = 0; c < shares_.size() && c < columnCount(); ++c)
            setColumnWidth(c, int(shares_.at(c) * width));
        return;
    }
    const QList<int> widths = fittedWidths(true);
    for (int c = 0; c < widths.size(); ++c)
        if (!isColumnHidden(c) && columnWidth(c) != widths[c])
            setColumnWidth(c, widths[c]);
}

void FlexGrid::fitText() {
    if (!fitText_)
        return;
    const std::vector<std::pair<int, int>> changed = cells_->takeChangedRows();
    const QSet<int> whole = std::exchange(wholeColumnsToFit_, {});
    if (changed.empty() && whole.isEmpty())
        return;
    const double room = besideText(false);
    const double checkRoom = besideText(true) - room;
    bool grew = false;
    for (int c = 0; c < columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;  // measured whole when shown again
        const std::vector<std::pair<int, int>> ranges =
            whole.contains(c) ? std::vector<std::pair<int, int>>{{0, rowCount() - 1}} : changed;
        const QString format = colFormat(c);
        const NumberFormatParts parts = ParseNumberFormat(format);
        const bool key = keyCols_.contains(c);
        for (const auto& [from, to] : ranges)
            cells_->eachValue(c, from, to, [&](int r, const QVariant& value, CellLooks::Id id) {
                if (!merged_.isEmpty() && mergedRange(r, c).width() > 1)
                    return;  // a merged cell's text spans its columns
                const CellLook& look = cells_->looks().at(id);
                const QFont& shownFont = look.font ? *look.font : font();
                const double beside = room + (look.check != 0 ? checkRoom : 0) + outlineIndent(r, c);
                // A number (of a column with a format, or a whole one) is reckoned from its
                // digits; other values are measured in the text they show.
                const bool fractional = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
                if (IsNumberValue(value) && (!format.isEmpty() || !fractional)) {
                    bool counted = false;
                    grew |= textWidths_->countNumber(c, value.toDouble(), parts, id, shownFont, beside, &counted);
                    if (counted)
                        return;
                }
                const QString text = value.typeId() == QMetaType::QString && format.isEmpty()
                                         ? *static_cast<const QString*>(value.constData())
                                         : cells_->shownText(r, c, format);
                using Kind = ColumnTextWidths::Kind;
                if (!text.isEmpty())
                    grew |= textWidths_->count(c, text, id, shownFont, beside,
                                               r < fixedRows_ || (key && IsKeyText(text)) ? Kind::Heading
                                               : IsNumberValue(value)                     ? Kind::Number
                                                                                          : Kind::Value);
            });
    }
    if (grew)
        layOutColumns();
}

double FlexGrid::besideText(bool check) const {
    // The style keeps a margin on each side of a cell's text, and the grid line takes a
    // pixel of the column; one more pixel covers the rounding of the text's width. A
    // check box takes room of its own.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const double room = 2 * margin + (showGrid() ? 1 : 0) + 1;
    return check ? room + style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 2 * margin : room;
}

bool FlexGrid::cutTipAt(const QHelpEvent& event) {
    const QModelIndex at = indexAt(event.pos());
    if (!at.isValid())
        return false;
    const int r = at.row(), c = at.column();
    const QString shown = text(r, c);
    if (shown.isEmpty())
        return false;
    const QFontMetricsF metrics(cellFont(r, c), this);
    const double needed = WidestLineWidth(metrics, shown) + besideText(cellChecked(r, c) != 0) + outlineIndent(r, c);
    if (needed <= visualRect(at).width() + 1)
        return false;
    QToolTip::showText(event.globalPos(), shown, viewport(), visualRect(at));
    return true;
}

void FlexGrid::paintEvent(QPaintEvent* event) {
    // Texts changed outside a load in parts (a cell set, a format, a font) are measured
    // before they show.
    fitText();
    QTableView::paintEvent(event);
}

void FlexGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (fitText_ && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)) {
        textWidths_->clear();
        for (int c = 0; c < columnCount(); ++c)
            wholeColumnsToFit_ << c;
    }
}
