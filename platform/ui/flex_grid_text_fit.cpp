// The columns' widths: the shares, and in report grids the texts they must show whole.
#include "platform/ui/column_text_widths.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/flex_grid_model.h"
#include "platform/ui/number_format.h"

#include <QEvent>
#include <QHeaderView>
#include <QScopeGuard>
#include <QStyle>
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
    // The style keeps a margin on each side of a cell's text, and the grid line takes a
    // pixel of the column; one more pixel covers the rounding of the text's width. A
    // check box and the outline tree's indent take room of their own.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const double room = 2 * margin + (showGrid() ? 1 : 0) + 1;
    const double checkRoom = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) + 2 * margin;
    bool grew = false;
    for (int c = 0; c < columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;  // measured whole when shown again
        const std::vector<std::pair<int, int>> ranges =
            whole.contains(c) ? std::vector<std::pair<int, int>>{{0, rowCount() - 1}} : changed;
        const QString format = colFormat(c);
        const NumberFormatParts parts = ParseNumberFormat(format);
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
                if (!text.isEmpty())
                    grew |= textWidths_->count(c, text, id, shownFont, beside);
            });
    }
    if (grew)
        layOutColumns();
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
