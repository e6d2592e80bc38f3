#pragma once

#include "app/app_host.h"
#include "app/main_window.h"
#include "platform/core/settings_store.h"
#include "tests/support/db_fixture.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/program_state_guard.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

class FlexGrid;

// The program around one test: its state guarded, and the main window once started.
class Shell {
public:
    ~Shell();
    // Starts the main window as the program does, its program folder a temporary one:
    // its own commands and the checks, without the windows of the subjects (those
    // answer "not available" unless a test provides them).
    MainWindow& start();
    // The same with every window of the program's command table.
    MainWindow& startWithAllWindows();
    MainWindow& main() { return *window; }
    // Presets the settings of a configured database of this context.
    void configure(const EngineContext& ctx);

    ProgramStateGuard program;
    MemorySettings& settings = program.settings;
    QTemporaryDir programDir;
    std::unique_ptr<MainWindow> window;

private:
    MainWindow& launch(bool allWindows);
};

class AppTest : public ::testing::Test {
protected:
    Shell shell;
};

// The choices a user leaves for the example register's compilation of August 2002 from
// June, by outlet with the Jevons:Geo-Laspeyres formula, imputed prices included, in
// one pass and with constant weights: written over the settings.
void ChooseAugust2002ByOutlet(SettingsStore& settings);
// Stored compilations of 2002 by region, one per outlet and month for outlets 1 to
// outlets, for the time-series report (a server's statement).
QString CompilationsOf2002ByRegion(int outlets);

// An item of the menus the main window's menu bar shows chosen with the mouse: the
// menu's title clicked, then the item.
void ChooseFromMenuBar(MainWindow& main, QAction* item);

// The first variety row of a price input window's grid (its code cell carries the price
// history's picture); the grid's row count when it has none.
int FirstVarietyRow(const FlexGrid& prices);

// The windows of type W open in the main area, in the order they were opened.
template <class W>
QList<W*> WindowsOf(const MainWindow& main) {
    QList<W*> found;
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
        if (auto* w = qobject_cast<W*>(sub->widget()))
            found << w;
    return found;
}

// The shell over a fresh database of either kind, configured in the settings.
class AppDbTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<Shell> shell;
};

// The program over the example register, every window of the command table provided
// and the program's own host answering the engine.
class ExampleProgramTest : public AppDbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    MainWindow* main = nullptr;
    std::unique_ptr<AppHost> host;
};
