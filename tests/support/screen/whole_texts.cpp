#include "tests/support/screen/whole_texts.h"

#include "platform/ui/flex_grid.h"
#include "tests/support/screen/painted_texts.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QScrollBar>
#include <QSet>
#include <QStyle>

namespace {

QString Cell(int row, int col, const QString& text) {
    return QStringLiteral("(%1, %2) \"%3\"").arg(row).arg(col).arg(text);
}

bool Shown(const FlexGrid& grid, int row, int col) {
    return !grid.isRowHidden(row) && !grid.isColumnHidden(col) && grid.columnWidth(col) > 0 &&
           grid.mergedRange(row, col).width() == 1;
}

// Each text against its column's width, by the font metrics.
QStringList TooWide(const FlexGrid& grid) {
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const int line = grid.showGrid() ? 1 : 0;
    QStringList found;
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.cols(); ++c) {
            const QString text = grid.text(r, c);
            if (text.isEmpty() || !Shown(grid, r, c))
                continue;
            const int width = QFontMetrics(grid.cellFont(r, c), &grid).horizontalAdvance(text);
            const int room = grid.columnWidth(c) - line - 2 * margin;
            if (width > room)
                found << Cell(r, c, text) + QStringLiteral(" is %1 wide in a room of %2").arg(width).arg(room);
        }
    return found;
}

// The texts drawn with the grid scrolled to where it stands now.
QStringList DrawnCut(FlexGrid& grid, QSet<QPair<int, int>>& drawn) {
    QStringList found;
    const QRect view = grid.viewport()->rect();
    for (const PaintedText& painted : PaintedTexts(*grid.viewport())) {
        const QModelIndex at = grid.indexAt(painted.place.center().toPoint());
        if (!at.isValid() || !view.contains(painted.place.center().toPoint()))
            continue;
        const QString whole = grid.text(at.row(), at.column());
        const QRect cell = grid.visualRect(at);
        if (painted.text != whole)
            found << Cell(at.row(), at.column(), whole) + QStringLiteral(" drawn as \"%1\"").arg(painted.text);
        else if (painted.place.left() < cell.left() - 1 || painted.place.right() > cell.right() + 1)
            found << Cell(at.row(), at.column(), whole) + QStringLiteral(" drawn past its cell");
        drawn.insert({at.row(), at.column()});
    }
    return found;
}

}  // namespace

QStringList CutTexts(FlexGrid& grid) {
    QCoreApplication::processEvents();  // the widths the last changes gave
    QStringList found = TooWide(grid);
    QScrollBar* across = grid.horizontalScrollBar();
    const int start = across->value();
    QSet<QPair<int, int>> drawn;
    // A column at a time, or half a screen, so that each cell shows whole at some step.
    const int step =
        grid.horizontalScrollMode() == QAbstractItemView::ScrollPerItem ? 1 : std::max(across->pageStep() / 2, 1);
    for (int at = across->minimum();; at = std::min(at + step, across->maximum())) {
        across->setValue(at);
        found << DrawnCut(grid, drawn);
        if (at >= across->maximum())
            break;
    }
    across->setValue(start);
    // Every cell of the first screen's rows showed its text somewhere along the way.
    const QRect view = grid.viewport()->rect();
    for (int r = 0; r < grid.rows(); ++r) {
        const int top = grid.rowViewportPosition(r);
        if (top < 0 || top + grid.rowHeight(r) > view.height())
            continue;
        for (int c = 0; c < grid.cols(); ++c)
            if (Shown(grid, r, c) && !grid.text(r, c).isEmpty() && !drawn.contains({r, c}))
                found << Cell(r, c, grid.text(r, c)) + QStringLiteral(" not drawn");
    }
    return found;
}
