#pragma once

#include "tests/engine/queries/query_fixture.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/program_state_guard.h"
#include "tests/support/screen/worksheet_frame.h"

#include <QDate>

class FlexGrid;

// A small register on either kind, the program's state guarded, the program's checks
// and windows registered on the test database.
class WeightsScreen : public QueryTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Outlet weights of 1/1/2000 for outlets 1 and 2, of 6/1/2002 for outlet 3.
    void twoWeightDates();
    int prodWeightRows(const QDate& date);
    // Types into a cell as the user does: a click on it, the text over what it holds,
    // Enter. An empty text clears the cell.
    static void typeInto(FlexGrid& grid, int row, int col, const QString& text);
    // A window's grid ("fg").
    static FlexGrid& grid(QWidget* window);
    // An open window at a size that shows its grid; none or a closed one as it is.
    template <class Window>
    static Window* sized(Window* window) {
        if (window && window->isVisible())
            window->resize(900, 600);
        return window;
    }

    ProgramStateGuard program;
    MemorySettings& settings = program.settings;
    RecordingHost screens;
    WorksheetFrame frame{ctx};  // the windows a test opens are top-level and deleted with it
};
