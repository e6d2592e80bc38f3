/*
 * Drives validation screens in tests by sending mouse events to a grid's viewport, answering the
 * date dialog from a timer, and resetting the period flag and frame around each test.
 */
#include "tests/ui/validation/validation_screen.h"

#include "platform/ui/flex_grid.h"
#include "ui/shared/compilation_date_dialog.h"
#include "ui/validation/data_status_window.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

DateSetterAnswer::DateSetterAnswer() {
    // The timer repeats, so a tick without this dialog on top just waits for the next, and later
    // dialogs are answered too.
    connect(&timer_, &QTimer::timeout, this, [this] {
        auto* setter = qobject_cast<CompilationDateDialog*>(QApplication::activeModalWidget());
        if (!setter)
            return;
        ++shown;
        if (setUp)
            setUp(setter);
        clickButton(setter, ok ? "cmdOK" : "cmdCancel");
    });
    timer_.start(20);
}

void ValidationScreen::SetUp() {
    QueryTest::SetUp();
    // A skip or fatal failure in the base only returns from its own SetUp, so it must be checked
    // here.
    if (IsSkipped() || HasFatalFailure())
        return;
    program.answer = QMessageBox::Ok;
    DataStatusWindow::setPeriodChosen(false);
    frame = std::make_unique<RecordingFrame>();
}

void ValidationScreen::TearDown() {
    frame.reset();
    DataStatusWindow::setPeriodChosen(false);
    QueryTest::TearDown();
}

namespace {
QPoint cellCentre(FlexGrid* grid, int row, int col) {
    // Scrolling comes first because the cell's rectangle depends on the scroll position.
    grid->scrollToCell(row, col);
    return grid->cellRect(row, col).center();
}
}  // namespace

void ValidationScreen::doubleClickCell(FlexGrid* grid, int row, int col) {
    const QPoint at = cellCentre(grid, row, col);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();  // what the double-click opens, once the grid has handled it
}

void ValidationScreen::clickCell(FlexGrid* grid, int row, int col) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, row, col));
}

void ValidationScreen::hoverCell(FlexGrid* grid, int row, int col) {
    const QPoint at = cellCentre(grid, row, col);
    // Sent directly, the move is handled before the call returns, without moving the real cursor.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(grid->viewport()->mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
}

// Runs pending deleteLater() deletions now, for all objects of this thread; pointers to them
// dangle afterwards.
void ValidationScreen::flushClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
