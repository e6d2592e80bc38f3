// The repair's progress window while the placeholders are written: painted, and closing it
// stops the repair with the rows written until then kept.

#include "tests/support/db_fixture.h"
#include "tests/support/screen/controls.h"
#include "tests/support/screen/looks.h"
#include "tests/support/screen/program_state_guard.h"
#include "tests/support/screen/screen_host.h"
#include "ui/admin/admin_commands.h"
#include "ui/shared/progress_window.h"

#include <QImage>
#include <QLabel>
#include <QTest>

namespace {

// The repair's own window, not the wait display a busy machine may show beside it.
const QString kRepairCaption = QStringLiteral("Diagnose and repair the database");

class RepairProgressTest : public DbTest {
protected:
    ProgramStateGuard program;
    ScreenHost screens;
};

// Outlets 2, 3 and 4 lose their prices; the write of outlet 4's first placeholder waits.
// Meanwhile the progress window shows, painted, how many rows were written; Escape in it
// stops the repair, and the rows written until then stay: those of outlets 2 and 3 and
// the one that waited.
TEST_P(RepairProgressTest, ThePaintedWindowStopsTheWritingAndTheRowsWrittenStay) {
    loadExample();
    const QString pairs = QStringLiteral("SELECT DISTINCT EstSN, [Code] FROM tblProd %1 ORDER BY EstSN, [Code]");
    const int total = int(rowTexts(pairs.arg(QString())).size());
    const QStringList missing = rowTexts(pairs.arg(QStringLiteral("WHERE EstSN IN (2, 3, 4)")));
    const int beforeFour = int(rowTexts(pairs.arg(QStringLiteral("WHERE EstSN IN (2, 3)"))).size());
    ASSERT_GT(beforeFour, 0);
    ASSERT_GT(missing.size(), beforeFour + 1);
    exec(QStringLiteral("DELETE FROM tblPrice WHERE EstSN IN (2, 3, 4)"));
    holdWrites(4);

    ctx.host = &screens;
    const QString written =
        QStringLiteral("It is now fixing %1 record of total %2 records, please wait ...").arg(beforeFour).arg(total);
    bool painted = false;
    int escapedAt = 0;
    screens.onYield = [&](int turn) {
        if (escapedAt > 0) {
            if (turn == escapedAt + 1)
                releaseWrites();  // one turn later: the stop has been seen
            return;
        }
        ProgressWindow* progress = ShowingProgressWindow(kRepairCaption);
        if (!progress || !writeHeld())
            return;
        const auto* line = child<QLabel>(progress, QStringLiteral("Label1"));
        if (line->text() != written)
            return;  // the latest count shows within a few turns
        painted = OnScreen(*line) == AsPainted(*line);
        QTest::keyClick(progress, Qt::Key_Escape);
        escapedAt = turn;
    };
    AdminCommands::repairAndCompact(ctx);
    screens.onYield = nullptr;

    EXPECT_GT(escapedAt, 0) << "no turn of the event loop while a row waited to be written";
    EXPECT_TRUE(painted);
    EXPECT_EQ(ShowingProgressWindow(), nullptr);
    EXPECT_EQ(program.texts(), QStringList{QStringLiteral("Operation was terminated by the user. ")});
    EXPECT_EQ(rowTexts(QStringLiteral("SELECT EstSN, [Code] FROM tblPrice WHERE [Date] = ? AND Value1 = 0 "
                                      "AND COALESCE(Value1_Flag, '') = '' ORDER BY EstSN, [Code]"),
                       {QDate(1990, 1, 1)}),
              missing.mid(0, beforeFour + 1));
    EXPECT_EQ(count(QStringLiteral("tblPrice"), QStringLiteral("EstSN IN (2, 3, 4)")), beforeFour + 1);
}

// Another program reads the database while the repair runs. On a file the repair's
// progress window says, painted, that it waits for that program; the read ended, every
// row is stored; Escape in the window instead stops the repair, and no row of the part
// waiting is stored. A server's readers hold nothing back: every row is stored.
TEST_P(RepairProgressTest, TheWindowSaysTheRepairWaitsForAnotherProgramsRead) {
    loadExample();
    const QString pairs = QStringLiteral("SELECT DISTINCT EstSN, [Code] FROM tblProd WHERE EstSN IN (2, 3) ORDER BY "
                                         "EstSN, [Code]");
    const int missing = int(rowTexts(pairs).size());
    ASSERT_GT(missing, 0);
    const QString waiting = QStringLiteral("Another program is reading the database: the repair waits until it has "
                                           "finished to store the records it fixed, please wait ... (Closing this "
                                           "window stops the repair.)");
    const struct {
        const char* what;
        bool escape;  // the user stops the wait; else the other program's read ends
    } cases[] = {{"the read ends", false}, {"Escape", true}};
    ctx.host = &screens;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM tblPrice WHERE EstSN IN (2, 3)"));
        program.clear();
        program.answers = {QMessageBox::No};  // no compaction
        beginAnotherProgramsRead();
        bool painted = false;
        screens.onYield = [&](int) {
            ProgressWindow* progress = ShowingProgressWindow(kRepairCaption);
            if (!progress || painted)
                return;
            const auto* line = child<QLabel>(progress, QStringLiteral("Label1"));
            if (line->text() != waiting)
                return;
            painted = OnScreen(*line) == AsPainted(*line);
            if (c.escape)
                QTest::keyClick(progress, Qt::Key_Escape);
            else
                endAnotherProgramsRead();
        };
        AdminCommands::repairAndCompact(ctx);
        screens.onYield = nullptr;
        endAnotherProgramsRead();

        EXPECT_EQ(ShowingProgressWindow(), nullptr);
        const int stored = count(QStringLiteral("tblPrice"), QStringLiteral("EstSN IN (2, 3)"));
        if (isPg() || !c.escape) {
            EXPECT_EQ(painted, !isPg());
            EXPECT_EQ(program.texts().value(0), QStringLiteral("Total %1 error has been fixed").arg(missing));
            EXPECT_EQ(stored, missing);
        } else {
            EXPECT_TRUE(painted);
            EXPECT_EQ(program.texts(), QStringList{QStringLiteral("Operation was terminated by the user. ")});
            EXPECT_EQ(stored, 0);
        }
    }
}

VAD_BOTH_KINDS(RepairProgressTest);

}  // namespace
