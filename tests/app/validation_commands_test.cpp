// The Data menu's validation commands through the program's command table and host.
#include "app/app_host.h"
#include "app/command_table.h"
#include "app/main_window.h"
#include "platform/ui/flex_grid.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/first_run_settings.h"
#include "tests/support/db_fixture.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/program_state_guard.h"
#include "ui/compile/compile_window.h"
#include "ui/validation/active_product_window.h"
#include "ui/validation/outlier_window.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Puts the main window, its host and the command table together over the example data, so that a
// triggered menu item runs the real command. The tests then read the windows in the main area, the
// status panel and the recorded messages.
class ValidationCommands : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        loadExample();
        // The first-run values go in before the four writes below, which then set the months and
        // choices these tests depend on.
        for (const auto& [key, value] : FirstRunSettings(ctx.accessLoc))
            program.settings.preset(key, value);
        // A preview by product of August 2002.
        for (const auto& [key, value] : {std::pair{"DefaultBaseDate", "6/2002"},
                                         {"DefaultCurrDate", "8/2002"},
                                         {"DefaultCompile", "4"},
                                         {"chk2Step", "0"}})
            program.settings.write(QString::fromLatin1(key), QString::fromLatin1(value));
        // The order matters: assigning the context replaces all of it, host pointer included, so
        // the host is set afterwards; the host is built on the window, and the window on the
        // global context.
        EngineContext::global() = ctx;
        main = std::make_unique<MainWindow>(EngineContext::global());
        host = std::make_unique<AppHost>(*main);
        EngineContext::global().host = host.get();
        CommandTable::provideChecks(EngineContext::global());
        CommandTable::provideWindows(EngineContext::global(), *main);
    }
    void TearDown() override {
        // The global context outlives the fixture and holds a plain pointer, so it is cleared
        // before the host is destroyed; the host goes before the window it was built on.
        EngineContext::global().host = nullptr;
        host.reset();
        main.reset();
        DbTest::TearDown();
    }

    ProgramStateGuard program;
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<AppHost> host;
};

TEST_P(ValidationCommands, CrossOutletPriceComparisonOpensTheListOrSaysThereIsNoPrice) {
    main->menuItem(QStringLiteral("mnuPriceComparison"))->trigger();
    ASSERT_EQ(WindowsOf<ActiveProductWindow>(*main).size(), 1);
    EXPECT_GT(child<FlexGrid>(WindowsOf<ActiveProductWindow>(*main)[0], "vsfg")->rows(), 10);
    EXPECT_EQ(main->panel(1)->text(), "Ready...");
    EXPECT_TRUE(program.texts().isEmpty());

    // Without prices the command must report once and open nothing: the one window still counted
    // is the one from the first run.
    exec("DELETE FROM tblPrice");
    main->menuItem(QStringLiteral("mnuPriceComparison"))->trigger();
    EXPECT_EQ(WindowsOf<ActiveProductWindow>(*main).size(), 1);
    ASSERT_EQ(program.boxes.size(), 1);
    EXPECT_TRUE(program.saw("No price quotation has been found in the database. "));
    EXPECT_TRUE(program.saw("mnuPriceComparison, MDIppi"));
    EXPECT_EQ(main->panel(1)->text(), "Ready...");
}

// "Detection of Outliers" previews in the compilation window; its "Detect Outliers"
// opens an outlier window on that preview, a new one each time.
TEST_P(ValidationCommands, DetectionOfOutliersFromTheDataMenu) {
    main->menuItem(QStringLiteral("cmdOutliers"))->trigger();
    CompileWindow* compile = ChildWindow::openInstance<CompileWindow>();
    ASSERT_NE(compile, nullptr);
    // The outlier step works on the preview's output, so an empty preview would make the checks
    // below meaningless.
    ASSERT_FALSE(compile->OutPutDataSet().isEmpty());
    // Called twice on the same preview: the second call must add a window and not reuse the first,
    // giving two.
    compile->cmdValidate_Click();
    compile->cmdValidate_Click();
    const QList<OutlierWindow*> opened = WindowsOf<OutlierWindow>(*main);
    ASSERT_EQ(opened.size(), 2) << program.texts().value(0).toStdString();
    EXPECT_GT(opened[0]->resultGrid()->rows(), 4);
    EXPECT_TRUE(program.texts().isEmpty()) << program.texts().join('|').toStdString();
}

VAD_BOTH_KINDS(ValidationCommands);

}  // namespace
