/*
 * Checks what FlexGrid keeps for its cells and rows besides plain values, and one percent format
 * of FormatNumber. The tests set state through the grid's own calls, then read it back after rows
 * have moved, nodes have folded or the user has clicked or typed. Tests that send clicks or keys
 * size and show the grid first, since the click points are taken from laid-out cells.
 */
#include "platform/ui/flex_grid.h"
#include "platform/ui/number_format.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A grid of a heading row and an outline: node 1 over leaves 2 and 3, node 4 over 5.
void Outline(FlexGrid& grid) {
    grid.setCols(2);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    grid.setRows(6);
    grid.setOutline(0, 5);
    // Indexed by grid row, so entry 0 only stands in for the heading and the loop skips it. Level
    // 1 makes a row a node, level 2 a leaf.
    const int levels[] = {0, 1, 2, 2, 1, 2};
    for (int r = 1; r < 6; ++r) {
        grid.setValue(r, 0, QStringLiteral("r%1").arg(r));
        grid.setRowOutline(r, levels[r] == 1, levels[r]);
    }
}

}  // namespace

TEST(NumberFormat, APercentFormatShowsHundredths) {
    EXPECT_EQ(FormatNumber(0.25, QStringLiteral("#.##%")), QStringLiteral("25%"));
    // 12.345 percent has one decimal too many and is expected to round up to 12.35; whole
    // percentages show no decimals and no bare point.
    EXPECT_EQ(FormatNumber(0.12345, QStringLiteral("#.##%")), QStringLiteral("12.35%"));
    EXPECT_EQ(FormatNumber(1, QStringLiteral("#.##%")), QStringLiteral("100%"));
}

TEST(FlexGridCells, PicturesCheckBoxesAndDataStayWithTheirCell) {
    FlexGrid grid;
    grid.setCols(2);
    grid.setRows(2);
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    grid.setCellPicture(1, 1, picture);
    grid.setCellChecked(1, 0, 1);
    grid.setCellData(1, 1, QStringLiteral("a note"));
    // Copies of a QPixmap share a cache key until one is changed, so equal keys prove it is this
    // picture, not one that looks alike.
    EXPECT_EQ(grid.cellPicture(1, 1).cacheKey(), picture.cacheKey());
    EXPECT_TRUE(grid.cellPicture(0, 1).isNull());
    EXPECT_EQ(grid.cellChecked(1, 0), 1);
    EXPECT_EQ(grid.cellChecked(1, 1), 0);
    grid.setCellChecked(1, 0, 2);
    EXPECT_EQ(grid.cellChecked(1, 0), 2);
    EXPECT_EQ(grid.cellData(1, 1).toString(), QStringLiteral("a note"));
    EXPECT_TRUE(grid.text(1, 1).isEmpty());  // data is not shown
    grid.setCellPicture(1, 1, QPixmap());
    EXPECT_TRUE(grid.cellPicture(1, 1).isNull());
}

TEST(FlexGridCells, RowsPutInOrTakenOutKeepTheOutlineOfTheOthers) {
    FlexGrid grid;
    Outline(grid);
    // Old rows 2 to 5 become 3 to 6 and take their levels along: leaf r2 is now row 3, node r4 row
    // 5. The new row starts at level 0.
    grid.insertGridRow(2);
    EXPECT_FALSE(grid.isSubtotal(2));
    EXPECT_EQ(grid.rowOutlineLevel(2), 0);
    EXPECT_EQ(grid.rowOutlineLevel(3), 2);
    EXPECT_TRUE(grid.isSubtotal(5));
    // This takes out node r1, so the blank row moves up to 1, r2 to 2 and node r4 to 4. One row in
    // and one out leaves 6.
    grid.removeGridRow(1);
    EXPECT_EQ(grid.text(2, 0), QStringLiteral("r2"));
    EXPECT_EQ(grid.rowOutlineLevel(2), 2);
    EXPECT_TRUE(grid.isSubtotal(4));
    EXPECT_EQ(grid.rows(), 6);
}

TEST(FlexGridCells, AFoldedNodeHidesTheRowsBelowIt) {
    FlexGrid grid;
    Outline(grid);
    grid.setOutlineTree(true);
    grid.resize(300, 200);
    grid.show();
    grid.setRowCollapsed(1, true);
    EXPECT_TRUE(grid.isRowHidden(2));
    EXPECT_TRUE(grid.isRowHidden(3));
    EXPECT_FALSE(grid.isRowHidden(4));
    EXPECT_FALSE(grid.isRowHidden(5));
    // The user unfolds it with a click on its mark at the left of the cell.
    const QRect cell = grid.cellRect(1, 0);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 7, cell.center().y()));
    EXPECT_FALSE(grid.isRowCollapsed(1));
    EXPECT_FALSE(grid.isRowHidden(2));
    // Folding node 4 hides its leaf, row 5. The insertion above moves both down by one, so the
    // fold is then looked for on row 5 and the hidden leaf on row 6.
    grid.setRowCollapsed(4, true);
    grid.insertGridRow(2);  // a row put into the open node stays shown, the folded one moves
    EXPECT_TRUE(grid.isRowCollapsed(5));
    EXPECT_TRUE(grid.isRowHidden(6));
}

// Nodes of one level folded at once; rows outside any node of that level stay shown.
TEST(FlexGridCells, EveryNodeOfALevelFoldsAtOnce) {
    FlexGrid grid;
    grid.setCols(1);
    grid.setRows(7);
    // A loose row, then two nodes of level 0 with rows of level 1 below them.
    const int levels[] = {1, 0, 1, 1, 0, 1};
    for (int r = 1; r < 7; ++r) {
        grid.setValue(r, 0, QStringLiteral("r%1").arg(r));
        // Every row is made a node here, so only the level decides which ones fold. The array has
        // no entry for row 0, hence r - 1.
        grid.setRowOutline(r, true, levels[r - 1]);
    }
    grid.setOutlineTree(true);
    grid.setNodesCollapsed(0, true);
    EXPECT_TRUE(grid.isRowCollapsed(2));
    EXPECT_TRUE(grid.isRowCollapsed(5));
    EXPECT_FALSE(grid.isRowCollapsed(1));
    const bool hidden[] = {false, false, true, true, false, true};
    for (int r = 1; r < 7; ++r)
        EXPECT_EQ(grid.isRowHidden(r), hidden[r - 1]) << r;
    grid.setNodesCollapsed(0, false);
    for (int r = 1; r < 7; ++r)
        EXPECT_FALSE(grid.isRowHidden(r)) << r;
}

TEST(FlexGridCells, EditingReportsItsStartEachKeyAndItsEnd) {
    FlexGrid grid;
    grid.setCols(2);
    grid.setRows(2);
    grid.setEditAsText(true);
    grid.setEditFilter([](int, int col) { return col == 1; });
    grid.setValue(1, 1, 2.5);
    grid.resize(300, 200);
    grid.show();
    QStringList events;
    QObject::connect(&grid, &FlexGrid::startEdit,
                     [&](int r, int c) { events << QStringLiteral("start %1,%2").arg(r).arg(c); });
    QObject::connect(&grid, &FlexGrid::cellEdit,
                     [&](int r, int c) { events << QStringLiteral("key %1,%2").arg(r).arg(c); });
    QObject::connect(&grid, &FlexGrid::afterEdit, [&](int r, int c) {
        // The cell is read inside the handler, so the expected entry also shows that the new value
        // is stored before afterEdit is sent.
        events << QStringLiteral("after %1,%2 %3").arg(r).arg(c).arg(grid.value(r, c).toString());
    });
    grid.editCell(1, 0);
    EXPECT_EQ(grid.cellEditor(), nullptr);  // refused by the filter
    grid.editCell(1, 1);
    QLineEdit* editor = grid.cellEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->selectedText(), QStringLiteral("2.5"));
    QTest::keyClicks(editor, QStringLiteral("ab"));
    grid.setCellBackColor(1, 1, Qt::yellow);  // a change of the cell's look keeps what is typed
    EXPECT_EQ(editor->text(), QStringLiteral("ab"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Enter commits only when the event loop runs, so without this the "after" entry would still
    // be missing from the list.
    QCoreApplication::processEvents();
    EXPECT_EQ(events, (QStringList{"start 1,1", "key 1,1", "key 1,1", "after 1,1 ab"}));
    EXPECT_EQ(grid.value(1, 1).typeId(), QMetaType::QString);
}

TEST(FlexGridCells, ACheckBoxTurnsOverOnAClickWhenAskedTo) {
    FlexGrid grid;
    grid.setCols(2);
    grid.setRows(2);
    grid.setCellChecked(1, 1, 1);
    grid.resize(300, 200);
    grid.show();
    int toggled = 0;
    QObject::connect(&grid, &FlexGrid::checkToggled, [&toggled](int, int) { ++toggled; });
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(1, 1).center());
    EXPECT_EQ(grid.cellChecked(1, 1), 1);
    grid.setCheckOnClick(true);
    // The same click with the option on turns state 1 into 2. The signal count of 1 shows that the
    // earlier click sent none.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(1, 1).center());
    EXPECT_EQ(grid.cellChecked(1, 1), 2);
    EXPECT_EQ(toggled, 1);
}
