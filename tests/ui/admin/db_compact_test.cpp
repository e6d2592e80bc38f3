#include "engine/admin/db_compact.h"
#include "engine/admin/db_file_names.h"
#include "engine/admin/sqlite_file.h"
#include "engine/store/engine_context.h"
#include "engine/store/engine_host.h"
#include "platform/db/connection_string.h"
#include "tests/support/kill_harness.h"
#include "tests/support/qstring_printer.h"
#include "tests/ui/admin/admin_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const QStringList CheckedTables{QStringLiteral("tblEst"), QStringLiteral("tblProd"), QStringLiteral("tblPrice"),
                                QStringLiteral("tblICPSPD")};

class CompactTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("archive")));
        dataFolder = dir.filePath(QStringLiteral("data")) + QLatin1Char('/');
        database = copyOfDataFile(QStringLiteral("RIV_Avuruva.db3"), dataFolder + QStringLiteral("RIV_Avuruva.db3"));
    }

    // Deleted rows leave free pages that only a compaction gives back.
    void deleteRows() {
        SqliteFile db(database);
        db.exec("DELETE FROM tblPrice WHERE EstSN > 8");
    }
    QMap<QString, QStringList> dumpAll() {
        QMap<QString, QStringList> data;
        for (const QString& table : CheckedTables)
            data[table] = tableDump(database, table);
        return data;
    }
    bool usable() {
        return valueIn(database, QStringLiteral("PRAGMA integrity_check")).toString() == QStringLiteral("ok");
    }

    QString work(const QString& suffix) const { return dataFolder + QStringLiteral("RIV_AVURUVA.") + suffix; }

    QTemporaryDir dir;
    QString dataFolder;
    QString database;
    ScriptedPrompt prompt;
    SilentHost host;
};

TEST(CompactNames, WorkAndBackupNamesFollowTheDatabaseName) {
    EXPECT_EQ(DbFileNames::workFileName(QStringLiteral("RIV_Avuruva.db3"), QStringLiteral("NEW")),
              QStringLiteral("RIV_AVURUVA.NEW"));
    EXPECT_EQ(DbFileNames::workFileName(QStringLiteral("a.db3"), QStringLiteral("BAK")), QStringLiteral("A.BAK"));
}

TEST(CompactReport, SizesAndRatioAsTheBoxShowsThem) {
    const QString report = DatabaseCompactor::sizeReport(QStringLiteral("/d/x.db3"), 1234567, 1000000);
    // 234567 / 1234567 = 0.19000 (worked out by hand)
    EXPECT_EQ(report, QStringLiteral("\n/d/x.db3\t\t\n\n"
                                     "Original File Size\t\t1,234,567   Bytes     \n"
                                     "Compressed File Size\t1,000,000   Bytes     \n"
                                     "File Space Freed Up\t234,567     Bytes     \n"
                                     "Compression Percentage\t19.00%      "));
    EXPECT_TRUE(
        DatabaseCompactor::sizeReport(QStringLiteral("p"), 4096, 4096).endsWith(QStringLiteral("\t0.00%       ")));
    const QString larger = DatabaseCompactor::sizeReport(QStringLiteral("p"), 4000, 5000);
    EXPECT_TRUE(larger.contains(QStringLiteral("Up\t-1,000      Bytes"))) << larger.toStdString();
    EXPECT_TRUE(larger.endsWith(QStringLiteral("\t-25.00%     ")));
}

TEST_F(CompactTest, CompactsDeletedRowsIntoASmallerFileWithTheSameData) {
    deleteRows();
    const auto before = dumpAll();
    const qint64 sizeBefore = QFileInfo(database).size();
    QFile(database).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    const auto permissions = QFileInfo(database).permissions();

    DatabaseCompactor compactor(dataFolder, prompt, host);
    EXPECT_EQ(compactor.CompactAndRepairDatabase(database), DatabaseCompactor::Outcome::Compacted);

    const qint64 sizeAfter = QFileInfo(database).size();
    EXPECT_LT(sizeAfter, sizeBefore);
    EXPECT_EQ(compactor.sizeBefore(), sizeBefore);
    EXPECT_EQ(compactor.compactedSize(), sizeAfter);
    EXPECT_EQ(dumpAll(), before);
    EXPECT_TRUE(usable());
    EXPECT_FALSE(QFile::exists(work(QStringLiteral("NEW"))));
    EXPECT_FALSE(QFile::exists(work(QStringLiteral("BAK"))));
    EXPECT_EQ(QFileInfo(database).permissions(), permissions);
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes[0].title, QStringLiteral("Database Maintenance Info"));
    EXPECT_EQ(prompt.boxes[0].text, DatabaseCompactor::sizeReport(database, sizeBefore, sizeAfter));
}

TEST_F(CompactTest, ACopyElsewhereIsReplacedThroughTheDatabaseFolder) {
    const QString archive =
        copyOfDataFile(QStringLiteral("RIV_Avuruva.db3"), dir.filePath(QStringLiteral("archive/Copy.db3")));
    const QStringList prices = tableDump(archive, QStringLiteral("tblPrice"));
    DatabaseCompactor compactor(dataFolder, prompt, host);
    EXPECT_EQ(compactor.CompactAndRepairDatabase(archive), DatabaseCompactor::Outcome::Compacted);
    EXPECT_EQ(tableDump(archive, QStringLiteral("tblPrice")), prices);
    EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files), QStringList{QStringLiteral("RIV_Avuruva.db3")});
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("archive"))).entryList(QDir::Files),
              QStringList{QStringLiteral("Copy.db3")});
}

TEST_F(CompactTest, LeftoversOfAnEarlierRunAreRemovedFirst) {
    for (const QString& suffix : {QStringLiteral("NEW"), QStringLiteral("BAK")}) {
        QFile f(work(suffix));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("leftover");
    }
    DatabaseCompactor compactor(dataFolder, prompt, host);
    EXPECT_EQ(compactor.CompactAndRepairDatabase(database), DatabaseCompactor::Outcome::Compacted);
    EXPECT_FALSE(QFile::exists(work(QStringLiteral("NEW"))));
    EXPECT_FALSE(QFile::exists(work(QStringLiteral("BAK"))));
}

TEST_F(CompactTest, RefusedWhileAnotherConnectionHoldsAWriteTransaction) {
    const QByteArray bytes = fileBytes(database);
    SqliteFile other(database);
    other.exec("BEGIN IMMEDIATE");
    other.exec("DELETE FROM tblPrice WHERE EstSN = 1");

    DatabaseCompactor compactor(dataFolder, prompt, host);
    EXPECT_EQ(compactor.CompactAndRepairDatabase(database), DatabaseCompactor::Outcome::NotFree);
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes[0].text, QStringLiteral("Database is currently being accessed by another application."));
    EXPECT_EQ(prompt.boxes[0].title, QStringLiteral("Cannot continue"));
    EXPECT_FALSE(QFile::exists(work(QStringLiteral("BAK"))));
    other.exec("ROLLBACK");
    EXPECT_EQ(fileBytes(database), bytes);
    EXPECT_TRUE(IsDatabaseFree(database));
}

// Another program keeps its connection open and writes at every step of the run: each
// write either fails or is in the compacted database; none it was told of is lost.
TEST_F(CompactTest, AWriterDuringTheRunWaitsOrFailsAndLosesNothing) {
    SqliteFile other(database);
    other.setBusyTimeout(0);
    other.exec("SELECT COUNT(*) FROM tblArea");  // the connection is in use before the run
    int next = 9000;
    QStringList committed, refused;
    auto write = [&](const QString& when) {
        const QString id = QStringLiteral("W%1").arg(++next);
        try {
            other.exec({QStringLiteral("INSERT INTO tblArea (AreaCode, AreaDesc) VALUES (?, ?)"), {id, when}});
            committed << id;
        } catch (const AppError&) {
            refused << id;
        }
    };
    DatabaseCompactor compactor(dataFolder, prompt, host);
    compactor.beforeStep = [&](DatabaseCompactor::Step s) { write(QStringLiteral("step %1").arg(int(s))); };
    EXPECT_EQ(compactor.CompactAndRepairDatabase(database), DatabaseCompactor::Outcome::Compacted);
    write(QStringLiteral("after the run"));

    // Held from the start to the replacement: every write during the run was refused.
    EXPECT_GE(refused.size(), 4) << refused.join(' ').toStdString();
    const QStringList stored = tableDump(database, QStringLiteral("tblArea"));
    for (const QString& id : committed)
        EXPECT_TRUE(stored.join('\n').contains(id)) << id.toStdString() << " was committed and is gone";
    EXPECT_TRUE(usable());
}

// Another instance of the program keeps its connection open while this one compacts the
// file. Its next command finds the file replaced and works on the compacted one; the old
// file, kept here under a second name to look into, gets nothing.
TEST_F(CompactTest, AnotherInstancesNextCommandWritesIntoTheCompactedFile) {
    deleteRows();
    const QString old = dir.filePath(QStringLiteral("old.db3"));
    ASSERT_EQ(::link(QFile::encodeName(database).constData(), QFile::encodeName(old).constData()), 0);
    QByteArray oldBytes;
    EngineContext other;
    other.connString = FileConnectionString(database);

    DatabaseCompactor compactor(dataFolder, prompt, host);
    DatabaseCompactor::Outcome outcome = DatabaseCompactor::Outcome::Failed;
    const SaveChildRun run = KillHarness(other).run({QStringLiteral("replace-user-classification"),
                                                     QStringLiteral("Z9"), QStringLiteral("After the compaction")},
                                                    {}, -1, -1, {QStringLiteral("--wait")}, [&] {
                                                        oldBytes = fileBytes(old);
                                                        outcome = compactor.CompactAndRepairDatabase(database);
                                                    });

    EXPECT_EQ(outcome, DatabaseCompactor::Outcome::Compacted);
    ASSERT_TRUE(run.finished) << run.failure.toStdString();
    EXPECT_TRUE(run.messages().isEmpty()) << run.messages().join('\n').toStdString();
    EXPECT_EQ(tableDump(database, QStringLiteral("tblUserDef")),
              QStringList{QStringLiteral("1|Z9|1|After the compaction")});
    EXPECT_EQ(fileBytes(old), oldBytes);
}

TEST_F(CompactTest, AMissingDatabaseIsRaisedToTheCaller) {
    DatabaseCompactor compactor(dataFolder, prompt, host);
    EXPECT_THROW(compactor.CompactAndRepairDatabase(dataFolder + QStringLiteral("none.db3")), AppError);
    EXPECT_TRUE(prompt.boxes.isEmpty());
}

// A failure injected at each step after the backup: the database stays usable with its
// data, the backup stays, no half-made work file stays.
struct FailureCase {
    DatabaseCompactor::Step step;
    DatabaseCompactor::Outcome outcome;
    bool question;
};

class CompactFailureTest
    : public CompactTest
    , public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CompactFailureTest, AFailureHalfWayLeavesAUsableDatabaseAndTheBackup) {
    deleteRows();
    const auto before = dumpAll();
    const QByteArray bytes = fileBytes(database);
    prompt.answers = {AdminPrompt::Answer::No};
    DatabaseCompactor compactor(dataFolder, prompt, host);
    compactor.beforeStep = [&](DatabaseCompactor::Step s) {
        if (s == GetParam().step)
            throw AppError(77, QStringLiteral("disk trouble"));
    };
    EXPECT_EQ(compactor.CompactAndRepairDatabase(database), GetParam().outcome);

    EXPECT_TRUE(usable());
    EXPECT_EQ(dumpAll(), before);
    EXPECT_EQ(fileBytes(database), bytes);
    EXPECT_EQ(fileBytes(work(QStringLiteral("BAK"))), bytes);
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes[0].question, GetParam().question);
    EXPECT_EQ(prompt.boxes[0].title, QStringLiteral("Error Compacting Database"));
    EXPECT_TRUE(prompt.boxes[0].text.startsWith(QStringLiteral("ERR: 77\ndisk trouble\n\n")));
    EXPECT_EQ(prompt.busyChanges.count(true), prompt.busyChanges.count(false));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CompactFailureTest,
    ::testing::Values(FailureCase{DatabaseCompactor::Step::Compact, DatabaseCompactor::Outcome::CompactFailed, true},
                      FailureCase{DatabaseCompactor::Step::Check, DatabaseCompactor::Outcome::CompactFailed, true},
                      FailureCase{DatabaseCompactor::Step::Replace, DatabaseCompactor::Outcome::Failed, false}));

TEST_F(CompactTest, ACheckFailureAnsweredYesRunsAgainAndCompacts) {
    deleteRows();
    const auto before = dumpAll();
    prompt.answers = {AdminPrompt::Answer::Yes};
    int checks = 0;
    DatabaseCompactor compactor(dataFolder, prompt, host);
    compactor.beforeStep = [&](DatabaseCompactor::Step s) {
        if (s == DatabaseCompactor::Step::Check && ++checks == 1)
            throw AppError(1, QStringLiteral("database disk image is malformed"));
    };
    EXPECT_EQ(compactor.CompactAndRepairDatabase(database), DatabaseCompactor::Outcome::Compacted);
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(dumpAll(), before);
    EXPECT_EQ(prompt.boxes.size(), 2);
    EXPECT_TRUE(prompt.boxes[0].text.endsWith(QStringLiteral("\n\n==> ") + database +
                                              QStringLiteral("\n\nDo you want to try this process again?  ")));
    EXPECT_FALSE(QFile::exists(work(QStringLiteral("BAK"))));
}

TEST_F(CompactTest, AMissingBackupEndsBeforeAnythingChanges) {
    const QByteArray bytes = fileBytes(database);
    DatabaseCompactor compactor(dataFolder, prompt, host);
    compactor.beforeStep = [](DatabaseCompactor::Step s) {
        if (s == DatabaseCompactor::Step::Backup)
            throw AppError(5, QStringLiteral("no room"));
    };
    EXPECT_EQ(compactor.CompactAndRepairDatabase(database), DatabaseCompactor::Outcome::NoBackup);
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("Failed to make a backup copy of the database.\nTry again.")});
    EXPECT_EQ(fileBytes(database), bytes);
}

}  // namespace
