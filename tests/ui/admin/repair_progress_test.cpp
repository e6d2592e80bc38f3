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
        ProgressWindow* progress = ShowingProgressWindow();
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

VAD_BOTH_KINDS(RepairProgressTest);

}  // namespace
