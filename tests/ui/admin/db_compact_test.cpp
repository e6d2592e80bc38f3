/*
 * Runs the database compactor on a real SQLite file in a temporary folder and checks both the
 * files left behind and the boxes shown to the user. The fixture copies a database into a data
 * folder, and tests use the compactor's beforeStep hook to look at locks, ask for outside saves or
 * throw at a chosen step. Answers are queued on the scripted prompt before a run, and the boxes
 * and progress texts are read back after it. One test lets a child process save prices while the
 * file is compacted, and a parameterised suite brings about one failure per case and expects the
 * database unchanged to the byte.
 */
#include "engine/admin/db_compact.h"
#include "engine/admin/db_file_names.h"
#include "engine/admin/sqlite_file.h"
#include "engine/store/engine_context.h"
#include "engine/store/engine_host.h"
#include "platform/db/connection_string.h"
#include "tests/support/file_locks.h"
#include "tests/support/kill_harness.h"
#include "tests/support/qstring_printer.h"
#include "tests/support/recording_host.h"
#include "tests/ui/admin/admin_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// dumpAll compares only these tables, so a row lost from another table would not show in a test
// that relies on the dumps alone.
const QStringList CheckedTables{QStringLiteral("tblEst"), QStringLiteral("tblProd"), QStringLiteral("tblPrice"),
                                QStringLiteral("tblICPSPD")};

// Each test gets its own temporary folder with a fresh database in data/. The archive/ folder
// starts empty and serves the test that compacts a file outside the data folder.
class CompactTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a folder
        // that was not made.
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("archive")));
        // The trailing slash is needed: work() and the tests append file names to this string
        // directly.
        dataFolder = dir.filePath(QStringLiteral("data")) + QLatin1Char('/');
        database = copyOfDataFile(QStringLiteral("RIV_Avuruva.db3"), dataFolder + QStringLiteral("RIV_Avuruva.db3"));
    }

    // Deleted rows leave free pages that only a compaction gives back.
    void deleteRows() {
        SqliteFile db(database);
        // The statement names tblPrice alone and keeps outlets 1 to 8, so product codes can still
        // be looked up in tblProd afterwards.
        db.exec("DELETE FROM tblPrice WHERE EstSN > 8");
    }
    // Keyed by table name, so two results can be compared with a single equality check before and
    // after a run.
    QMap<QString, QStringList> dumpAll() {
        QMap<QString, QStringList> data;
        for (const QString& table : CheckedTables)
            data[table] = tableDump(database, table);
        return data;
    }
    bool usable() {
        return valueIn(database, QStringLiteral("PRAGMA integrity_check")).toString() == QStringLiteral("ok");
    }

    // Work files take the upper-cased base name of the database: suffix NEW gives RIV_AVURUVA.NEW
    // in the data folder. It fits the fixture's own database only, not a copy under another name.
    QString work(const QString& suffix) const { return dataFolder + QStringLiteral("RIV_AVURUVA.") + suffix; }

    QTemporaryDir dir;
    QString dataFolder;
    QString database;
    ScriptedPrompt prompt;
    RecordingHost host;
};

TEST(CompactNames, WorkAndBackupNamesFollowTheDatabaseName) {
    // The extension is dropped, the base name upper-cased and the suffix put after a dot.
    EXPECT_EQ(DbFileNames::workFileName(QStringLiteral("RIV_Avuruva.db3"), QStringLiteral("NEW")),
              QStringLiteral("RIV_AVURUVA.NEW"));
    EXPECT_EQ(DbFileNames::workFileName(QStringLiteral("a.db3"), QStringLiteral("BAK")), QStringLiteral("A.BAK"));
}

// Numbers in the report are padded with spaces to twelve characters: 1,234,567 has nine and gets
// three spaces, 19.00% has six and gets six. The expected strings depend on those exact runs of
// spaces.
TEST(CompactReport, SizesAndRatioAsTheBoxShowsThem) {
    const QString report = DatabaseCompactor::sizeReport(QStringLiteral("/d/x.db3"), 1234567, 1000000);
    // 234567 / 1234567 = 0.19000 (worked out by hand)
    EXPECT_EQ(report, QStringLiteral("\n/d/x.db3\t\t\n\n"
                                     "Original File Size\t\t1,234,567   Bytes     \n"
                                     "Compressed File Size\t1,000,000   Bytes     \n"
                                     "File Space Freed Up\t234,567     Bytes     \n"
                                     "Compression Percentage\t19.00%      "));
    // Equal sizes give a ratio of zero; 0.00% has five characters and so is followed by seven
    // spaces.
    EXPECT_TRUE(
        DatabaseCompactor::sizeReport(QStringLiteral("p"), 4096, 4096).endsWith(QStringLiteral("\t0.00%       ")));
    // A file that grew is reported with negative figures: 4000 - 5000 = -1000 bytes, and -1000 /
    // 4000 = -25.00%.
    const QString larger = DatabaseCompactor::sizeReport(QStringLiteral("p"), 4000, 5000);
    EXPECT_TRUE(larger.contains(QStringLiteral("Up\t-1,000      Bytes"))) << larger.toStdString();
    EXPECT_TRUE(larger.endsWith(QStringLiteral("\t-25.00%     ")));
}

TEST_F(CompactTest, CompactsDeletedRowsIntoASmallerFileWithTheSameData) {
    deleteRows();
    const auto before = dumpAll();
    const qint64 sizeBefore = QFileInfo(database).size();
    // The mode is set explicitly so that a replacement that did not carry the permissions over
    // could be noticed.
    QFile(database).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    // Read back instead of reusing the value set above, because QFileInfo also reports the flags
    // of the current user.
    const auto permissions = QFileInfo(database).permissions();

    DatabaseCompactor compactor(dataFolder, prompt, host);
    EXPECT_EQ(compactor.CompactAndRepairDatabase(database), DatabaseCompactor::Outcome::Compacted);

    const qint64 sizeAfter = QFileInfo(database).size();
    EXPECT_LT(sizeAfter, sizeBefore);
    // The sizes the compactor reports must be those on disk, measured here independently before
    // and after the run.
    EXPECT_EQ(compactor.sizeBefore(), sizeBefore);
    EXPECT_EQ(compactor.compactedSize(), sizeAfter);
    EXPECT_EQ(dumpAll(), before);
    EXPECT_TRUE(usable());
    EXPECT_FALSE(QFile::exists(work(QStringLiteral("NEW"))));
    EXPECT_FALSE(QFile::exists(work(QStringLiteral("BAK"))));
    EXPECT_EQ(QFileInfo(database).permissions(), permissions);
    // A run that succeeds asks nothing; its single box is the size report.
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes[0].title, QStringLiteral("Database Maintenance Info"));
    EXPECT_EQ(prompt.boxes[0].text, DatabaseCompactor::sizeReport(database, sizeBefore, sizeAfter));
    // Each step said in a progress window with a busy bar (no range), gone before the report.
    EXPECT_EQ(host.progressLessWaits(),
              (QStringList{
                  "open Repair and Compact VAD Database", "text Making a backup copy of the database, please wait...",
                  "text Compacting the database, please wait...", "text Checking the compacted copy, please wait...",
                  "text Putting the compacted copy in place of the database, please wait...",
                  "text Removing the work files, please wait...", "close"}));
}

TEST_F(CompactTest, ACopyElsewhereIsReplacedThroughTheDatabaseFolder) {
    const QString archive =
        copyOfDataFile(QStringLiteral("RIV_Avuruva.db3"), dir.filePath(QStringLiteral("archive/Copy.db3")));
    const QStringList prices = tableDump(archive, QStringLiteral("tblPrice"));
    DatabaseCompactor compactor(dataFolder, prompt, host);
    EXPECT_EQ(compactor.CompactAndRepairDatabase(archive), DatabaseCompactor::Outcome::Compacted);
    EXPECT_EQ(tableDump(archive, QStringLiteral("tblPrice")), prices);
    // By the naming rule Copy.db3 gives COPY.NEW and COPY.BAK, which work() does not name. Listing
    // both folders catches leftovers under any name.
    EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files), QStringList{QStringLiteral("RIV_Avuruva.db3")});
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("archive"))).entryList(QDir::Files),
              QStringList{QStringLiteral("Copy.db3")});
}

TEST_F(CompactTest, LeftoversOfAnEarlierRunAreRemovedFirst) {
    for (const QString& suffix : {QStringLiteral("NEW"), QStringLiteral("BAK")}) {
        // The file object is local to the loop body, so the text is flushed and the file closed
        // before the compactor starts.
        QFile f(work(suffix));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // These bytes are no SQLite database, so a run that tried to go on with the old files
        // instead of removing them could not succeed.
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
    // IMMEDIATE takes the write lock at once instead of at the first change, so the file is
    // already held when the compactor looks at it.
    other.exec("BEGIN IMMEDIATE");
    other.exec("DELETE FROM tblPrice WHERE EstSN = 1");

    DatabaseCompactor compactor(dataFolder, prompt, host);
    EXPECT_EQ(compactor.CompactAndRepairDatabase(database), DatabaseCompactor::Outcome::NotFree);
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes[0].text, QStringLiteral("Database is currently being accessed by another application."));
    EXPECT_EQ(prompt.boxes[0].title, QStringLiteral("Cannot continue"));
    // The refusal must come before the backup step has left anything on disk.
    EXPECT_FALSE(QFile::exists(work(QStringLiteral("BAK"))));
    // Ending the transaction drops the uncommitted delete, so the bytes must equal those read at
    // the start and the file must count as free again.
    other.exec("ROLLBACK");
    EXPECT_EQ(fileBytes(database), bytes);
    EXPECT_TRUE(IsDatabaseFree(database));
}

// Another instance of the program (vad-save-child) with its connection open to the file:
// it saves one price, a save of its own, whenever it is asked, and says whether the save
// was done.
class PriceWriter {
public:
    // Price n (from 1) of outlet 1's product code: 100 + n in the nth month of 2040 on.
    static constexpr int kPrices = 200;
    // Every price gets a month of its own, so a stored row can be traced to its save by date
    // alone: n = 1 is 2040-01-01 and n = 13 is 2041-01-01.
    static QDate dateOf(int n) { return QDate(2040, 1, 1).addMonths(n - 1); }
    // Whole numbers of this size are exact in a double, which lets the test compare stored prices
    // with != and no tolerance.
    static double priceOf(int n) { return 100.0 + n; }

    // Writes all prices to the sheet, starts the child on it and waits for its READY line. Each
    // line holds code, outlet, date, price and an empty last field, separated by tabs; the first
    // ends in 2040-01-01 and 101. Callers must check ready, as a constructor cannot report failure
    // by a return value.
    PriceWriter(const QString& database, const QString& sheet, const QString& code) {
        QByteArray lines;
        for (int n = 1; n <= kPrices; ++n)
            lines +=
                QStringLiteral("%1\t1\t%2\t%3\t\n").arg(code, dateOf(n).toString(Qt::ISODate)).arg(priceOf(n)).toUtf8();
        QFile file(sheet);
        // ADD_FAILURE is used because the ASSERT macros return from the function, which a
        // constructor does not allow.
        if (!file.open(QIODevice::WriteOnly) || file.write(lines) != lines.size())
            ADD_FAILURE() << "cannot write " << sheet.toStdString();
        // Closed before the child starts, so that it finds the whole sheet on disk.
        file.close();
        child_.start(SaveChildPath(),
                     {FileConnectionString(database), QStringLiteral("save-prices-one-by-one"), sheet});
        ready = nextLine().startsWith(QLatin1String("READY"));
    }
    // Closing the channel gives the child an end of input; a child still running after a minute is
    // killed so the test run cannot hang on it.
    ~PriceWriter() {
        child_.closeWriteChannel();
        if (!child_.waitForFinished(60000))
            child_.kill();
    }

    // One more save; it goes at once, whatever this process does meanwhile.
    void ask() {
        child_.write("save\n");
        child_.waitForBytesWritten(60000);
        // Counts every request over the writer's lifetime; answered() compares it with all results
        // so far, so requests may pile up before anyone reads the answers.
        ++asked_;
    }
    // Waits for the answer of every save asked for; false when one never came.
    bool answered() {
        // Only SAVED and REFUSED lines settle a request. A MESSAGE line is kept for the test but
        // does not end the wait.
        while (saved.size() + refused.size() < asked_) {
            const QString line = nextLine();
            if (line.isNull())
                return false;
            // The number after the prefix is the price's n: "SAVED 12" without its six leading
            // characters gives 12.
            if (line.startsWith(QLatin1String("SAVED ")))
                saved << line.mid(6).toInt();
            else if (line.startsWith(QLatin1String("REFUSED ")))
                refused << line.mid(8).toInt();
            else if (line.startsWith(QLatin1String("MESSAGE ")))
                messages << line.mid(8);
        }
        return true;
    }

    bool ready = false;
    QList<int> saved;  // the saves the writer was told were done
    QList<int> refused;
    QStringList messages;

private:
    // Returns a null string when the child sends nothing for a minute or has ended. The limit
    // starts again with each piece of output, so it bounds silence and not the whole line.
    QString nextLine() {
        while (!child_.canReadLine())
            if (!child_.waitForReadyRead(60000))
                return {};
        return QString::fromUtf8(child_.readLine()).trimmed();
    }

    QProcess child_;
    int asked_ = 0;
};

// Another instance saves prices while this one compacts the file, over and over: a save
// is asked for at every step of every compaction, and between them. Each save waits for
// the compaction or is refused with a message; every one it was told was done is in the
// file afterwards, which stays whole, with no other file beside it.
TEST_F(CompactTest, EverySaveAnotherProgramWasToldOfOutlivesTheCompactions) {
    deleteRows();
    const QString code = valueIn(database, QStringLiteral("SELECT [Code] FROM tblProd WHERE EstSN = 1")).toString();
    ASSERT_FALSE(code.isEmpty());
    // The sheet lies outside the data folder, so the folder listing at the end is not disturbed by
    // it.
    PriceWriter writer(database, dir.filePath(QStringLiteral("prices.txt")), code);
    ASSERT_TRUE(writer.ready);
    // With 200 prices on the sheet, twelve rounds leave room for 16 requests each (192). More
    // rounds or steps may need more prices.
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round)
        prompt.answers << AdminPrompt::Answer::No;  // a failed compaction is not tried again

    QList<DatabaseCompactor::Outcome> outcomes;
    for (int round = 0; round < kRounds; ++round) {
        DatabaseCompactor compactor(dataFolder, prompt, host);
        // The hook only asks and must not wait for the answer: the save may itself be waiting for
        // the compaction, which runs in this same thread.
        compactor.beforeStep = [&](DatabaseCompactor::Step) { writer.ask(); };
        outcomes << compactor.CompactAndRepairDatabase(database);
        writer.ask();
        writer.ask();
        // Answers are collected once the compaction has returned, when nothing here holds the file
        // any longer.
        ASSERT_TRUE(writer.answered()) << "round " << round << ": the writer stopped answering";
    }

    QMap<QDate, double> stored;
    {
        // The inner block ends the query and then the connection before the integrity check and
        // the folder listing.
        SqliteFile file(database);
        QSqlQuery q = file.exec(
            {QStringLiteral("SELECT [Date], Value1 FROM tblPrice WHERE EstSN = 1 AND [Code] = ? AND [Date] >= ?"),
             {code, PriceWriter::dateOf(1)}});
        while (q.next())
            stored.insert(q.value(0).toDate(), q.value(1).toDouble());
    }
    int lost = 0;
    // Only saves reported as done are looked up. A missing date yields -1, which no price equals
    // since they start at 101, so it counts as lost too.
    for (int n : writer.saved)
        if (stored.value(PriceWriter::dateOf(n), -1.0) != PriceWriter::priceOf(n))
            ++lost;
    EXPECT_EQ(lost, 0) << lost << " of the " << writer.saved.size() << " saves the writer was told of are gone";
    // Two saves per round are asked for outside the compaction, 24 in all. Exceeding that proves
    // that some of those asked for during a run were stored as well.
    EXPECT_GT(writer.saved.size(), kRounds * 2);
    // The only message accepted is the one for a save held off by another user; any other error
    // fails the test.
    for (const QString& message : writer.messages)
        EXPECT_EQ(message, QStringLiteral("ERROR Another user is saving these records. Nothing has been saved; try "
                                          "again once their save is done."));
    // The outside saves must not make a single round fail; the prompt's texts are printed to show
    // why one did.
    EXPECT_EQ(outcomes.count(DatabaseCompactor::Outcome::Compacted), kRounds)
        << prompt.texts().join('\n').toStdString();
    EXPECT_TRUE(usable());
    EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files), QStringList{QStringLiteral("RIV_Avuruva.db3")});
}

// The hold stays from the backup to the replacement: nothing the run does ends the
// locks this process has on the file (a descriptor of the file closed beside SQLite would).
TEST_F(CompactTest, TheFileStaysHeldFromTheBackupToTheReplacement) {
    deleteRows();
    QMap<DatabaseCompactor::Step, bool> held;
    DatabaseCompactor compactor(dataFolder, prompt, host);
    // The hook runs before its step, so each entry tells whether the lock was there when that step
    // began.
    compactor.beforeStep = [&](DatabaseCompactor::Step s) { held[s] = !LocksOfThisProcessOn(database).isEmpty(); };
    EXPECT_EQ(compactor.CompactAndRepairDatabase(database), DatabaseCompactor::Outcome::Compacted);
    // A step that was never reached has no entry, and value() then gives false, so a skipped step
    // fails here as well.
    for (const auto s : {DatabaseCompactor::Step::Backup, DatabaseCompactor::Step::Compact,
                         DatabaseCompactor::Step::Check, DatabaseCompactor::Step::Replace})
        EXPECT_TRUE(held.value(s)) << "not held before step " << int(s);
    EXPECT_TRUE(LocksOfThisProcessOn(database).isEmpty());  // given back at the end
}

// A file that is not there has no outcome of its own: the error leaves the call as an exception
// and no box is shown, so the caller has to tell the user.
TEST_F(CompactTest, AMissingDatabaseIsRaisedToTheCaller) {
    DatabaseCompactor compactor(dataFolder, prompt, host);
    EXPECT_THROW(compactor.CompactAndRepairDatabase(dataFolder + QStringLiteral("none.db3")), AppError);
    EXPECT_TRUE(prompt.boxes.isEmpty());
}

// What goes wrong before a step: an error of the step itself, or damage to the compacted
// copy, which the copy's own reader then finds.
enum class Trouble { Raised, CopyUnreadable, CopyDamaged };

// Called from the beforeStep hook, so a throw here reaches the compactor as if the step had
// failed. The ASSERT macros leave only this function, not the test.
void bringAbout(Trouble trouble, const QString& copy) {
    QFile file(copy);
    switch (trouble) {
    case Trouble::Raised: throw AppError(77, QStringLiteral("disk trouble"));
    case Trouble::CopyUnreadable:
        // ReadWrite keeps the existing content, whereas WriteOnly alone would truncate the copy
        // and test a different fault.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.write(QByteArray(100, 'x'));  // no SQLite header any more
        break;
    case Trouble::CopyDamaged:
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Starting half way leaves the header intact, so the file can still be recognised as
        // SQLite and the damage has to be found by checking its pages.
        ASSERT_TRUE(file.seek(file.size() / 2));
        file.write(QByteArray(3 * 4096, '\xff'));  // pages of rows and indexes
        break;
    }
}

// A failure at each step after the backup: the database stays as it was, no work file
// stays beside it, and the box names what failed: the raised error, or the compacted copy
// by its path, never the user's database as malformed.
struct FailureCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    DatabaseCompactor::Step step;
    Trouble trouble;
    DatabaseCompactor::Outcome outcome;
    // True when the box asks whether to try again, false when it only informs.
    bool question;
    QString cause;  // %1: the compacted copy's path
};

class CompactFailureTest
    : public CompactTest
    , public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CompactFailureTest, AFailureHalfWayLeavesTheDatabaseAsItWasAndNoWorkFile) {
    deleteRows();
    const auto before = dumpAll();
    const QByteArray bytes = fileBytes(database);
    // Used by the cases that ask; without a No the run would be repeated and meet the same failure
    // again.
    prompt.answers = {AdminPrompt::Answer::No};
    DatabaseCompactor compactor(dataFolder, prompt, host);
    compactor.beforeStep = [&](DatabaseCompactor::Step s) {
        if (s == GetParam().step)
            bringAbout(GetParam().trouble, compactor.workPath());
    };
    EXPECT_EQ(compactor.CompactAndRepairDatabase(database), GetParam().outcome);

    EXPECT_TRUE(usable());
    EXPECT_EQ(dumpAll(), before);
    // Stricter than the dump: even a rewrite that kept all rows would change the bytes.
    EXPECT_EQ(fileBytes(database), bytes);
    EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files), QStringList{QStringLiteral("RIV_Avuruva.db3")});
    ASSERT_EQ(prompt.boxes.size(), 1);
    const QString text = prompt.boxes[0].text;
    EXPECT_EQ(prompt.boxes[0].question, GetParam().question);
    EXPECT_EQ(prompt.boxes[0].title, QStringLiteral("Error Compacting Database"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("ERR: ")));
    const QString cause = GetParam().cause;
    // Causes with %1 get the path of the NEW file filled in; the raised error has no placeholder
    // and is compared as it stands.
    EXPECT_TRUE(text.contains(cause.contains(QLatin1String("%1")) ? cause.arg(work(QStringLiteral("NEW"))) : cause))
        << text.toStdString();
    // The quoted path is looked for because the text may mention the database elsewhere, but must
    // not name it as the damaged file.
    EXPECT_FALSE(text.contains(QStringLiteral("\"") + database)) << text.toStdString();
    // Each switch to busy needs its switch back, also when a step throws.
    EXPECT_EQ(prompt.busyChanges.count(true), prompt.busyChanges.count(false));
}

// The box shows an error as its number, its text and a blank line. Defined ahead of the table
// because statics in one source file are initialised in order.
const QString kRaised = QStringLiteral("ERR: 77\ndisk trouble\n\n");
// The same raised error ends differently by step: at Compact and Check it is CompactFailed with a
// question, at Replace it is Failed without one. The unreadable copy is tried at both Check and
// Replace, as each step reports it in its own words.
const FailureCase kFailures[] = {
    {"RaisedAtCompact", DatabaseCompactor::Step::Compact, Trouble::Raised, DatabaseCompactor::Outcome::CompactFailed,
     true, kRaised},
    {"RaisedAtCheck", DatabaseCompactor::Step::Check, Trouble::Raised, DatabaseCompactor::Outcome::CompactFailed, true,
     kRaised},
    {"RaisedAtReplace", DatabaseCompactor::Step::Replace, Trouble::Raised, DatabaseCompactor::Outcome::Failed, false,
     kRaised},
    {"CopyUnreadableAtCheck", DatabaseCompactor::Step::Check, Trouble::CopyUnreadable,
     DatabaseCompactor::Outcome::CompactFailed, true, QStringLiteral("The compacted copy \"%1\" cannot be checked: ")},
    {"CopyDamagedAtCheck", DatabaseCompactor::Step::Check, Trouble::CopyDamaged,
     DatabaseCompactor::Outcome::CompactFailed, true,
     QStringLiteral("The compacted copy \"%1\" failed its integrity check: ")},
    {"CopyUnreadableAtReplace", DatabaseCompactor::Step::Replace, Trouble::CopyUnreadable,
     DatabaseCompactor::Outcome::Failed, false,
     QStringLiteral("The content of \"%1\" cannot be put in the database's place (the database is as it was): ")},
};

// The generator puts the case name in place of an index, so a failure reads as .../RaisedAtCheck.
INSTANTIATE_TEST_SUITE_P(Steps, CompactFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompactTest, ACheckFailureAnsweredYesRunsAgainAndCompacts) {
    deleteRows();
    const auto before = dumpAll();
    prompt.answers = {AdminPrompt::Answer::Yes};
    int checks = 0;
    DatabaseCompactor compactor(dataFolder, prompt, host);
    compactor.beforeStep = [&](DatabaseCompactor::Step s) {
        // The counter moves only at the Check step because && stops earlier for the others; the
        // first check throws and the second passes.
        if (s == DatabaseCompactor::Step::Check && ++checks == 1)
            throw AppError(1, QStringLiteral("database disk image is malformed"));
    };
    EXPECT_EQ(compactor.CompactAndRepairDatabase(database), DatabaseCompactor::Outcome::Compacted);
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(dumpAll(), before);
    // The first box is the question answered with Yes, the second the report of the run that
    // succeeded.
    EXPECT_EQ(prompt.boxes.size(), 2);
    EXPECT_TRUE(prompt.boxes[0].text.endsWith(QStringLiteral("\n\n==> ") + database +
                                              QStringLiteral("\n\nDo you want to try this process again?  ")));
    EXPECT_FALSE(QFile::exists(work(QStringLiteral("BAK"))));
}

TEST_F(CompactTest, AMissingBackupEndsBeforeAnythingChanges) {
    const QByteArray bytes = fileBytes(database);
    DatabaseCompactor compactor(dataFolder, prompt, host);
    // Throws before the backup exists, so the run has nothing to fall back on and must stop with
    // the file untouched.
    compactor.beforeStep = [](DatabaseCompactor::Step s) {
        if (s == DatabaseCompactor::Step::Backup)
            throw AppError(5, QStringLiteral("no room"));
    };
    EXPECT_EQ(compactor.CompactAndRepairDatabase(database), DatabaseCompactor::Outcome::NoBackup);
    // The notice asks no question, so no answer is queued; the error's number and text follow the
    // fixed sentence.
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral(
                                  "Failed to make a backup copy of the database.\nTry again.\n\nERR: 5\nno room")});
    EXPECT_EQ(fileBytes(database), bytes);
    EXPECT_EQ(QDir(dataFolder).entryList(QDir::Files), QStringList{QStringLiteral("RIV_Avuruva.db3")});
}

}  // namespace
