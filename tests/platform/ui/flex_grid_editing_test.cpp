/*
 * Drives a FlexGrid's cell editor as calling code and a user would: editCell opens it, text goes
 * into its QLineEdit, and Enter or finishEdit ends it. A filter is asked before an editor opens
 * and a validator before its text reaches the cell, while signal spies count what the grid reports
 * on the way. The tests share a fixture that gives each a fresh, shown grid of 3 by 3 with one
 * heading row, edited as text.
 */
#include "platform/ui/flex_grid.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class FlexGridEditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        grid.setCols(3);
        grid.setRows(3);
        grid.setFixedRows(1);
        grid.setEditAsText(true);
        grid.resize(400, 200);
        grid.show();
    }
    FlexGrid grid;
};

TEST_F(FlexGridEditingTest, TheFilterDecidesWhetherAnEditorOpens) {
    QList<QPair<int, int>> asked;
    grid.setEditFilter([&](int row, int col) {
        asked << qMakePair(row, col);
        return col != 1;
    });
    QSignalSpy started(&grid, &FlexGrid::startEdit);
    grid.editCell(1, 1);
    EXPECT_EQ(grid.cellEditor(), nullptr);
    EXPECT_EQ(started.count(), 0);
    grid.editCell(2, 2);
    ASSERT_NE(grid.cellEditor(), nullptr);
    EXPECT_EQ(started.count(), 1);
    // The filter was asked once for each editCell, the refused one included, with the row and
    // column in that order.
    EXPECT_EQ(asked, (QList<QPair<int, int>>{{1, 1}, {2, 2}}));
}

TEST_F(FlexGridEditingTest, ARefusedTextKeepsTheEditorOpenAndTheCellAsItWas) {
    grid.setValue(1, 2, QStringLiteral("old"));
    grid.setEditValidator([](int, int, const QString& text) { return text != QStringLiteral("bad"); });
    QSignalSpy after(&grid, &FlexGrid::afterEdit);
    QSignalSpy keys(&grid, &FlexGrid::keyDownEdit);
    grid.editCell(1, 2);
    QLineEdit* editor = grid.cellEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->selectedText(), "old");
    QTest::keyClicks(editor, QStringLiteral("bad"));
    EXPECT_EQ(keys.count(), 3);
    EXPECT_EQ(keys.at(0).at(0).toInt(), 1);
    EXPECT_EQ(keys.at(0).at(1).toInt(), 2);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor takes Enter before it commits
    // Comparing with the first pointer shows that the refused Enter left this very editor open and
    // did not open a new one.
    EXPECT_EQ(grid.cellEditor(), editor);
    EXPECT_EQ(grid.text(1, 2), "old");
    EXPECT_EQ(after.count(), 0);

    editor->setText(QStringLiteral("good"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor takes Enter before it commits
    EXPECT_EQ(grid.cellEditor(), nullptr);
    EXPECT_EQ(grid.text(1, 2), "good");
    ASSERT_EQ(after.count(), 1);
    EXPECT_EQ(after.at(0).at(0).toInt(), 1);
    EXPECT_EQ(after.at(0).at(1).toInt(), 2);
}

TEST_F(FlexGridEditingTest, FinishEditTakesAnAcceptedTextAndDropsARefusedOne) {
    grid.setEditValidator([](int, int, const QString& text) { return !text.startsWith('-'); });
    grid.editCell(1, 0);
    grid.cellEditor()->setText(QStringLiteral("-1"));
    // Unlike Enter, finishEdit closes the editor even when the validator refuses the text, and its
    // result can be read without a turn of the event loop.
    grid.finishEdit();
    EXPECT_EQ(grid.cellEditor(), nullptr);
    EXPECT_EQ(grid.text(1, 0), "");
    grid.editCell(1, 0);
    grid.cellEditor()->setText(QStringLiteral("5"));
    grid.finishEdit();
    EXPECT_EQ(grid.text(1, 0), "5");
}

TEST_F(FlexGridEditingTest, MarkingTheCellWhileTypingKeepsTheTypedText) {
    grid.setValue(1, 1, 12.0);
    // The handler changes the cell in the middle of typing. If that reloaded the editor from the
    // cell, the stored 12 would overwrite the typed digits.
    QObject::connect(&grid, &FlexGrid::keyDownEdit, &grid,
                     [this](int row, int col) { grid.setCellBackColor(row, col, QColor(255, 255, 0)); });
    grid.editCell(1, 1);
    QLineEdit* editor = grid.cellEditor();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, QStringLiteral("13"));
    EXPECT_EQ(editor->text(), "13");
}

TEST_F(FlexGridEditingTest, EditCellOpensAnEditorWhileTheGridIsNotEditable) {
    // This flag does not bind editCell, which code calls directly.
    grid.setEditable(false);
    grid.editCell(2, 1);
    EXPECT_NE(grid.cellEditor(), nullptr);
}

TEST_F(FlexGridEditingTest, APictureStaysWithItsCellUntilTakenAway) {
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    grid.setCellPicture(1, 0, picture);
    EXPECT_EQ(grid.cellPicture(1, 0).size(), QSize(8, 8));
    EXPECT_TRUE(grid.cellPicture(2, 0).isNull());
    // A null pixmap is what takes a picture away.
    grid.setCellPicture(1, 0, QPixmap());
    EXPECT_TRUE(grid.cellPicture(1, 0).isNull());
    grid.setCellPicture(9, 0, picture);  // outside the grid: nothing
}

}  // namespace
