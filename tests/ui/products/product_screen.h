#pragma once

#include "tests/engine/store/basket_fixture.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/program_state_guard.h"
#include "tests/support/screen/recording_frame.h"

#include <QPointer>
#include <memory>

class FlexGrid;
class ProductWindow;

// The example register, the first-run settings (weight date 1/1/2000), the program's
// boxes answered by the test, and product windows opened as windows of their own.
class ProductScreen : public BasketTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // modZORVMain.LoadProduct for an outlet.
    ProductWindow* open(int estSN, const QString& code = {});
    static FlexGrid* gridOf(const ProductWindow* window);

    // The user's gestures on a grid: a click (or press) on a cell, at its middle or at a
    // distance from its right edge, and typing a text over a cell's content; the event
    // loop then runs what the gesture started.
    static void click(FlexGrid* grid, int row, int col, Qt::MouseButton button = Qt::LeftButton, int fromRight = -1);
    static void doubleClick(FlexGrid* grid, int row, int col);
    static void type(FlexGrid* grid, int row, int col, const QString& text);

    // The row holding a code in column 1; -1 when none does.
    static int rowOf(const FlexGrid* grid, const QString& code);
    // The codes of column 1 from row 1 on.
    static QStringList codes(const FlexGrid* grid);
    // The text of the last box shown; empty when none was.
    QString lastBox() const { return program.texts().value(program.texts().size() - 1); }
    // Stored rows of the outlet under a code in the basket, price and weight tables.
    int stored(int estSN, const QString& code);

    ProgramStateGuard program;
    std::unique_ptr<RecordingFrame> frame;
};
