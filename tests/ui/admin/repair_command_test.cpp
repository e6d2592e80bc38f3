/*
 * Runs the repair command, which gives products without a price a dated price row and then offers
 * to compact the file, and checks the boxes it shows against the rows it stored. The tests run on
 * both kinds of database, a SQLite file and a PostgreSQL server; on the server no compaction is
 * offered, so fewer boxes are expected there. Each test makes its errors by deleting prices, and
 * the last two stop the repair half way, by a trigger or by another program's read, to check that
 * the parts already committed stay and are counted correctly.
 */
#include "platform/db/connections.h"
#include "platform/db/save_bound.h"
#include "tests/support/db_fixture.h"
#include "tests/ui/admin/admin_test_support.h"
#include "ui/admin/repair_command.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <cstdlib>
#include <sqlite3.h>

namespace {

class RepairCommandTest : public DbTest {
protected:
    // Takes the first codes of outlet 2 in sorted order and deletes all prices of each, so every
    // pair becomes one error for the repair to fix. Outlet 2 must have at least that many
    // products.
    void dropFirstPrices(int pairs) {
        const QueryResult r = query(QStringLiteral("SELECT [Code] FROM tblProd WHERE EstSN = 2 ORDER BY [Code]"));
        for (int i = 0; i < pairs; ++i)
            exec(QStringLiteral("DELETE FROM tblPrice WHERE EstSN = 2 AND [Code] = ?"), {r.cell(i, 0)});
    }
    // The prices another program's connection reads now: those committed.
    int committedPrices() const {
        const TestsOwnStatements own;
        sqlite3* db = nullptr;
        int n = 0;
        // A separate read-only connection does not see changes still uncommitted on the fixture's
        // one. If the open or the query fails, n stays 0, which reads as nothing committed yet.
        if (sqlite3_open_v2(QFile::encodeName(ctx.workingFile()).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK)
            sqlite3_exec(
                db, "SELECT count(*) FROM tblPrice",
                [](void* count, int, char** values, char**) {
                    *static_cast<int*>(count) = values[0] ? std::atoi(values[0]) : 0;
                    // Zero tells sqlite3_exec to go on; any other value would abort the query.
                    return 0;
                },
                &n, nullptr);
        // Also reached after a failed open, since SQLite normally hands back a handle then that
        // still has to be closed.
        sqlite3_close(db);
        return n;
    }
    ScriptedPrompt prompt;
};

TEST(RepairWeightDate, FromTheSetting) {
    // An empty setting falls back to 1990-01-01, the date the later tests look for when they pass
    // an empty string.
    EXPECT_EQ(RepairCommand::weightDateFromSetting(QString()), QDate(1990, 1, 1));
    EXPECT_EQ(RepairCommand::weightDateFromSetting(QStringLiteral("1/1/2000")), QDate(2000, 1, 1));
    EXPECT_EQ(RepairCommand::weightDateFromSetting(QStringLiteral("12/25/2001")), QDate(2001, 12, 25));
    // The configuration's Apply keeps a month.
    EXPECT_EQ(RepairCommand::weightDateFromSetting(QStringLiteral("6/2002")), QDate(2002, 6, 1));
    EXPECT_EQ(RepairCommand::weightDateFromSetting(QStringLiteral("06/2002")), QDate(2002, 6, 1));
    EXPECT_EQ(RepairCommand::weightDateFromSetting(QStringLiteral("2002-06-15")), QDate(2002, 6, 15));
    // Text that is no date gives an invalid date and not the default, so the command can refuse it
    // instead of storing prices under a date nobody chose.
    EXPECT_FALSE(RepairCommand::weightDateFromSetting(QStringLiteral("soon")).isValid());
}

TEST_P(RepairCommandTest, FixesThenOffersTheCompactionOfTheFile) {
    loadExample();
    dropFirstPrices(3);
    prompt.answers = {AdminPrompt::Answer::Yes};
    RepairCommand::DiagnoseRepairAndCompact(ctx, QString(), prompt);
    // Three products lost their prices and each gets one row back, dated with the default for an
    // empty setting.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblPrice WHERE [Date] = ?"), {QDate(1990, 1, 1)}).toInt(), 3);
    // On a file the boxes are the summary, the question and the size report; on the server only
    // the summary.
    ASSERT_EQ(prompt.boxes.size(), isPg() ? 1 : 3);
    EXPECT_EQ(prompt.boxes[0].text, QStringLiteral("Total 3 error has been fixed"));
    if (isPg())
        return;  // the server database is not compacted
    EXPECT_TRUE(prompt.boxes[1].question);
    EXPECT_EQ(prompt.boxes[1].text, QStringLiteral("Do you want to continue to compact your database? \n"));
    EXPECT_EQ(prompt.boxes[2].title, QStringLiteral("Database Maintenance Info"));
    EXPECT_TRUE(prompt.boxes[2].text.contains(ctx.accessLoc + ctx.dbName));
    // Counted again after the compaction: the repaired rows must be in the compacted file too.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblPrice WHERE [Date] = ?"), {QDate(1990, 1, 1)}).toInt(), 3);
}

TEST_P(RepairCommandTest, NothingFoundAndNoCompactionAsked) {
    loadExample();
    prompt.answers = {AdminPrompt::Answer::No};
    RepairCommand::DiagnoseRepairAndCompact(ctx, QStringLiteral("1/1/2000"), prompt);
    EXPECT_EQ(prompt.texts().first(), QStringLiteral("No error has been found."));
    // The summary comes alone on the server; on a file the question follows, and No ends the
    // command without a report.
    EXPECT_EQ(prompt.boxes.size(), isPg() ? 1 : 2);
}

TEST_P(RepairCommandTest, EmptyDatabaseAndCancelHaveTheirMessages) {
    // Run before loadExample, so there is no data to repair yet.
    RepairCommand::DiagnoseRepairAndCompact(ctx, QString(), prompt);
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("Error: database is empty or can't be repaired. ")});

    loadExample();
    dropFirstPrices(1);
    // The prompt keeps its boxes from run to run, so they are cleared to compare the next run's
    // texts alone.
    prompt.boxes.clear();
    host.cancelAtWorkYield = 1;
    RepairCommand::DiagnoseRepairAndCompact(ctx, QString(), prompt);
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("Operation was terminated by the user. ")});
    // The request must be used up by the run it stopped, or it would cancel the next one as well.
    EXPECT_FALSE(host.cancelRequested());

    // An error during the run is told with its cause, not as an empty database.
    prompt.boxes.clear();
    host.cancelAtWorkYield = -1;
    RepairCommand::DiagnoseRepairAndCompact(ctx, QStringLiteral("no date"), prompt);
    EXPECT_EQ(prompt.texts(),
              QStringList{QStringLiteral("Error: the repair has stopped: Type mismatch: the weight date "
                                         "is no date. No record has been fixed.")});
}

// A write refused in the last outlet: the command names the cause and how many records
// it fixed and kept, the parts committed before the refusal.
TEST_P(RepairCommandTest, AFailedWriteIsToldWithItsCauseAndThePartsBeforeStay) {
    loadExample();
    exec(QStringLiteral("DELETE FROM tblPrice"));
    const int last = scalar(QStringLiteral("SELECT MAX(EstSN) FROM tblProd")).toInt();
    // Counts the distinct outlet and code pairs ahead of the last outlet, which are the records
    // fixed before the trigger refuses one.
    const int before =
        scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT EstSN, [Code] FROM tblProd WHERE EstSN < ?) p"),
               {last})
            .toInt();
    // With fewer than 256 no part would be complete before the refusal, and the test would show
    // nothing about kept parts.
    ASSERT_GE(before, 256);
    if (isPg()) {
        exec(QStringLiteral("CREATE FUNCTION vad_refuse() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused "
                            "here'; END $$ LANGUAGE plpgsql"));
        exec(QStringLiteral("CREATE TRIGGER vad_refuse BEFORE INSERT ON tblPrice FOR EACH ROW WHEN (NEW.EstSN = %1) "
                            "EXECUTE FUNCTION vad_refuse()")
                 .arg(last));
    } else {
        // ABORT backs out the failing statement but leaves the transaction open, so undoing the
        // rest of the part is up to the repair.
        exec(QStringLiteral("CREATE TRIGGER vad_refuse BEFORE INSERT ON tblPrice WHEN NEW.EstSN = %1 BEGIN SELECT "
                            "RAISE(ABORT, 'refused here'); END")
                 .arg(last));
    }
    RepairCommand::DiagnoseRepairAndCompact(ctx, QString(), prompt);
    // Records are committed in parts of 256, and integer division drops the unfinished one: 600
    // records give 2 * 256 = 512 kept, and the other 88 go with the refused part.
    const int kept = before / 256 * 256;
    ASSERT_EQ(prompt.texts().size(), 1);
    EXPECT_TRUE(prompt.texts()[0].startsWith(QStringLiteral("Error: the repair has stopped: ")));
    EXPECT_TRUE(prompt.texts()[0].contains(QStringLiteral("refused here")));
    EXPECT_TRUE(prompt.texts()[0].contains(QStringLiteral(" The %1 records fixed before are kept;").arg(kept)));
    EXPECT_EQ(count(QStringLiteral("tblPrice")), kept);
}

// A part refused as another's hold (on a file another program's read that its commit waits
// for; on a server a lock not had) after earlier parts were kept: one text, which does not
// say that nothing was saved.
TEST_P(RepairCommandTest, AHoldAfterKeptPartsIsToldAsOneThing) {
    const Deadline deadline(120, "a repair held off after its first parts");
    loadExample();
    exec(QStringLiteral("DELETE FROM tblPrice"));
    // A short bound makes the held commit give up after 300 ms instead of the normal wait.
    setLockWaitMs(300);
    // The guard puts the normal bound back even when an ASSERT leaves the test early, so later
    // tests are not affected.
    const auto bound = qScopeGuard([] { setLockWaitMs(kLockWaitSeconds * 1000); });
    Connections::release(ctx.connString);
    if (isPg()) {
        const int last = scalar(QStringLiteral("SELECT MAX(EstSN) FROM tblProd")).toInt();
        // 55P03 is PostgreSQL's code for a lock that is not available, so the trigger imitates
        // another user's hold without a second session.
        exec(QStringLiteral("CREATE FUNCTION vad_held() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'held' USING "
                            "ERRCODE = '55P03'; END $$ LANGUAGE plpgsql"));
        exec(QStringLiteral("CREATE TRIGGER vad_held BEFORE INSERT ON tblPrice FOR EACH ROW WHEN (NEW.EstSN = %1) "
                            "EXECUTE FUNCTION vad_held()")
                 .arg(last));
    } else {
        // Once a part is committed (seen from a connection of another program), that
        // program reads, and the next part's commit waits for it past the bound.
        host.duringYield = [this](int) {
            // The read starts once, and only after a first part is visible from outside; begun
            // earlier, it could hold off the first commit and nothing would be kept.
            if (!anotherProgramReads() && committedPrices() > 0)
                beginAnotherProgramsRead();
        };
    }
    RepairCommand::DiagnoseRepairAndCompact(ctx, QString(), prompt);
    // The hook is removed before the read is ended, so no later yield can start it again.
    host.duringYield = nullptr;
    endAnotherProgramsRead();
    // Taken from the table and not calculated, because on a file the number of parts stored
    // depends on when the hook sees the first commit.
    const int kept = count(QStringLiteral("tblPrice"));
    ASSERT_GT(kept, 0) << prompt.texts().join(QLatin1Char('|')).toStdString();
    // One box only: neither a separate message about the hold nor the offer to compact may appear
    // beside it.
    ASSERT_EQ(prompt.texts().size(), 1) << prompt.texts().join('|').toStdString();
    EXPECT_EQ(prompt.texts()[0],
              QStringLiteral("Error: the repair has stopped: Another program or user held the database past the "
                             "repair's wait. The %1 records fixed before are kept; the part under way was not stored.")
                  .arg(kept));
}

VAD_BOTH_KINDS(RepairCommandTest);

}  // namespace
