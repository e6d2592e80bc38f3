/*
 * Prepares the data, settings and frame that product windows need, and turns a test's wishes into
 * mouse and key events on their grid. Double-clicking and typing both start with a plain click and
 * then look for the editor it may have opened. The gestures run the event loop before they return,
 * so a test can check the outcome at once.
 */
#include "tests/ui/products/product_screen.h"

#include "platform/ui/flex_grid.h"
#include "shell/first_run_settings.h"
#include "ui/products/product_window.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

void ProductScreen::SetUp() {
    BasketTest::SetUp();
    // A skip or fatal failure in the base SetUp ends only that function, so it has to be asked
    // about here.
    if (IsSkipped() || HasFatalFailure())
        return;
    loadExample();
    for (const auto& [key, value] : FirstRunSettings(ctx.accessLoc))
        program.settings.preset(key, value);
    frame = std::make_unique<RecordingFrame>();
}

void ProductScreen::TearDown() {
    // Taken down in the reverse order of SetUp, so the frame does not outlive what the base
    // fixture provides.
    frame.reset();
    BasketTest::TearDown();
}

ProductWindow* ProductScreen::open(int estSN, const QString& code) {
    return ProductWindow::LoadProduct(ctx, *frame, estSN, QStringLiteral("Outlet %1").arg(estSN),
                                      QStringLiteral(" X-%1 ").arg(estSN), code);
}

FlexGrid* ProductScreen::gridOf(const ProductWindow* window) { return child<FlexGrid>(window, "fgProd"); }

void ProductScreen::click(FlexGrid* grid, int row, int col, Qt::MouseButton button, int fromRight) {
    // Scrolling comes first because it moves the cell, and the rectangle is read in viewport
    // coordinates.
    grid->scrollToCell(row, col);
    const QRect cell = grid->cellRect(row, col);
    // A negative distance means the middle. Otherwise a cell with left 100 and width 80 clicked 5
    // from the right gives x = 175.
    const QPoint at = fromRight < 0 ? cell.center() : QPoint(cell.left() + cell.width() - fromRight, cell.center().y());
    QTest::mouseClick(grid->viewport(), button, {}, at);
    QCoreApplication::processEvents();  // what the click started once the grid has handled it
}

void ProductScreen::doubleClick(FlexGrid* grid, int row, int col) {
    // As the desktop delivers one: a click, then the double-click and a release to the
    // widget under the pointer, which is the cell's editor when the click opened one.
    click(grid, row, col);
    const QPoint at = grid->cellRect(row, col).center();
    QWidget* target = grid->viewport();
    QPoint pos = at;
    if (QLineEdit* editor = grid->cellEditor()) {
        target = editor;
        pos = editor->mapFrom(grid->viewport(), at);
    }
    // The double-click may destroy its target, such as a closing editor; the guarded pointer is
    // then null and no release is sent.
    const QPointer<QWidget> alive = target;
    QTest::mouseDClick(target, Qt::LeftButton, {}, pos);
    if (alive)
        QTest::mouseRelease(alive, Qt::LeftButton, {}, pos);
    QCoreApplication::processEvents();
}

void ProductScreen::type(FlexGrid* grid, int row, int col, const QString& text) {
    click(grid, row, col);
    QLineEdit* editor = grid->cellEditor();
    if (!editor) {
        ADD_FAILURE() << "no editor opened on cell " << row << "," << col;
        return;
    }
    editor->selectAll();
    // Typing an empty text sends no keys and would leave the old content, so the selection is
    // deleted instead.
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Backspace);
    else
        QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor hands its text over once back in the loop
}

// The grid's text is trimmed but the code is not, so pass it without blanks around it.
int ProductScreen::rowOf(const FlexGrid* grid, const QString& code) {
    for (int r = 1; r < grid->rows(); ++r)
        if (grid->text(r, 1).trimmed() == code)
            return r;
    return -1;
}

QStringList ProductScreen::codes(const FlexGrid* grid) {
    QStringList all;
    for (int r = 1; r < grid->rows(); ++r)
        all << grid->text(r, 1);
    return all;
}

int ProductScreen::stored(int estSN, const QString& code) {
    int n = 0;
    // The counts are added up: one basket row, two prices and one weight give 4, and 0 means the
    // code is in none of the three tables.
    for (const char* table : {"tblProd", "tblPrice", "tblProdWeight"})
        n += count(QLatin1String(table), QStringLiteral("EstSN = ? AND [Code] = ?"), {estSN, code});
    return n;
}
