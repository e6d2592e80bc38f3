/*
 * Checks that the compile commands run only when the database holds weight data. Recorders stand
 * in for the compilation window's commands, so a test reads from the list of opened names what got
 * past the guard, and from the message boxes what was stopped. Each test changes the weight table
 * before the program starts and runs the commands after it.
 */
#include "platform/db/connection_string.h"
#include "shell/commands.h"
#include "tests/app/app_fixture.h"
#include "ui/compile/compilation_guard.h"

#include <QAction>
#include <QToolBar>

namespace {

class CompilationGuardTest : public AppDbTest {
protected:
    void startWithCompileWindow() {
        shell->start();
        // Provided after the start and before any command runs. The recorder keeps only the
        // pointer to the name, which stays valid because the names are literals.
        for (const char* name : {"frmCompile1", "frmCompile1.cmdOK_Click"})
            Commands::provide(Commands::Id<>(QString::fromLatin1(name)), [this, name] { opened << name; });
    }
    // "&Compile", "Preview Data" and the toolbar's "Report" and "Compile".
    void runCompileCommands() {
        MainWindow& main = shell->main();
        main.menuItem("mnuImputation")->trigger();
        main.menuItem("mnuPreview")->trigger();
        for (const char* key : {"Report", "Compile"})
            clickWithMouse(main.toolbar()->widgetForAction(main.toolButton(key)));
    }
    // The names of the commands that got through, in the order they ran.
    QStringList opened;
};

const QString kNoData = QStringLiteral("No data is available for compilation!");

}  // namespace

TEST_P(CompilationGuardTest, NoWeightDateStopsEveryCompileCommandButOutlierDetection) {
    loadExample();
    exec("DELETE FROM tblEstWeight");
    startWithCompileWindow();
    MainWindow& main = shell->main();
    runCompileCommands();
    EXPECT_TRUE(opened.isEmpty());
    // One message for each of the four commands, none of them silent.
    EXPECT_EQ(shell->program.texts(), QStringList(4, kNoData));
    EXPECT_EQ(shell->program.boxes[0].title, "");

    shell->program.boxes.clear();
    // Outlier detection runs the same command as the preview but is not held back by the missing
    // weights.
    main.menuItem("cmdOutliers")->trigger();
    EXPECT_EQ(opened, QStringList{"frmCompile1.cmdOK_Click"});
    EXPECT_TRUE(shell->program.boxes.isEmpty());
}

TEST_P(CompilationGuardTest, OneWeightRowLetsTheCompilationWindowOpen) {
    loadExample();
    exec("DELETE FROM tblEstWeight WHERE EstSN > 1");
    startWithCompileWindow();
    runCompileCommands();
    // Only the preview, second in the order, goes straight to the OK step; the other three open
    // the window.
    EXPECT_EQ(opened, (QStringList{"frmCompile1", "frmCompile1.cmdOK_Click", "frmCompile1", "frmCompile1"}));
    EXPECT_TRUE(shell->program.boxes.isEmpty());
}

TEST_P(CompilationGuardTest, DatabaseErrorIsReportedAsTheErrorItIs) {
    // PostgreSQL needs CASCADE to drop a table that others depend on; SQLite has no such word.
    exec(isPg() ? "DROP TABLE tblEstWeight CASCADE" : "DROP TABLE tblEstWeight");
    startWithCompileWindow();
    // The guard is called directly, so the single box below comes from it and not from a menu
    // command.
    EXPECT_FALSE(CompilationGuard::IsDataAvailable(EngineContext::global()));
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(shell->program.boxes.size(), 1);
    const UserPrompts::Box& box = shell->program.boxes[0];
    EXPECT_EQ(box.title, "VAV Ozavudaziro");
    EXPECT_NE(box.text, kNoData);
    EXPECT_TRUE(box.text.contains("Error Source: IsDataAvailable, modZORVMain. ")) << box.text.toStdString();
    // Case is ignored because PostgreSQL folds unquoted table names to lower case.
    EXPECT_TRUE(box.text.contains("tblestweight", Qt::CaseInsensitive)) << box.text.toStdString();
}

VAD_BOTH_KINDS(CompilationGuardTest);
