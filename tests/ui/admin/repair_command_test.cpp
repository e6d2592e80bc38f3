#include "tests/support/db_fixture.h"
#include "tests/ui/admin/admin_test_support.h"
#include "ui/admin/repair_command.h"

#include <QFile>
#include <QFileInfo>

namespace {

class RepairCommandTest : public DbTest {
protected:
    void dropFirstPrices(int pairs) {
        const QueryResult r = query(QStringLiteral("SELECT [Code] FROM tblProd WHERE EstSN = 2 ORDER BY [Code]"));
        for (int i = 0; i < pairs; ++i)
            exec(QStringLiteral("DELETE FROM tblPrice WHERE EstSN = 2 AND [Code] = ?"), {r.cell(i, 0)});
    }
    ScriptedPrompt prompt;
};

TEST(RepairWeightDate, FromTheSetting) {
    EXPECT_EQ(RepairCommand::weightDateFromSetting(QString()), QDate(1990, 1, 1));
    EXPECT_EQ(RepairCommand::weightDateFromSetting(QStringLiteral("1/1/2000")), QDate(2000, 1, 1));
    EXPECT_EQ(RepairCommand::weightDateFromSetting(QStringLiteral("12/25/2001")), QDate(2001, 12, 25));
    // The configuration's Apply keeps a month.
    EXPECT_EQ(RepairCommand::weightDateFromSetting(QStringLiteral("6/2002")), QDate(2002, 6, 1));
    EXPECT_EQ(RepairCommand::weightDateFromSetting(QStringLiteral("06/2002")), QDate(2002, 6, 1));
    EXPECT_EQ(RepairCommand::weightDateFromSetting(QStringLiteral("2002-06-15")), QDate(2002, 6, 15));
    EXPECT_FALSE(RepairCommand::weightDateFromSetting(QStringLiteral("soon")).isValid());
}

TEST_P(RepairCommandTest, FixesThenOffersTheCompactionOfTheFile) {
    loadExample();
    dropFirstPrices(3);
    prompt.answers = {AdminPrompt::Answer::Yes};
    RepairCommand::DiagnoseRepairAndCompact(ctx, QString(), prompt);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblPrice WHERE [Date] = ?"), {QDate(1990, 1, 1)}).toInt(), 3);
    ASSERT_EQ(prompt.boxes.size(), isPg() ? 1 : 3);
    EXPECT_EQ(prompt.boxes[0].text, QStringLiteral("Total 3 error has been fixed"));
    if (isPg())
        return;  // the server database is not compacted
    EXPECT_TRUE(prompt.boxes[1].question);
    EXPECT_EQ(prompt.boxes[1].text, QStringLiteral("Do you want to continue to compact your database? \n"));
    EXPECT_EQ(prompt.boxes[2].title, QStringLiteral("Database Maintenance Info"));
    EXPECT_TRUE(prompt.boxes[2].text.contains(ctx.accessLoc + ctx.dbName));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblPrice WHERE [Date] = ?"), {QDate(1990, 1, 1)}).toInt(), 3);
}

TEST_P(RepairCommandTest, NothingFoundAndNoCompactionAsked) {
    loadExample();
    prompt.answers = {AdminPrompt::Answer::No};
    RepairCommand::DiagnoseRepairAndCompact(ctx, QStringLiteral("1/1/2000"), prompt);
    EXPECT_EQ(prompt.texts().first(), QStringLiteral("No error has been found."));
    EXPECT_EQ(prompt.boxes.size(), isPg() ? 1 : 2);
}

TEST_P(RepairCommandTest, EmptyDatabaseAndCancelHaveTheirMessages) {
    RepairCommand::DiagnoseRepairAndCompact(ctx, QString(), prompt);
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("Error: database is empty or can't be repaired. ")});

    loadExample();
    dropFirstPrices(1);
    prompt.boxes.clear();
    host.cancelAtYield = 1;
    RepairCommand::DiagnoseRepairAndCompact(ctx, QString(), prompt);
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("Operation was terminated by the user. ")});
    EXPECT_FALSE(host.cancelRequested());

    prompt.boxes.clear();
    host.cancelAtYield = -1;
    RepairCommand::DiagnoseRepairAndCompact(ctx, QStringLiteral("no date"), prompt);
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("Error: database is empty or can't be repaired. ")});
}

VAD_BOTH_KINDS(RepairCommandTest);

}  // namespace
