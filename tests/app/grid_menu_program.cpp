/*
 * Prepares the program for the grid menu tests and carries out their mouse work. SetUp writes the
 * settings on top of the base fixture, and TearDown resets the period flag it also cleared. Tests
 * find a row with outletRow and pass it to choose, which needs the host active before it clicks.
 */
#include "tests/app/grid_menu_program.h"

#include "platform/ui/flex_grid.h"
#include "shell/first_run_settings.h"
#include "tests/support/screen/grid_mouse.h"
#include "ui/compile/compile_window.h"
#include "ui/validation/data_status_window.h"

#include <QAction>

void GridMenuProgram::SetUp() {
    ExampleProgramTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so it must be
    // checked before ctx and shell are used.
    if (IsSkipped() || HasFatalFailure())
        return;
    DataStatusWindow::setPeriodChosen(false);
    // Written first, so that the compilation values below win where a key occurs in both.
    for (const auto& [key, value] : FirstRunSettings(ctx.accessLoc))
        shell->settings.write(key, value);
    // A compilation by product of August 2002, in one pass.
    for (const auto& [key, value] : {std::pair{"DefaultBaseDate", "6/2002"},
                                     {"DefaultCurrDate", "8/2002"},
                                     {"DefaultCompile", "4"},
                                     {"chk2Step", "0"}})
        shell->settings.write(QString::fromLatin1(key), QString::fromLatin1(value));
}

void GridMenuProgram::TearDown() {
    DataStatusWindow::setPeriodChosen(false);
    ExampleProgramTest::TearDown();
}

int GridMenuProgram::outletRow(const FlexGrid& grid, int snCol, int from) {
    // Row 0 holds the headings, so a smaller from is raised to 1. Blank or non-numeric text
    // converts to 0 and is passed over.
    for (int r = std::max(from, 1); r < grid.rows(); ++r)
        if (!grid.isRowHidden(r) && grid.text(r, snCol).trimmed().toInt() > 0)
            return r;
    return -1;
}

void GridMenuProgram::choose(QWidget* host, FlexGrid& grid, int row, const char* item) {
    SCOPED_TRACE(item);
    main->activateChild(host);
    // The activation's own events come first: one handled while the menu is open would
    // close it under the pointer.
    (void)QTest::qWaitFor([&] { return main->activeChild() == host; }, 5000);
    QCoreApplication::processEvents();
    ChooseMenuItem(RightClickRow(grid, row), item);
}

CompileWindow* GridMenuProgram::previewFromTheDataMenu() {
    main->menuItem(QStringLiteral("cmdOutliers"))->trigger();
    return ChildWindow::openInstance<CompileWindow>();
}
