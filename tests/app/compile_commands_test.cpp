/*
 * Runs the Compile command twice against a real main window and checks that a single compile
 * window results and that its report opens beside it. The global context is filled first, and the
 * commands are tied to the main window before the first one runs.
 */
#include "app/command_table.h"
#include "app/main_window.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "tests/app/app_fixture.h"
#include "tests/support/db_fixture.h"
#include "tests/support/screen/program_state_guard.h"
#include "ui/compile/compile_report_window.h"
#include "ui/compile/compile_window.h"

#include <QMdiArea>
#include <QMdiSubWindow>

class CompileCommands : public DbTest {};

TEST_P(CompileCommands, TheCompileCommandOpensOneWindowWhoseReportsOpenInTheMainWindow) {
    loadExample();
    ProgramStateGuard program;
    ChooseAugust2002ByOutlet(program.settings);
    EngineContext::global() = ctx;

    {
        MainWindow main(EngineContext::global());
        CommandTable::provideWindows(EngineContext::global(), main);
        Commands::run(CommandId::Compile);
        Commands::run(CommandId::Compile);
        ASSERT_NE(ChildWindow::openInstance<CompileWindow>(), nullptr);
        EXPECT_EQ(main.mdiArea()->subWindowList().size(), 1);
        ChildWindow::openInstance<CompileWindow>()->cmdCompile_Click();
        EXPECT_TRUE(program.boxes.isEmpty()) << program.texts().value(0).toStdString();
        const QList<QMdiSubWindow*> windows = main.mdiArea()->subWindowList();
        // Fatal, because windows[1] is read next: index 0 is the compile window, index 1 its
        // report.
        ASSERT_EQ(windows.size(), 2);
        EXPECT_NE(qobject_cast<CompileReportWindow*>(windows[1]->widget()), nullptr);
        EXPECT_TRUE(CompileWindow::twoStepImputation() == false);
    }
    // The block above has destroyed the main window, and no compile window may outlive it.
    EXPECT_EQ(ChildWindow::openInstance<CompileWindow>(), nullptr);
}

VAD_BOTH_KINDS(CompileCommands);
