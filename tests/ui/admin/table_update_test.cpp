/*
 * Replaces one table of a destination SQLite file with the same table of a source file, and checks
 * both the rows and what the user is told. TableUpdate::UpdateTable does the copy and reports
 * through two counters and, on failure, a message box; TableUpdate::runUpdate adds the checks and
 * the question before it and the result box after it. A scripted prompt hands out the answers and
 * collects the boxes, so the loops clear it before each run. Failure cases compare table dumps or
 * file bytes taken before the update with the state after it.
 */
#include "engine/admin/sqlite_file.h"
#include "engine/admin/table_update.h"
#include "platform/db/save_bound.h"
#include "tests/support/another_programs_hold.h"
#include "tests/support/deadline.h"
#include "tests/ui/admin/admin_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Gives each test its own copies of two data files, so a test may drop tables or rows without
// touching the next one.
class TableUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The apostrophe and the space are deliberate: a path pasted unescaped into an SQL string
        // literal would end at the apostrophe and break the statement.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("it's data")));
        // The closing slash is part of the value, because the tests append bare file names
        // straight to it.
        folder = dir.filePath(QStringLiteral("it's data")) + QLatin1Char('/');
        source = copyOfDataFile(QStringLiteral("system_cpi.db3"), folder + QStringLiteral("system_cpi.db3"));
        destination = copyOfDataFile(QStringLiteral("RIV_Avuruva.db3"), folder + QStringLiteral("RIV_Avuruva.db3"));
    }
    // Both counters are written by the callee. Tests that preset them to -1, which no row count
    // can be, can tell "not written" from "zero rows".
    bool update(const QString& table, long& copied, long& deleted) {
        return TableUpdate::UpdateTable(source, destination, table, copied, deleted, prompt);
    }
    // A source table of the same columns in another order, without the constraints.
    void reorderedSourceTable(const QString& table, const QString& columns) {
        // CREATE TABLE AS SELECT takes over the rows in the column order of the select, but no
        // keys. The old table has to go before the rename, since its name is taken until then.
        SqliteFile db(source);
        db.exec(QStringLiteral("CREATE TABLE copy AS SELECT %1 FROM %2").arg(columns, table));
        db.exec(QStringLiteral("DROP TABLE %1").arg(table));
        db.exec(QStringLiteral("ALTER TABLE copy RENAME TO %1").arg(table));
    }

    // Removes the folder with both copies when the fixture is destroyed; as the first member it
    // goes last.
    QTemporaryDir dir;
    QString folder;
    QString source;
    QString destination;
    ScriptedPrompt prompt;
};

TEST_F(TableUpdateTest, OffersFourTablesOnly) {
    EXPECT_EQ(TableUpdate::tableNames(), (QStringList{QStringLiteral("tblICPSPD"), QStringLiteral("tblEst"),
                                                      QStringLiteral("tblProd"), QStringLiteral("tblPrice")}));
    long copied = 0, deleted = 0;
    // The name carries a second statement. Were it pasted into SQL, tblEst would be dropped, so
    // the row count below shows that nothing of it ran.
    EXPECT_FALSE(update(QStringLiteral("tblPrice; DROP TABLE tblEst"), copied, deleted));
    EXPECT_GT(rowsIn(destination, QStringLiteral("tblEst")), 0);
}

TEST_F(TableUpdateTest, ReplacesTheTableColumnByName) {
    {
        // The inner scope ends this connection's life before the later steps open the same file.
        SqliteFile db(source);
        db.exec("DELETE FROM tblICPSPD WHERE ID > 10");
        db.exec("UPDATE tblICPSPD SET OTitle = 'renewed ' || ID");
    }
    // ID moves from the first place to the last and STitle takes the first, so a copy by position
    // would put titles into the ID column.
    reorderedSourceTable(QStringLiteral("tblICPSPD"),
                         QStringLiteral("STitle, SPD, CNote, CTitle, ONote, OTitle, Digit, CCode, OCode, ID"));
    const QStringList expected = tableDump(source, QStringLiteral("tblICPSPD"));
    // Both counts have to be taken before the update: one is compared with the reported deletions,
    // the other shows that a neighbouring table keeps its rows.
    const int before = rowsIn(destination, QStringLiteral("tblICPSPD"));
    const int prices = rowsIn(destination, QStringLiteral("tblPrice"));

    long copied = -1, deleted = -1;
    EXPECT_TRUE(update(QStringLiteral("tblICPSPD"), copied, deleted));
    EXPECT_EQ(deleted, before);
    // IDs 1 to 10 survive the DELETE above, which gives 10 copied rows and, further down, the sum
    // 1 + 2 + ... + 10 = 55.
    EXPECT_EQ(copied, 10);
    EXPECT_EQ(valueIn(destination, QStringLiteral("SELECT OTitle FROM tblICPSPD WHERE ID = 3")).toString(),
              QStringLiteral("renewed 3"));
    EXPECT_EQ(rowsIn(destination, QStringLiteral("tblICPSPD")), 10);
    EXPECT_EQ(rowsIn(destination, QStringLiteral("tblPrice")), prices);
    // By name: ID is the destination's first column, and it holds the IDs.
    EXPECT_EQ(valueIn(destination, QStringLiteral("SELECT SUM(ID) FROM tblICPSPD")).toInt(), 55);
    // UpdateTable is silent on success; the result box comes from runUpdate.
    EXPECT_TRUE(prompt.boxes.isEmpty());
}

TEST_F(TableUpdateTest, AnEmptySourceTableEmptiesTheDestinationTable) {
    // The case rests on the source file having no prices; the assertion stops the test if the data
    // file ever gains some.
    ASSERT_EQ(rowsIn(source, QStringLiteral("tblPrice")), 0);
    prompt.answers = {AdminPrompt::Answer::Yes};
    EXPECT_TRUE(TableUpdate::runUpdate(source, destination, QStringLiteral("tblPrice"), folder, prompt));
    EXPECT_EQ(rowsIn(destination, QStringLiteral("tblPrice")), 0);
    // Two boxes in order: the question, which names both files in full, then the result.
    ASSERT_EQ(prompt.boxes.size(), 2);
    EXPECT_EQ(prompt.boxes[0].text, QStringLiteral("Are you sure you want to replace tblPrice table in ") +
                                        destination + QStringLiteral(" by the one in ") + source + QStringLiteral("?"));
    EXPECT_TRUE(prompt.boxes[1].text.endsWith(QStringLiteral("\nTotal 0 records in the updated table!")));
}

TEST_F(TableUpdateTest, ACopyThatFailsHalfWayLeavesTheTableAsItWas) {
    // Duplicate rows in a source table without the unique key: the delete runs, the
    // insert fails on the destination's key.
    reorderedSourceTable(QStringLiteral("tblProd"),
                         QStringLiteral("EstSN, [Code], ProdSN, [Group], IsProd, [Desc], [Unit], Excl_imputation, "
                                        "Last_Updated, ProdNote"));
    {
        SqliteFile db(source);
        // The same (EstSN, code) pair twice. The rebuilt source table accepts it because its key
        // was lost in the rebuild.
        db.exec("INSERT INTO tblProd (EstSN, code) VALUES (1, '11.01.11.1_01'), (1, '11.01.11.1_01')");
    }
    const QStringList before = tableDump(destination, QStringLiteral("tblProd"));
    long copied = -1, deleted = -1;
    EXPECT_FALSE(update(QStringLiteral("tblProd"), copied, deleted));
    EXPECT_EQ(tableDump(destination, QStringLiteral("tblProd")), before);
    // On failure the counter keeps its preset value, so a caller gets no count for a copy that was
    // rolled back.
    EXPECT_EQ(copied, -1);
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_TRUE(prompt.boxes[0].text.startsWith(
        QStringLiteral("There is a problem in updating tblProd! The old table has been rolled back. ")))
        << prompt.boxes[0].text.toStdString();
    // A transaction left open after the failure would go on holding its lock on the file.
    EXPECT_TRUE(IsDatabaseFree(destination));
}

TEST_F(TableUpdateTest, AMissingTableOrDifferentColumnsChangeNothing) {
    {
        SqliteFile db(destination);
        // Two separate obstacles: tblEst exists in the source only, and tblICPSPD has a column the
        // destination lacks.
        db.exec("DROP TABLE tblEst");
        SqliteFile src(source);
        src.exec("ALTER TABLE tblICPSPD ADD COLUMN Extra TEXT");
    }
    // Read after the scope above has ended, so the prepared changes are part of the bytes
    // compared. Comparing whole files also catches a write that leaves the rows equal.
    const QByteArray sourceBytes = fileBytes(source);
    const QByteArray destinationBytes = fileBytes(destination);
    long copied = 0, deleted = 0;
    for (const QString& table : {QStringLiteral("tblEst"), QStringLiteral("tblICPSPD")}) {
        prompt.boxes.clear();
        EXPECT_FALSE(update(table, copied, deleted));
        ASSERT_EQ(prompt.boxes.size(), 1);
        EXPECT_TRUE(prompt.boxes[0].text.startsWith(QStringLiteral("There is a problem in updating ") + table));
    }
    EXPECT_EQ(fileBytes(source), sourceBytes);
    EXPECT_EQ(fileBytes(destination), destinationBytes);
}

TEST_F(TableUpdateTest, AMissingFileIsNeverCreated) {
    const QString missing = folder + QStringLiteral("none.db3");
    long copied = 0, deleted = 0;
    // SQLite by default creates a file that it is asked to open and cannot find, hence the check
    // that the missing path is still absent after serving as source and as destination.
    EXPECT_FALSE(TableUpdate::UpdateTable(missing, destination, QStringLiteral("tblEst"), copied, deleted, prompt));
    EXPECT_FALSE(TableUpdate::UpdateTable(source, missing, QStringLiteral("tblEst"), copied, deleted, prompt));
    EXPECT_FALSE(QFile::exists(missing));
    ASSERT_EQ(prompt.boxes.size(), 2);
    EXPECT_TRUE(prompt.boxes[0].text.endsWith(QStringLiteral("\nThe file does not exist? ")));
}

// A file another program holds (its read, its write, its hold of the whole file), the
// destination or the source, is told as held in the program's words, as the one judge of
// file holds tells whose hold it was, within the bound; never as a file that may not
// exist, nothing changed.
TEST_F(TableUpdateTest, AHeldFileIsToldAsHeldByWhoseHoldItWas) {
    const Deadline deadline(60, "a table update on a held file");
    // A short wait keeps the four held cases quick; each would otherwise last the program's normal
    // lock wait.
    setLockWaitMs(300);
    const QString theirRead = QStringLiteral(
        "Another program or user is using the database and reads what this command saves. Nothing has been saved; "
        "try again once they are done.");
    const QString theirWrite = QStringLiteral(
        "Another user is saving these records. Nothing has been saved; try again once their save is done.");
    const QString inUse = QStringLiteral(
        "Another program or user is using the database and holds what this command reads. Nothing was changed; "
        "try again once they are done.");
    // One kind of hold: which file is held, the SQL the other connection runs and leaves open, and
    // the ending expected of the message.
    struct Held {
        const char* what;
        bool destinationHeld;
        const char* theirs;
        QString told;
    };
    // BEGIN alone locks nothing in SQLite; the SELECT takes the shared lock and the open
    // transaction keeps it. BEGIN IMMEDIATE reserves the right to write, and BEGIN EXCLUSIVE
    // claims the whole file.
    const Held cases[] = {
        {"their read of the destination", true, "BEGIN; SELECT count(*) FROM tblEst;", theirRead},
        {"their write of the destination", true, "BEGIN IMMEDIATE; DELETE FROM tblPrice;", theirWrite},
        {"their whole destination", true, "BEGIN EXCLUSIVE;", inUse},
        {"their whole source", false, "BEGIN EXCLUSIVE;", inUse},
    };
    const QStringList before = tableDump(destination, QStringLiteral("tblEst"));
    for (const Held& c : cases) {
        SCOPED_TRACE(c.what);
        prompt.boxes.clear();
        AnotherProgramsHold theirs;
        theirs.hold(c.destinationHeld ? destination : source, c.theirs);
        long copied = -1, deleted = -1;
        EXPECT_FALSE(update(QStringLiteral("tblEst"), copied, deleted));
        // Let go before the checks, because the table dump below has to read the destination
        // itself.
        theirs.letGo();
        ASSERT_EQ(prompt.boxes.size(), 1);
        const QString text = prompt.boxes[0].text;
        EXPECT_TRUE(text.endsWith(c.told)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("does not exist"))) << text.toStdString();
        // "locked" belongs to SQLite's own error text, which must not reach the user.
        EXPECT_FALSE(text.contains(QStringLiteral("locked"))) << text.toStdString();
        EXPECT_EQ(copied, -1);
        EXPECT_EQ(tableDump(destination, QStringLiteral("tblEst")), before);
    }
    // The wait is set through a free function, not the fixture, so it would outlast this test. The
    // constant is in seconds, the setter takes milliseconds.
    setLockWaitMs(kLockWaitSeconds * 1000);
}

TEST_F(TableUpdateTest, RefusalsAndDeclinedQuestionChangeNothing) {
    QFile::link(destination, folder + QStringLiteral("link.db3"));
    const QByteArray bytes = fileBytes(destination);
    struct Case {
        QString source, destination, table;
        QList<AdminPrompt::Answer> answers;
        QString firstText;
    };
    const QString same = QStringLiteral("Source DB name and Destination DB name can't be the same!");
    // The first three rows name one file in three ways: the same path, a link to it, and a bare
    // name resolved against the data folder. Then come an empty table name and the two ways to
    // decline.
    const QList<Case> cases{
        {destination, destination, QStringLiteral("tblEst"), {}, same},
        {folder + QStringLiteral("link.db3"), destination, QStringLiteral("tblEst"), {}, same},
        {QStringLiteral("RIV_Avuruva.db3"), destination, QStringLiteral("tblEst"), {}, same},
        {source, destination, QString(), {}, QStringLiteral("You need to select the database table.")},
        {source, destination, QStringLiteral("tblEst"), {AdminPrompt::Answer::No}, QString()},
        {source, destination, QStringLiteral("tblEst"), {AdminPrompt::Answer::Cancel}, QString()},
    };
    for (const Case& c : cases) {
        prompt.boxes.clear();
        prompt.answers = c.answers;
        EXPECT_FALSE(TableUpdate::runUpdate(c.source, c.destination, c.table, folder, prompt));
        // Exactly one box per case: a refusal comes without the question, and a declined question
        // is followed by no result.
        ASSERT_EQ(prompt.boxes.size(), 1);
        // An empty text marks the declined cases, whose single box is the question itself.
        if (!c.firstText.isEmpty()) {
            EXPECT_EQ(prompt.boxes[0].text, c.firstText);
        }
    }
    EXPECT_EQ(fileBytes(destination), bytes);
}

TEST_F(TableUpdateTest, ABareDestinationNameIsTakenFromTheDataFolder) {
    prompt.answers = {AdminPrompt::Answer::Yes};
    EXPECT_TRUE(
        TableUpdate::runUpdate(source, QStringLiteral("RIV_Avuruva.db3"), QStringLiteral("tblEst"), folder, prompt));
    // The destination member holds the full path, so equal counts show that the bare name led to
    // that very file.
    EXPECT_EQ(rowsIn(destination, QStringLiteral("tblEst")), rowsIn(source, QStringLiteral("tblEst")));
    // The last box is the result, as the question came first; the 32 records are those of the
    // table replaced.
    EXPECT_TRUE(prompt.boxes.last().text.startsWith(
        QStringLiteral("Update tblEst is successful!\nTotal 32 records in the old table!")));
}

}  // namespace
