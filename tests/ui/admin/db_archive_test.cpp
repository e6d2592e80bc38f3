/*
 * Tests the archiving of a database file: the proposed and refused file names, the months that are
 * kept, the copy with the rest removed, and the choice of the copy as default. The fixture
 * prepares a source with known compilations and a request that is valid as it stands; a test
 * changes one part of it, queues the prompt's answers and calls run(). The outcome is then checked
 * against the boxes shown, the databases stored and the content of the files. Several tests
 * compare the bytes of a file before and after, as proof that it was not written to.
 */
#include "engine/admin/db_archive.h"
#include "engine/admin/db_file_names.h"
#include "engine/admin/sqlite_file.h"
#include "engine/store/engine_context.h"
#include "platform/core/qsettings_store.h"
#include "platform/db/connection_string.h"
#include "tests/support/recording_host.h"
#include "tests/ui/admin/admin_test_support.h"
#include "ui/admin/default_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Distinct values of one column in ascending order; ISO dates sort by time as plain text.
QStringList datesIn(const QString& path, const QString& table, const QString& column) {
    SqliteFile db(path);
    QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT %2 FROM %1 ORDER BY 1").arg(table, column));
    QStringList dates;
    while (q.next())
        dates << q.value(0).toString();
    return dates;
}

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        source = copyOfDataFile(QStringLiteral("RIV_Avuruva.db3"), dir.filePath(QStringLiteral("RIV_Avuruva.db3")));
        // The same name the program proposes: RIV_Avuruva_new.db3 beside the source.
        destination = DbFileNames::MakeNewDBName(source);
        // Stored compilations of five months, two outlets each.
        SqliteFile db(source);
        // Ten rows in all. December 2010 is left out on purpose, so that the kept range has a
        // month without data.
        for (const QDate& month :
             {QDate(2010, 10, 1), QDate(2010, 11, 1), QDate(2011, 1, 1), QDate(2011, 2, 1), QDate(2011, 3, 1)})
            for (int estSN : {1, 2})
                db.exec({QStringLiteral("INSERT INTO tblReport (EstSN, [Code], Curr_Date) VALUES (?, '11', ?)"),
                         {estSN, month}});
        request.source = source;
        request.destination = destination;
        // Prices of June and August 2002 are kept as base and current month, and July as the month
        // before the current one.
        request.base = QDate(2002, 6, 1);
        request.current = QDate(2002, 8, 1);
        // Three months from November 2010 run to January 2011, so October 2010, February 2011 and
        // March 2011 fall outside.
        request.indexStart = QDate(2010, 11, 1);
        request.indexCount = 3;
        context.host = &host;
    }

    // Archives with the request as it stands now; a database chosen as default lands in stored and
    // no real settings are touched.
    ArchiveOutcome run() {
        return archiveDatabase(request, prompt, context, [this](const DefaultDatabase& d) { stored << d; });
    }
    // Counts month by month and adds up, so a month named twice would be counted twice.
    int pricesIn(const QString& path, const QStringList& months) {
        int n = 0;
        for (const QString& m : months)
            n += valueIn(path, QStringLiteral("SELECT COUNT(*) FROM tblPrice WHERE [Date] = ?"), {m}).toInt();
        return n;
    }

    QTemporaryDir dir;
    QString source;
    QString destination;
    ArchiveRequest request;
    ScriptedPrompt prompt;
    RecordingHost host;
    EngineContext context;
    QList<DefaultDatabase> stored;
};

// What follows ".db3" is dropped, so a.db3.old gives a_new.db3. A name without a folder, without
// ".db3" or with it in capitals gives no proposal.
TEST(ArchiveNames, DefaultDestinationBesideTheSource) {
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("/data/RIV_Avuruva.db3"), QStringLiteral("/data/RIV_Avuruva_new.db3")},
        {QStringLiteral("/data/a.db3.old"), QStringLiteral("/data/a_new.db3")},
        {QStringLiteral("RIV_Avuruva.db3"), QString()},
        {QStringLiteral("/data/a.txt"), QString()},
        {QStringLiteral("/data/a.DB3"), QString()},
        {QString(), QString()}};
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(DbFileNames::MakeNewDBName(path), expected) << path.toStdString();
}

// An empty text means the file is accepted. The ".db3" in the folder of "/d.db3/RIV.txt" does not
// count, only the file's own name does.
TEST(ArchiveNames, PickerRefusals) {
    EXPECT_EQ(DbFileNames::pickerRefusal(QStringLiteral("/d/RIV.db3")), QString());
    EXPECT_EQ(DbFileNames::pickerRefusal(QStringLiteral("/d/system_cpi.db3")), QString());
    EXPECT_EQ(DbFileNames::pickerRefusal(QStringLiteral("/d.db3/RIV.txt")),
              QStringLiteral("Invalid database SQLite database file, Please reselect! "));
    EXPECT_EQ(DbFileNames::pickerRefusal(QStringLiteral("/d/system_ppi.db3")),
              QStringLiteral(
                  "'system_ppi.db3' is used by the VAD compilation system, Please choose another db3 file name! "));
}

// The price months come as base, current and the month before current, with no sorting and no
// removal of doubles.
TEST(ArchiveMonths, KeptMonths) {
    EXPECT_EQ(keptPriceMonths(QDate(2002, 6, 1), QDate(2002, 8, 1)),
              (QList<QDate>{QDate(2002, 6, 1), QDate(2002, 8, 1), QDate(2002, 7, 1)}));
    // Base and current are the same month here, so it appears twice, and the month before January
    // 2002 falls into the previous year.
    EXPECT_EQ(keptPriceMonths(QDate(2002, 1, 1), QDate(2002, 1, 1)),
              (QList<QDate>{QDate(2002, 1, 1), QDate(2002, 1, 1), QDate(2001, 12, 1)}));
    // The count includes the first month and the range crosses the year's end.
    EXPECT_EQ(keptIndexMonths(QDate(2010, 11, 1), 3),
              (QList<QDate>{QDate(2010, 11, 1), QDate(2010, 12, 1), QDate(2011, 1, 1)}));
    // A count of 0 still keeps the first month.
    EXPECT_EQ(keptIndexMonths(QDate(2010, 11, 1), 0), QList<QDate>{QDate(2010, 11, 1)});
}

// The main case: only the chosen months stay in the copy, other tables keep their rows and the
// source keeps its bytes.
TEST_F(ArchiveTest, KeepsTheChosenMonthsOnlyAndLeavesTheSource) {
    const QByteArray sourceBytes = fileBytes(source);
    const QStringList kept{QStringLiteral("2002-06-01"), QStringLiteral("2002-07-01"), QStringLiteral("2002-08-01")};
    // Counted in the source before the run, so the copy is measured against figures of its own
    // origin.
    const int keptPrices = pricesIn(source, kept);
    // One answer for the one question expected, whether the copy becomes the default.
    prompt.answers = {AdminPrompt::Answer::No};

    EXPECT_EQ(run(), ArchiveOutcome::Archived);
    EXPECT_EQ(datesIn(destination, QStringLiteral("tblPrice"), QStringLiteral("[Date]")), kept);
    EXPECT_EQ(rowsIn(destination, QStringLiteral("tblPrice")), keptPrices);
    // 12/2010 has no compilation: it is kept all the same, and 10/2010 and 02/2011 go.
    EXPECT_EQ(datesIn(destination, QStringLiteral("tblReport"), QStringLiteral("Curr_Date")),
              (QStringList{QStringLiteral("2010-11-01"), QStringLiteral("2011-01-01")}));
    // Two kept months with two outlets each.
    EXPECT_EQ(rowsIn(destination, QStringLiteral("tblReport")), 4);
    EXPECT_EQ(rowsIn(destination, QStringLiteral("tblProd")), rowsIn(source, QStringLiteral("tblProd")));
    EXPECT_EQ(fileBytes(source), sourceBytes);
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_EQ(prompt.boxes[0].text, QStringLiteral("VAD Database is archived successfully. \n") + destination +
                                        QStringLiteral(" is created and ready for use.\n"
                                                       "Do you want to set it as default working database?"));
    EXPECT_TRUE(stored.isEmpty());
    // The copy and its thinning under a progress window, closed before the question.
    EXPECT_EQ(host.progressLessWaits(),
              (QStringList{"open Archive VAD Database", "text Copying the database, please wait...",
                           "text Removing what the archive does not keep, please wait...", "close"}));
}

// With July as base and August as current, the month before the current one is the base itself, so
// the three kept months come down to two.
TEST_F(ArchiveTest, BaseEqualToThePreviousMonthKeepsTwoMonths) {
    request.base = QDate(2002, 7, 1);
    prompt.answers = {AdminPrompt::Answer::No};
    EXPECT_EQ(run(), ArchiveOutcome::Archived);
    EXPECT_EQ(datesIn(destination, QStringLiteral("tblPrice"), QStringLiteral("[Date]")),
              (QStringList{QStringLiteral("2002-07-01"), QStringLiteral("2002-08-01")}));
}

// With both flags off the months in the request no longer matter: both tables end up empty in the
// copy, and the source keeps its prices.
TEST_F(ArchiveTest, UncheckedTablesAreEmptied) {
    request.keepPrices = false;
    request.keepIndex = false;
    prompt.answers = {AdminPrompt::Answer::No};
    EXPECT_EQ(run(), ArchiveOutcome::Archived);
    EXPECT_EQ(rowsIn(destination, QStringLiteral("tblPrice")), 0);
    EXPECT_EQ(rowsIn(destination, QStringLiteral("tblReport")), 0);
    EXPECT_GT(rowsIn(source, QStringLiteral("tblPrice")), 0);
}

// Yes to the question passes on one record with folder, file name and connection string, all of
// which must point to the same copy.
TEST_F(ArchiveTest, SetAsDefaultStoresFolderNameAndConnectionTogether) {
    prompt.answers = {AdminPrompt::Answer::Yes};
    EXPECT_EQ(run(), ArchiveOutcome::Archived);
    ASSERT_EQ(stored.size(), 1);
    // The folder is stored with its closing slash, so that the file name can be added directly.
    const QString folder = QFileInfo(destination).absolutePath() + QLatin1Char('/');
    EXPECT_EQ(stored[0].folder, folder);
    EXPECT_EQ(stored[0].fileName, QStringLiteral("RIV_Avuruva_new.db3"));
    EXPECT_EQ(stored[0].connectionString, FileConnectionString(folder + QStringLiteral("RIV_Avuruva_new.db3")));
}

TEST(ArchiveDefault, TheThreeSettingsAreWrittenTogether) {
    QTemporaryDir dir;
    QSettingsStore settings(dir.filePath(QStringLiteral("settings.ini")));
    // Starts from another value, so that the "1" at the end is proved to be written by the store
    // and not merely left there.
    settings.write(QStringLiteral("DataSource"), QStringLiteral("2"));
    const DefaultDatabase d = defaultDatabaseFor(dir.filePath(QStringLiteral("A_new.db3")));
    storeDefaultDatabase(settings, d);
    EXPECT_EQ(settings.read(QStringLiteral("DefaultAccessLoc")), dir.path() + QLatin1Char('/'));
    EXPECT_EQ(settings.read(QStringLiteral("DefaultCPIDB")), QStringLiteral("A_new.db3"));
    EXPECT_EQ(settings.read(QStringLiteral("ConnectionString")),
              FileConnectionString(dir.path() + QStringLiteral("/A_new.db3")));
    EXPECT_EQ(settings.read(QStringLiteral("DataSource")), QStringLiteral("1"));
}

// Each refusal has its own outcome and text, and none of them creates or changes a file.
TEST_F(ArchiveTest, Refusals) {
    // A second name for the source, which a comparison of the path texts would not recognise.
    QFile::link(source, dir.filePath(QStringLiteral("link.db3")));
    // The folder has to exist for the path "sub/.." to lead back to the parent.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub")));
    struct Case {
        QString source, destination;
        ArchiveOutcome outcome;
        QString text;
    };
    // In turn: a source of blanks only, an empty destination, a source ending in capitals, a
    // destination without an extension, and two other ways to name the source itself.
    const QList<Case> cases{
        {QStringLiteral("  "), destination, ArchiveOutcome::EmptySource,
         QStringLiteral("Please input source database name")},
        {source, QString(), ArchiveOutcome::EmptyDestination, QStringLiteral("Please input destination database name")},
        {dir.filePath(QStringLiteral("RIV.DB3")), destination, ArchiveOutcome::BadSource,
         QStringLiteral("Invalid source database name.")},
        {source, dir.filePath(QStringLiteral("new")), ArchiveOutcome::BadDestination,
         QStringLiteral("Invalid destination database name.")},
        {source, dir.filePath(QStringLiteral("sub/../RIV_Avuruva.db3")), ArchiveOutcome::SameFile,
         QStringLiteral("Source DB name and Destination DB name can't be the same!")},
        {source, dir.filePath(QStringLiteral("link.db3")), ArchiveOutcome::SameFile,
         QStringLiteral("Source DB name and Destination DB name can't be the same!")},
    };
    const QByteArray bytes = fileBytes(source);
    for (const Case& c : cases) {
        // Cleared so that the check of the texts sees this case's box alone.
        prompt.boxes.clear();
        request.source = c.source;
        request.destination = c.destination;
        EXPECT_EQ(run(), c.outcome) << c.destination.toStdString();
        EXPECT_EQ(prompt.texts(), QStringList{c.text});
    }
    // The source is compared once after all cases, as is the absence of the destination.
    EXPECT_EQ(fileBytes(source), bytes);
    EXPECT_FALSE(QFile::exists(destination));
}

// The program goes on with its working database: whatever the form of its name, it is
// refused as a destination before the overwrite question, and stays as it was.
TEST_F(ArchiveTest, TheWorkingDatabaseIsNeverADestination) {
    // The working database is a separate file from the source, so the refusal cannot be the one
    // for equal source and destination.
    const QString working =
        copyOfDataFile(QStringLiteral("RIV_Avuruva.db3"), dir.filePath(QStringLiteral("working.db3")));
    context.connString = FileConnectionString(working);
    QFile::link(working, dir.filePath(QStringLiteral("working-link.db3")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub")));
    const QByteArray bytes = fileBytes(working);
    // The loop's variable hides the fixture's destination of the same name, which is used again
    // after the loop.
    for (const QString& destination :
         {working, dir.path() + QStringLiteral("/./working.db3"), dir.filePath(QStringLiteral("sub/../working.db3")),
          dir.filePath(QStringLiteral("working-link.db3"))}) {
        prompt.boxes.clear();
        // Replaces what the last round left over. Should the overwrite question be asked, Yes
        // would let the archive go on, and both the outcome and the texts would differ.
        prompt.answers = {AdminPrompt::Answer::Yes, AdminPrompt::Answer::No};
        request.destination = destination;
        EXPECT_EQ(run(), ArchiveOutcome::WorkingFile) << destination.toStdString();
        EXPECT_EQ(prompt.texts(),
                  QStringList{QStringLiteral("Destination DB name can't be the working database in use!")});
    }
    EXPECT_EQ(fileBytes(working), bytes);
    EXPECT_TRUE(stored.isEmpty());
    // No progress window was opened, so the refusal comes before any copying starts.
    EXPECT_TRUE(host.progressLessWaits().isEmpty());

    // Another destination is archived as before.
    request.destination = destination;
    // Drops the answers left from the loop; the destination does not exist yet, so only the
    // default question is expected.
    prompt.answers = {AdminPrompt::Answer::No};
    EXPECT_EQ(run(), ArchiveOutcome::Archived);
    EXPECT_EQ(fileBytes(working), bytes);
}

TEST_F(ArchiveTest, AnExistingDestinationStaysUnlessTheAnswerIsYes) {
    // Not a database at all, so any touch of the file shows in its bytes.
    QFile existing(destination);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    // Cancel counts the same as No: the run is declined and the old file stays.
    for (const auto answer : {AdminPrompt::Answer::No, AdminPrompt::Answer::Cancel}) {
        prompt.answers = {answer};
        EXPECT_EQ(run(), ArchiveOutcome::Declined);
        EXPECT_EQ(fileBytes(destination), QByteArray("keep me"));
    }
    // Yes to overwriting, then No to the question about the default.
    prompt.answers = {AdminPrompt::Answer::Yes, AdminPrompt::Answer::No};
    EXPECT_EQ(run(), ArchiveOutcome::Archived);
    // The four kept compilations show that the old text file gave way to a real copy.
    EXPECT_EQ(rowsIn(destination, QStringLiteral("tblReport")), 4);
}

TEST_F(ArchiveTest, AFailureAfterTheCopyIsReportedAndTheCopyRemoved) {
    {
        // The inner block closes this connection before the archive opens the file.
        SqliteFile db(source);
        db.exec("DROP TABLE tblReport");
    }
    // No answers are queued, so a question on the way would fail the test through the prompt.
    EXPECT_EQ(run(), ArchiveOutcome::Failed);
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_TRUE(prompt.boxes[0].text.startsWith(QStringLiteral("There is an error in this operation. no such table")))
        << prompt.boxes[0].text.toStdString();
    // A half-thinned copy must not stay behind under a name that looks ready for use.
    EXPECT_FALSE(QFile::exists(destination));
    EXPECT_TRUE(stored.isEmpty());
}

// An invalid current month leads to a reported failure, with no copy left over, like an error of
// the database.
TEST_F(ArchiveTest, AMonthThatIsNoDateFailsAndLeavesNoCopy) {
    request.current = QDate();
    EXPECT_EQ(run(), ArchiveOutcome::Failed);
    EXPECT_TRUE(prompt.boxes[0].text.startsWith(QStringLiteral("There is an error in this operation. ")));
    EXPECT_FALSE(QFile::exists(destination));
}

TEST_F(ArchiveTest, AMissingSourceIsReported) {
    request.source = dir.filePath(QStringLiteral("none.db3"));
    EXPECT_EQ(run(), ArchiveOutcome::Failed);
    EXPECT_FALSE(QFile::exists(destination));
    // SQLite can create a missing file when it opens it, so this checks that the attempt left no
    // empty database under the source's name.
    EXPECT_FALSE(QFile::exists(request.source));
}

}  // namespace
