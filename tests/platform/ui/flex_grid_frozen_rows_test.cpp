// The fixed rows stay at the top of a grid, and a click leaves its row under the pointer.
#include "platform/ui/flex_grid.h"
#include "tests/support/screen/painted_texts.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A shown grid of a heading row over 40 rows, as tall as 6.7 rows: its last row in view
// shows only in part, its text whole.
struct LongGrid {
    LongGrid() {
        grid.setCols(2);
        grid.setFixedRows(1);
        grid.setFixedCols(0);
        grid.setRows(41);
        grid.setValue(0, 0, QStringLiteral("Heading"));
        grid.setValue(0, 1, QStringLiteral("Other"));
        for (int r = 1; r < grid.rows(); ++r) {
            grid.setValue(r, 0, QStringLiteral("Row %1").arg(r));
            grid.setValue(r, 1, r);
        }
        const int frame = 2 * grid.frameWidth();
        grid.resize(300, frame + grid.horizontalScrollBar()->sizeHint().height() + grid.rowHeight(0) * 67 / 10);
        grid.show();
        QCoreApplication::processEvents();
        // Nothing of the heading row selected: it paints alike wherever it stands.
        grid.setCurrentCell(1, 1);
    }
    // The row in part at the viewport's bottom edge, and a point on the text of a row.
    int lastVisibleRow() const { return grid.rowAt(grid.viewport()->height() - 2); }
    QPoint onRow(int row) const {
        const QRect cell = grid.visualRect(grid.model()->index(row, 0));
        return {cell.left() + 6, cell.center().y()};
    }
    // What the grid paints in the heading row's band at the top of its viewport.
    QImage headingBand() {
        const QRect band(grid.viewport()->mapTo(&grid, QPoint(0, 0)),
                         QSize(grid.viewport()->width(), grid.rowHeight(0)));
        return grid.grab(band).toImage();
    }
    // The text painted at a point of the viewport.
    QString paintedAt(const QPoint& at) {
        const QPoint inGrid = grid.viewport()->mapTo(&grid, at);
        QString found;
        for (const PaintedText& t : PaintedTexts(grid))
            if (t.place.top() <= inGrid.y() && t.place.bottom() >= inGrid.y() && t.place.left() <= inGrid.x() &&
                t.place.right() >= inGrid.x())
                found = t.text;  // the last drawn is on top
        return found;
    }

    FlexGrid grid;
};

// The view scrolls a clicked row into full view only after the time of a double-click.
void WaitPastDoubleClick() { QTest::qWait(QApplication::doubleClickInterval() + 300); }

}  // namespace

TEST(FrozenRows, AClickOrRightClickOnTheLastVisibleRowKeepsTheHeadingAndTheRowUnderThePointer) {
    for (const bool right : {false, true}) {
        LongGrid g;
        QMenu menu;
        menu.addAction(QStringLiteral("Item"));
        if (right)
            g.grid.setRowMenu([&menu](int, int) { return &menu; });
        const QImage heading = g.headingBand();
        const int row = g.lastVisibleRow();
        ASSERT_GT(row, 1);
        ASSERT_GT(g.grid.rowViewportPosition(row) + g.grid.rowHeight(row), g.grid.viewport()->height());
        const QPoint at = g.onRow(row);
        QTest::mouseClick(g.grid.viewport(), right ? Qt::RightButton : Qt::LeftButton, {}, at);
        if (right) {
            ASSERT_EQ(QApplication::activePopupWidget(), &menu);
            EXPECT_EQ(menu.pos(), g.grid.viewport()->mapToGlobal(at));
            menu.close();
        }
        WaitPastDoubleClick();
        EXPECT_EQ(g.grid.currentRow(), row) << right;
        EXPECT_EQ(g.grid.rowAt(at.y()), row) << right;
        EXPECT_EQ(g.paintedAt(at), QStringLiteral("Row %1").arg(row)) << right;
        EXPECT_EQ(g.headingBand(), heading) << right;
    }
}

TEST(FrozenRows, TheHeadingRowStaysAtTheTopWhileTheOtherRowsScrollUnderIt) {
    LongGrid g;
    const QImage heading = g.headingBand();
    // Scrolled by the wheel's bar, to the last rows, and by the keys down to a row below.
    g.grid.verticalScrollBar()->setValue(g.grid.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(g.headingBand(), heading);
    const QPoint onHeading(g.grid.columnViewportPosition(0) + 5, g.grid.rowHeight(0) / 2);
    EXPECT_EQ(g.paintedAt(onHeading), QStringLiteral("Heading"));
    EXPECT_EQ(g.grid.rowAt(onHeading.y()), 0);
    EXPECT_EQ(g.grid.indexAt(onHeading).row(), 0);
    EXPECT_EQ(g.grid.visualRect(g.grid.model()->index(0, 0)).top(), 0);
    // The last row shows whole at the bottom.
    const int last = g.grid.rows() - 1;
    EXPECT_LE(g.grid.rowViewportPosition(last) + g.grid.rowHeight(last), g.grid.viewport()->height());
    // Up by the keys: each row the cursor reaches shows below the heading row, never under it.
    g.grid.setFocus();
    g.grid.setCurrentCell(last, 0);
    for (int r = last - 1; r >= 1; --r) {
        QTest::keyClick(&g.grid, Qt::Key_Up);
        ASSERT_EQ(g.grid.currentRow(), r);
        const QPoint mid(onHeading.x(), g.grid.visualRect(g.grid.model()->index(r, 0)).center().y());
        ASSERT_GE(mid.y(), g.grid.rowHeight(0)) << r;
        ASSERT_EQ(g.paintedAt(mid), QStringLiteral("Row %1").arg(r)) << r;
    }
    EXPECT_EQ(g.headingBand(), heading);
    // Back at the top, the grid shows its own heading row.
    EXPECT_EQ(g.grid.verticalScrollBar()->value(), 0);
    EXPECT_EQ(g.paintedAt(onHeading), QStringLiteral("Heading"));
}
