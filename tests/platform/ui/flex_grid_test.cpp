/*
 * Drives the grid through its public calls and real mouse events, and checks the number
 * formatting, colour conversion and PDF printing used beside it. Fill gives many tests the same
 * start: a heading in row 0 and three body rows sorted by neither column, so that a sort by either
 * one shows. Tests that use the mouse size and show the grid first and take their points from the
 * cells' rectangles. Columns move in two ways: moveColumn and drags under setColumnsMovable
 * renumber them, while drags under setColumnOrderMovable change only the position a column is
 * shown at.
 */
#include "platform/ui/flex_grid.h"
#include "platform/ui/grid_document.h"
#include "platform/ui/number_format.h"
#include "platform/ui/win_color.h"
#include "tests/support/screen/controls.h"

#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(NumberFormat, ShowsAtMostTheFormatsDecimals) {
    struct Case {
        double value;
        const char* format;
        const char* shown;
    };
    // A # place is dropped when it has nothing to show and a 0 place is kept: 100.5 in "#.##"
    // gives "100.5", 2.0 in "0.00" gives "2.00". Thousands are grouped only where the format has a
    // comma. A value that rounds to zero loses its minus sign, so -0.001 gives "0".
    const Case cases[] = {
        {101.234, "#.##", "101.23"},
        {100.0, "#.##", "100"},
        {100.5, "#.##", "100.5"},
        {0.5, "#.##", "0.5"},
        {-0.001, "#.##", "0"},
        {-12.345, "#.##", "-12.35"},
        {1234567.5, "#.##", "1234567.5"},
        {1234.5, "#,##0.0", "1,234.5"},
        {-1234567.0, "#,##0", "-1,234,567"},
        {2.0, "0.00", "2.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(c.value, QString::fromLatin1(c.format)), QString::fromLatin1(c.shown))
            << c.value << c.format;
}

TEST(NumberFormat, ReadsNumbersFromValuesAndTexts) {
    double n = 0;
    EXPECT_TRUE(ReadNumber(QVariant(2.5), &n));
    EXPECT_EQ(n, 2.5);
    // Spaces around the digits do not stop a text from being read as a number.
    EXPECT_TRUE(ReadNumber(QVariant(QStringLiteral(" 101.25 ")), &n));
    EXPECT_EQ(n, 101.25);
    // An empty text, a word and an invalid value are refused through the return value, so a caller
    // can tell "no number" from a real 0.
    EXPECT_FALSE(ReadNumber(QVariant(QString()), &n));
    EXPECT_FALSE(ReadNumber(QVariant(QStringLiteral("Bread")), &n));
    EXPECT_FALSE(ReadNumber(QVariant(), &n));
}

TEST(WinColor, ReadsRgbValuesRedFirstAndSystemColours) {
    // The lowest byte is red: 0x8080FF splits into FF red, 80 green and 80 blue, and 128 is 0x80
    // in the red byte alone.
    EXPECT_EQ(WinColor(0x8080FF), QColor(0xFF, 0x80, 0x80));
    EXPECT_EQ(WinColor(128), QColor(0x80, 0, 0));
    EXPECT_EQ(WinColorValue(QColor(0xFF, 0x80, 0x80)), 0x8080FFu);
    // With the top bit set the value is no RGB colour but the number of a system colour; 5 is the
    // window background, which Qt's palette calls Base.
    EXPECT_EQ(WinColor(0x80000005), QGuiApplication::palette().color(QPalette::Base));
}

namespace {

// A grid of one fixed row and no fixed column: a text column and a number column.
void Fill(FlexGrid& grid) {
    grid.setCols(2);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    // Only the heading row exists before the load; the three rows loaded below it make four in
    // all.
    grid.setRows(1);
    grid.setValue(0, 0, QStringLiteral("Name"));
    grid.setValue(0, 1, QStringLiteral("Index"));
    grid.setColFormat(1, QStringLiteral("#.##"));
    grid.setColDataType(1, FlexGrid::TypeDouble);
    // The numbers are chosen to tell sorting and formatting apart: 9.5 comes before 10 by value
    // but after it as text, and 100.126 has one decimal more than the column's format shows.
    grid.loadRows({{QStringLiteral("b"), 10.0}, {QStringLiteral("a"), 9.5}, {QStringLiteral("c"), 100.126}});
}

}  // namespace

TEST(FlexGrid, KeepsTheRawValueAndShowsItInTheColumnsFormat) {
    FlexGrid grid;
    Fill(grid);
    ASSERT_EQ(grid.rows(), 4);
    // The format is applied only when the text is asked for; the value keeps its third decimal,
    // which the text rounds to 100.13.
    EXPECT_EQ(grid.value(3, 1).toDouble(), 100.126);
    EXPECT_EQ(grid.text(3, 1), QStringLiteral("100.13"));
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("10"));
    EXPECT_EQ(grid.text(1, 0), QStringLiteral("b"));
}

TEST(FlexGrid, SortsBodyRowsByValueAndKeepsFixedRowsOnTop) {
    FlexGrid grid;
    Fill(grid);
    grid.setCellBackColor(3, 0, Qt::red);  // travels with its row
    // By value the order is 9.5, 10, 100.126, so the names read a, b, c; row 0 takes no part in
    // the sort.
    grid.sortRows(1, Qt::AscendingOrder);
    EXPECT_EQ(grid.text(0, 1), QStringLiteral("Index"));
    EXPECT_EQ(grid.text(1, 0), QStringLiteral("a"));
    EXPECT_EQ(grid.text(2, 0), QStringLiteral("b"));
    EXPECT_EQ(grid.text(3, 0), QStringLiteral("c"));
    EXPECT_EQ(grid.cellBackColor(3, 0), QColor(Qt::red));
    grid.sortRows(1, Qt::DescendingOrder);
    EXPECT_EQ(grid.text(1, 0), QStringLiteral("c"));
    grid.sortRows(0, Qt::AscendingOrder);
    EXPECT_EQ(grid.text(1, 0), QStringLiteral("a"));
}

// A cell's looks, check box and note go with its value when rows are sorted or a column
// moved, and so does a mark kept on the cell; hidden rows stay where they are.
TEST(FlexGrid, ACellsLooksCheckBoxAndNoteGoWithItsValue) {
    FlexGrid grid;
    Fill(grid);
    // Colour, check and note all go on the "a" row, on both of its columns, while it is still row
    // 2.
    grid.setCellForeColor(2, 1, Qt::blue);
    grid.setCellChecked(2, 0, 1);
    grid.setCellData(2, 0, QStringLiteral("note a"));
    grid.setRowHidden(3, true);
    // A persistent index follows its cell only if the model reports where each cell went, so this
    // fails if a sort or a column move rearranges the data without updating such indexes.
    const QPersistentModelIndex mark(grid.model()->index(2, 0));

    // The sort by name swaps rows 1 and 2 and leaves "c" in row 3.
    grid.sortRows(0, Qt::AscendingOrder);
    EXPECT_EQ(grid.text(1, 0), QStringLiteral("a"));
    EXPECT_EQ(grid.cellForeColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(grid.cellChecked(1, 0), 1);
    EXPECT_EQ(grid.cellData(1, 0), QStringLiteral("note a"));
    // Row 2 now holds "b", which never had a check, note or colour; nothing may stay behind at the
    // old place.
    EXPECT_EQ(grid.cellChecked(2, 0), 0);
    EXPECT_FALSE(grid.cellData(2, 0).isValid());
    EXPECT_FALSE(grid.cellForeColor(2, 1).isValid());
    EXPECT_EQ(mark.row(), 1);
    EXPECT_TRUE(grid.isRowHidden(3));
    EXPECT_FALSE(grid.isRowHidden(1));

    // With two columns this swaps them: the names and their check, note and mark are now column 1,
    // the numbers and their blue column 0.
    grid.moveColumn(0, 1);
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("a"));
    EXPECT_EQ(grid.text(1, 0), QStringLiteral("9.5"));
    EXPECT_EQ(grid.cellForeColor(1, 0), QColor(Qt::blue));
    EXPECT_EQ(grid.cellChecked(1, 1), 1);
    EXPECT_EQ(grid.cellData(1, 1), QStringLiteral("note a"));
    EXPECT_EQ(mark.column(), 1);
}

TEST(FlexGrid, ExplorerBarSortsOnAClickOnTheHeading) {
    FlexGrid grid;
    Fill(grid);
    grid.setExplorerBar(true);
    grid.resize(400, 300);
    grid.show();
    // The rectangle is taken after the grid is shown, when its columns are laid out at their final
    // size.
    const QRect heading = grid.visualRect(grid.model()->index(0, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, heading.center());
    EXPECT_EQ(grid.text(1, 0), QStringLiteral("a"));
    // A second click on the same heading turns the order round: first 9.5 ("a") was on top, now
    // 100.126 ("c").
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, heading.center());
    EXPECT_EQ(grid.text(1, 0), QStringLiteral("c"));
}

TEST(FlexGrid, AColumnMovesWithItsCellsLooksAndSettings) {
    FlexGrid grid;
    Fill(grid);
    grid.setCols(3);
    grid.setValue(0, 2, QStringLiteral("Flag"));
    grid.setValue(1, 2, QStringLiteral("x"));
    grid.setColAlignment(0, FlexGrid::CenterCenter);
    grid.setCellForeColor(2, 1, Qt::red);
    // Three different shares, so that the widths show which column each share went with.
    grid.setColumnShares({0.2, 0.5, 0.3});
    grid.moveColumn(1, 0);
    EXPECT_EQ(grid.text(0, 0), QStringLiteral("Index"));
    EXPECT_EQ(grid.text(0, 1), QStringLiteral("Name"));
    EXPECT_EQ(grid.text(3, 0), QStringLiteral("100.13"));  // the format went with it
    EXPECT_EQ(grid.colFormat(1), QString());
    EXPECT_EQ(grid.colDataType(0), FlexGrid::TypeDouble);
    EXPECT_EQ(grid.colAlignment(1), FlexGrid::CenterCenter);
    EXPECT_EQ(grid.cellForeColor(2, 0), QColor(Qt::red));
    grid.resize(400, 300);
    grid.show();
    const int width = grid.viewport()->width();
    // A share is taken of the viewport's width and cut to whole pixels; after the move 0.5 belongs
    // to column 0 and 0.2 to column 1.
    EXPECT_EQ(grid.columnWidth(0), int(0.5 * width));
    EXPECT_EQ(grid.columnWidth(1), int(0.2 * width));
    // Moving the first column to the end shifts the two between one place left: Index, Name, Flag
    // becomes Name, Flag, Index.
    grid.moveColumn(0, 2);
    EXPECT_EQ(grid.text(0, 0), QStringLiteral("Name"));
    EXPECT_EQ(grid.text(0, 1), QStringLiteral("Flag"));
    EXPECT_EQ(grid.text(0, 2), QStringLiteral("Index"));
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("x"));
    // A grid with merged cells keeps its columns.
    grid.mergeCells(1, 0, 1, 2);
    grid.moveColumn(2, 0);
    EXPECT_EQ(grid.text(0, 0), QStringLiteral("Name"));
}

TEST(FlexGrid, ExplorerBarDragsAColumnByItsHeadingWhenColumnsMayMove) {
    FlexGrid grid;
    Fill(grid);
    grid.setExplorerBar(true);
    grid.resize(400, 300);
    grid.show();
    // Worked out anew at each call, since the columns under these numbers change as they move.
    auto heading = [&grid](int col) { return grid.visualRect(grid.model()->index(0, col)).center(); };
    dragWithMouse(grid.viewport(), heading(1), heading(0));
    EXPECT_EQ(grid.text(0, 0), QStringLiteral("Name"));  // not movable: nothing moves

    grid.setColumnsMovable(true);
    dragWithMouse(grid.viewport(), heading(1), heading(0));
    EXPECT_EQ(grid.text(0, 0), QStringLiteral("Index"));
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("b"));  // a drop is no click: the rows keep their order
    // A drag that starts on a body row moves nothing.
    dragWithMouse(grid.viewport(), grid.visualRect(grid.model()->index(2, 1)).center(), heading(0));
    EXPECT_EQ(grid.text(0, 0), QStringLiteral("Index"));
}

TEST(FlexGrid, CellLooksAreTheirOwnOrTheFixedCellsOnes) {
    FlexGrid grid;
    Fill(grid);
    EXPECT_FALSE(grid.cellBackColor(1, 0).isValid());
    // Ranges are given as first row, first column, last row, last column, both ends included: here
    // the two cells of row 1.
    grid.setRangeBackColor(1, 0, 1, 1, QColor(255, 128, 128));
    grid.setRangeBold(1, 0, 1, 1, true);
    EXPECT_EQ(grid.cellBackColor(1, 1), QColor(255, 128, 128));
    EXPECT_TRUE(grid.cellFont(1, 1).bold());
    EXPECT_FALSE(grid.cellFont(2, 1).bold());
    // Fixed cells paint with the fixed colours, and have none of their own.
    EXPECT_FALSE(grid.cellBackColor(0, 0).isValid());
    // The fixed colour comes from the model when it paints, while cellBackColor tells only what
    // was set on the cell itself.
    EXPECT_EQ(grid.model()->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), grid.backColorFixed());
    // An invalid colour takes the cell's own colour away.
    grid.setCellBackColor(1, 1, QColor());
    EXPECT_FALSE(grid.cellBackColor(1, 1).isValid());
}

TEST(FlexGrid, MergedRangesCoverTheirCells) {
    FlexGrid grid;
    grid.setCols(4);
    grid.setRows(4);
    grid.mergeCells(1, 1, 2, 3);
    // The rectangle has columns as x and rows as y: rows 1 to 2 and columns 1 to 3 give x 1, y 1,
    // width 3, height 2. A cell outside any merge is a range of one.
    EXPECT_EQ(grid.mergedRange(2, 3), QRect(1, 1, 3, 2));
    EXPECT_EQ(grid.mergedRange(0, 0), QRect(0, 0, 1, 1));
    EXPECT_EQ(grid.rowSpan(1, 1), 2);
    EXPECT_EQ(grid.columnSpan(1, 1), 3);
}

TEST(FlexGrid, SavesEveryRowAndColumnAsTabSeparatedText) {
    QTemporaryDir dir;
    FlexGrid grid;
    Fill(grid);
    // Hiding a column affects the screen only; the file below still has the names.
    grid.setColumnHidden(0, true);
    const QString path = dir.filePath(QStringLiteral("grid.xls"));
    ASSERT_TRUE(grid.saveGrid(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("Name\tIndex\nb\t10\na\t9.5\nc\t100.13\n"));
    // A missing folder is not created; the save reports failure.
    EXPECT_FALSE(grid.saveGrid(dir.filePath(QStringLiteral("missing/grid.xls"))));
}

TEST(GridDocument, PrintsAHeadingAndALongGridOnSeveralPages) {
    QTemporaryDir dir;
    FlexGrid grid;
    grid.setCols(3);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    grid.setRows(1);
    grid.setValue(0, 0, QStringLiteral("Code"));
    QList<QVariantList> rows;
    for (int i = 0; i < 300; ++i)
        rows.append({QStringLiteral("C%1").arg(i), i * 1.5, QStringLiteral("row")});
    grid.loadRows(rows);
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    {
        // The writer lives in its own block because it completes the file when destroyed, which
        // must happen before the file is read back.
        QPdfWriter pdf(path);
        pdf.setPageOrientation(QPageLayout::Landscape);
        RenderGridDocument(pdf, QStringLiteral("VAD Index Compilation Report\r\nSTPR Period: 07/2002"), grid);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Counts page objects by the character after "/Page", so that the "/Pages" node of the page
    // tree is not taken for a page.
    EXPECT_GE(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2);
}

TEST(FlexGrid, SortsBySeveralColumnsTheFirstDecidingFirst) {
    FlexGrid grid;
    grid.setCols(2);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    grid.setRows(1);
    grid.loadRows({{QStringLiteral("b"), QStringLiteral("10")},
                   {QStringLiteral("a"), QStringLiteral("9")},
                   {QStringLiteral("b"), QStringLiteral("9")},
                   {QStringLiteral("a"), QStringLiteral("x")}});
    // Column 0 puts the "a" rows before the "b" rows; column 1 only orders rows that are equal in
    // column 0.
    grid.sortRowsBy({0, 1}, Qt::AscendingOrder);
    QStringList order;
    for (int r = 1; r < grid.rows(); ++r)
        order << grid.text(r, 0) + grid.text(r, 1);
    // Numbers by value ("9" before "10"), numbers before texts.
    EXPECT_EQ(order, QStringList({"a9", "ax", "b9", "b10"}));
}

namespace {

// Drags with the left button from one cell's centre to another's, as a user does.
void Drag(FlexGrid& grid, int row, int fromCol, int toCol) {
    // Both points are fixed before the press, so a column that shifts during the drag cannot
    // change the target.
    const QPoint from = grid.visualRect(grid.model()->index(row, fromCol)).center();
    const QPoint to = grid.visualRect(grid.model()->index(row, toCol)).center();
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(grid.viewport(), to);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, to);
}

}  // namespace

TEST(FlexGrid, DraggingAHeadingMovesTheColumnAndAClickStillSorts) {
    FlexGrid grid;
    grid.setCols(3);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    grid.setRows(1);
    for (int c = 0; c < 3; ++c)
        grid.setValue(0, c, QStringLiteral("H%1").arg(c));
    grid.loadRows({{QStringLiteral("b"), 1, QStringLiteral("x")}, {QStringLiteral("a"), 2, QStringLiteral("y")}});
    grid.setExplorerBar(true);
    grid.setColumnOrderMovable(true);
    grid.resize(400, 200);
    grid.show();
    // Selects a body row, so that a heading press that changed the selection would show.
    grid.setCurrentCell(2, 0);

    QList<QPair<int, int>> moved;
    QObject::connect(&grid, &FlexGrid::afterMoveColumn,
                     [&](int col, int position) { moved << qMakePair(col, position); });
    Drag(grid, 0, 0, 2);
    // Dropped on the last heading, column 0 is shown at position 2 and the others close up, giving
    // the order 1, 2, 0.
    EXPECT_EQ(grid.colPosition(0), 2);
    EXPECT_EQ(grid.colAtPosition(0), 1);
    EXPECT_EQ(moved, (QList<QPair<int, int>>{{0, 2}}));
    // The column keeps its number: its cells are read where they always were.
    EXPECT_EQ(grid.text(1, 0), QStringLiteral("b"));
    // A press on a heading leaves the selected row alone.
    EXPECT_EQ(grid.currentRow(), 2);

    // A slot may hold a column in place.
    QObject::connect(&grid, &FlexGrid::beforeMoveColumn, [&grid](int col, int* position) {
        if (col == 2)
            *position = grid.colPosition(col);
    });
    const int before = grid.colPosition(2);
    Drag(grid, 0, 2, 1);
    EXPECT_EQ(grid.colPosition(2), before);
    EXPECT_EQ(moved.size(), 1);

    // A click (press and release on one heading) sorts by that column.
    const QPoint heading = grid.visualRect(grid.model()->index(0, 0)).center();
    // Column 0 is now the rightmost one; its rectangle is still found by its number, and the sort
    // leaves it there.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, heading);
    EXPECT_EQ(grid.text(1, 0), QStringLiteral("a"));
    EXPECT_EQ(grid.colPosition(0), 2);
}

TEST(FlexGrid, TellsWhichButtonWentDownAndWhere) {
    FlexGrid grid;
    Fill(grid);
    grid.resize(400, 200);
    grid.show();
    QList<Qt::MouseButton> buttons;
    QObject::connect(&grid, &FlexGrid::mouseDown,
                     [&](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint&) { buttons << button; });
    const QPoint cell = grid.visualRect(grid.model()->index(2, 0)).center();
    QTest::mousePress(grid.viewport(), Qt::RightButton, {}, cell);
    QTest::mouseRelease(grid.viewport(), Qt::RightButton, {}, cell);
    // The whole list is compared, so a second signal for the same press, or one for the release,
    // would fail too.
    EXPECT_EQ(buttons, QList<Qt::MouseButton>{Qt::RightButton});
    // The right button also makes the pressed row current.
    EXPECT_EQ(grid.currentRow(), 2);
}

TEST(FlexGrid, CellsCarryAPicture) {
    FlexGrid grid;
    Fill(grid);
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    grid.setCellPicture(1, 0, picture);
    // Pixmaps have no equality operator, so their images are compared.
    EXPECT_EQ(grid.cellPicture(1, 0).toImage(), picture.toImage());
    EXPECT_TRUE(grid.cellPicture(2, 0).isNull());
    // A null pixmap removes the picture.
    grid.setCellPicture(1, 0, QPixmap());
    EXPECT_TRUE(grid.cellPicture(1, 0).isNull());
}

TEST(FlexGrid, SavesTheColumnsInTheOrderTheyAreShownAndSaysWhyASaveFailed) {
    QTemporaryDir dir;
    FlexGrid grid;
    Fill(grid);
    // Shows the number column first; the file follows the shown order in the heading and in each
    // row.
    grid.showColumnAt(1, 0);
    const QString path = dir.filePath(QStringLiteral("grid.txt"));
    ASSERT_TRUE(grid.saveGrid(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("Index\tName\n10\tb\n9.5\ta\n100.13\tc\n"));
    QString error;
    EXPECT_FALSE(grid.saveGrid(dir.filePath(QStringLiteral("missing/grid.txt")), &error));
    // The error text is optional for the caller, but is filled in when a save fails and a string
    // was passed.
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing/grid.txt"))));
}

TEST(FlexGrid, DraggingAHeadingsEdgeSetsTheColumnsWidth) {
    FlexGrid grid;
    Fill(grid);
    grid.setColumnOrderMovable(true);
    grid.setUserResizing(true);
    grid.resize(400, 200);
    grid.show();
    grid.setColumnShares({0.25, 0.25});
    const int width = grid.columnWidth(0);
    const QRect heading = grid.visualRect(grid.model()->index(0, 0));
    // The heading's last pixel is on the resize grip. Moving and resizing are both switched on, so
    // the place of the press alone decides which one the drag does.
    const QPoint edge(heading.right(), heading.center().y());
    QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(grid.viewport(), edge + QPoint(40, 0));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, edge + QPoint(40, 0));
    // A few pixels of tolerance, since the press is not exactly on the border between the columns.
    EXPECT_NEAR(grid.columnWidth(0), width + 40, 2);
    EXPECT_EQ(grid.colPosition(0), 0);  // resized, not moved
    // Shares are worked out again on a resize: a quarter of 600 would be about 150, while the
    // dragged width is about 140, so a width falling back to its share would show.
    grid.resize(600, 200);
    EXPECT_NEAR(grid.columnWidth(0), width + 40, 2);  // the user's width stays
}
