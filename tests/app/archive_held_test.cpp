// Utilities > Database Archive on a file another program holds whole: the user reads that
// another program uses the database, not that the database is empty or broken.
#include "engine/store/record_locks.h"
#include "platform/db/save_bound.h"
#include "tests/app/app_fixture.h"
#include "tests/support/another_programs_hold.h"
#include "ui/admin/database_archive_dialog.h"

#include <QAction>
#include <QApplication>
#include <QScopeGuard>

namespace {

class ArchiveOfAHeldFile : public ExampleProgramTest {
protected:
    // The visible archive window, or null; one that exists but is hidden does not count.
    static DatabaseArchiveDialog* archiveWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<DatabaseArchiveDialog*>(w); dialog && dialog->isVisible())
                return dialog;
        return nullptr;
    }
};

TEST_P(ArchiveOfAHeldFile, TellsTheHoldNotAnEmptyDatabase) {
    const Deadline deadline(60, "the archive window on a held file");
    setLockWaitMs(300);
    // Puts the usual wait back on every way out, a failed assertion included, so later tests don't
    // run with 300 ms.
    const auto bound = qScopeGuard([] { setLockWaitMs(kLockWaitSeconds * 1000); });
    AnotherProgramsHold theirs;
    // Taken only now, after the fixture has loaded the register and started the program on the
    // same file.
    theirs.hold(ctx.workingFile(), "BEGIN EXCLUSIVE;");
    // Messages from the start must not count as answers to the menu choice.
    shell->program.clear();
    QAction* archive = main->menuItem(QStringLiteral("mnuDBTransition"));
    ASSERT_TRUE(archive->isEnabled());
    ChooseFromMenuBar(*main, archive);
    const QString texts = shell->program.texts().join('|');
    EXPECT_TRUE(shell->program.saw(SaveClash::fileInUse().description())) << texts.toStdString();
    EXPECT_FALSE(shell->program.saw(QStringLiteral("The database is empty"))) << texts.toStdString();
    EXPECT_EQ(archiveWindow(), nullptr);
    // The lock has to go before the second choice, which expects no message about a file in use.
    theirs.letGo();

    // Let go, the window opens.
    shell->program.clear();
    ChooseFromMenuBar(*main, archive);
    EXPECT_FALSE(shell->program.saw(SaveClash::fileInUse().description()));
    if (DatabaseArchiveDialog* window = archiveWindow())
        clickButton(window, QStringLiteral("cmdCancel"));
}

// BEGIN EXCLUSIVE is SQLite's own statement and the hold is on a database file, so the server kind
// has no part here.
INSTANTIATE_TEST_SUITE_P(File, ArchiveOfAHeldFile, ::testing::Values(DbKind::SQLite), dbKindName);

}  // namespace
