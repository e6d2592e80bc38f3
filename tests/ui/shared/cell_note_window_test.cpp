/*
 * Drives the note window in its two uses: shown beside a given cell, and opened to explain the
 * grid's current cell. The tests fake the loss of focus, then look at both the window and the
 * grid. Emptying a note clears its cell only when the window was given that cell through ShowNote.
 */
#include "platform/ui/flex_grid.h"
#include "ui/shared/cell_note_window.h"

#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// sendEvent delivers at once, so the window has reacted when this returns, whatever really has the
// focus.
void Deactivate(QWidget* window) {
    QEvent event(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(window, &event);
}

}  // namespace

TEST(CellNoteWindow, AnEmptiedNoteShownBesideItsCellGoesWithTheWindow) {
    FlexGrid grid;
    grid.setCols(3);
    grid.setRows(3);
    grid.setCellData(1, 2, QStringLiteral("A note"));
    QPixmap mark(8, 8);
    mark.fill(Qt::red);
    grid.setCellPicture(1, 2, mark);
    grid.resize(300, 200);
    grid.show();

    QPointer<CellNoteWindow> kept = new CellNoteWindow;
    kept->setNote(QStringLiteral("A note"));
    kept->ShowNote(&grid, 1, 2);
    EXPECT_TRUE(kept->isVisible());
    Deactivate(kept);
    // No event loop runs here, so the window's deferred deletion has to be carried out by hand
    // before the pointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(kept.isNull());
    EXPECT_EQ(grid.cellData(1, 2).toString(), QStringLiteral("A note"));

    QPointer<CellNoteWindow> emptied = new CellNoteWindow;
    emptied->setNote(QStringLiteral("A note"));
    emptied->ShowNote(&grid, 1, 2);
    emptied->findChild<QPlainTextEdit*>(QStringLiteral("txtNote"))->clear();
    // Losing the focus with an empty text removes both the cell's value and its picture.
    Deactivate(emptied);
    EXPECT_FALSE(grid.cellData(1, 2).isValid());
    EXPECT_TRUE(grid.cellPicture(1, 2).isNull());
}

TEST(CellNoteWindow, EscClosesItAndAnOpenedNoteRemembersNoCell) {
    FlexGrid grid;
    grid.setCols(2);
    grid.setRows(2);
    grid.setCellData(1, 1, QString(51, QLatin1Char('n')));
    grid.setCurrentCell(1, 1);
    QPointer<CellNoteWindow> window = CellNoteWindow::ExplainCell(grid);
    ASSERT_FALSE(window.isNull());
    auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("txtNote"));
    // Lines break after 50 characters: 51 give a line of 50, a line of one and a closing line
    // break.
    EXPECT_EQ(window->note(), QString(50, QLatin1Char('n')) + QStringLiteral("\nn\n"));
    text->clear();
    Deactivate(window);  // no cell remembered: the grid keeps its note
    EXPECT_TRUE(grid.cellData(1, 1).isValid());

    window = CellNoteWindow::ExplainCell(grid);
    QTest::keyClick(window->findChild<QPlainTextEdit*>(QStringLiteral("txtNote")), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    grid.setCurrentCell(0, 1);
    EXPECT_EQ(CellNoteWindow::ExplainCell(grid), nullptr);  // the heading row
    // The cell is filled, so the null result cannot come from an empty cell.
    grid.setCellData(1, 0, 5);
    grid.setCurrentCell(1, 0);
    EXPECT_EQ(CellNoteWindow::ExplainCell(grid), nullptr);  // the heading column
}
