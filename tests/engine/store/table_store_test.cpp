/*
 * Checks how the engine empties, replaces and versions whole tables, and how it builds a server
 * database from the schema script. The first suite runs on both kinds of database, the second on
 * the server alone, where a value of the wrong type makes a save fail half way. The script tests
 * make a database of their own for each test, point the context's folder at a temporary directory
 * and drop the database afterwards. Refusals are checked by the error's source and number, and
 * what a call must leave alone is counted again after it.
 */
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"
#include "tests/support/db_fixture.h"
#include "tests/support/pg_test_server.h"

#include <QCoreApplication>
#include <QFile>

namespace {

class TableStoreTest : public DbTest {};

TEST_P(TableStoreTest, DelTableDataEmptiesOneTableOnly) {
    exec(QStringLiteral("INSERT INTO tblArea (AreaCode, AreaDesc) VALUES ('A1', 'One'), ('A2', 'Two')"));
    const int countries = scalar(QStringLiteral("SELECT COUNT(*) FROM tblCountry")).toInt();
    EXPECT_TRUE(engine().DelTableData(QStringLiteral("tblArea")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblArea")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblCountry")).toInt(), countries);
}

// The argument begins with a real table's name and goes on with a second statement. The whole text
// must be refused with InvalidArgument: emptying tblArea and ignoring the rest would be wrong too.
TEST_P(TableStoreTest, DelTableDataRefusesWhatIsNoTableOfTheSystem) {
    exec(QStringLiteral("INSERT INTO tblArea (AreaCode, AreaDesc) VALUES ('A1', 'One')"));
    const int outlets = count(QStringLiteral("tblEst"));
    try {
        engine().DelTableData(QStringLiteral("tblArea; DROP TABLE tblEst"));
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("DelTableData, ZOREngine"));
        EXPECT_EQ(e.number(), ErrorNumber::InvalidArgument);
    }
    // Neither the table named first nor the one the rest of the text names was touched.
    EXPECT_EQ(count(QStringLiteral("tblArea")), 1);
    EXPECT_EQ(count(QStringLiteral("tblEst")), outlets);
}

TEST_P(TableStoreTest, DelTableDataOnAnotherFileLeavesTheWorkingDatabase) {
    const QString copy = dir.filePath(QStringLiteral("archive.db3"));
    ASSERT_TRUE(QFile::copy(dataDir() + QStringLiteral("RIV_Avuruva.db3"), copy));
    // QFile::copy carries the source's permissions over, so a read-only data file would give a
    // copy that cannot be emptied.
    QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // This row goes into the working database, not the copy; it is the one still counted after the
    // copy's tblPrice is emptied.
    exec(QStringLiteral("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1) VALUES (1, 'X', ?, 2)"),
         {QDate(2002, 1, 1)});
    EXPECT_TRUE(engine().DelTableData(QStringLiteral("tblPrice"), copy));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblPrice")).toInt(), 1);
    EngineContext other;
    other.connString = FileConnectionString(copy);
    {
        QSqlQuery q(Connections::pooled(other.connString, nullptr));
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM tblPrice")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM tblEst")) && q.next());
        // Outlets are still in the copy, so only the named table was emptied there.
        EXPECT_GT(q.value(0).toInt(), 0);
    }
    Connections::release(other.connString);
}

TEST_P(TableStoreTest, SaveTableDataReplacesTheClassificationWithNumberedRows) {
    exec(QStringLiteral("INSERT INTO tblUserDef (ID, [Code], Digit, [Description]) VALUES (9, 'OLD', 1, 'old')"));
    // The first row holds the column names, so data row i is sheet[i + 1]. No ID column is given:
    // the save numbers the rows itself from 1, whatever the old rows had (here 9).
    const QList<QVariantList> sheet = {
        {"Code", "Digit", "Description"}, {"1", 1, "Food"}, {"11", 2, "Bread"}, {"111", 3, "Rice"}};
    EXPECT_TRUE(engine().SaveTableData(sheet, QStringLiteral("tblUserDef")));
    const QueryResult r = query(QStringLiteral("SELECT ID, [Code], Digit, [Description] FROM tblUserDef ORDER BY ID"));
    ASSERT_EQ(r.rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.cell(i, 0).toInt(), i + 1);
        EXPECT_EQ(r.cell(i, 1).toString(), sheet[i + 1][0].toString());
        EXPECT_EQ(r.cell(i, 2).toInt(), sheet[i + 1][1].toInt());
    }
    // A sheet with nothing below its column names is a valid save that leaves the table empty.
    EXPECT_TRUE(engine().SaveTableData({{"Code", "Digit", "Description"}}, QStringLiteral("tblUserDef")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblUserDef")).toInt(), 0);
}

TEST_P(TableStoreTest, GetDBVersionReadsTheVersionRow) {
    // Starts at a value neither call gives, so that a version left unset would show.
    int version = -1;
    EXPECT_TRUE(engine().GetDBVersion(QStringLiteral("test.db3"), version));
    EXPECT_EQ(version, 2);
    // Without a version row the call still succeeds and sets 0, replacing the 2 read before.
    exec(QStringLiteral("DELETE FROM Version"));
    EXPECT_TRUE(engine().GetDBVersion(QStringLiteral("test.db3"), version));
    EXPECT_EQ(version, 0);
    try {
        engine().GetDBVersion(QString(), version);
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrorNumber::InvalidArgument);
        EXPECT_EQ(e.source(), QStringLiteral("GetDBVersion, ZOREngine"));
    }
}

VAD_BOTH_KINDS(TableStoreTest);

// A text in a number column fails on the server (SQLite stores it as it is).
class TableStoreOnServer : public DbTest {};

TEST_P(TableStoreOnServer, SaveTableDataFailingHalfWayKeepsTheOldRows) {
    exec(QStringLiteral("INSERT INTO tblUserDef (ID, [Code], Digit, [Description]) VALUES (1, 'OLD', 1, 'old')"));
    // The first data row is good and the second has a text for Digit, so the save fails with work
    // already begun. The old row must survive: removing the old rows and adding the new ones stand
    // or fall together.
    const QList<QVariantList> sheet = {{"Code", "Digit", "Description"}, {"1", 1, "ok"}, {"2", "not a level", "bad"}};
    EXPECT_THROW(engine().SaveTableData(sheet, QStringLiteral("tblUserDef")), AppError);
    EXPECT_EQ(scalar(QStringLiteral("SELECT [Code] FROM tblUserDef")).toString(), QStringLiteral("OLD"));
}

VAD_SERVER_KIND(TableStoreOnServer);

// Creating a server database from the schema script, on the real test server.
class CreateSQLDBTest : public ::testing::Test {
protected:
    // A skip here keeps the test body from running, but TearDown still runs, with server null. The
    // process number in the database's name keeps test runs at the same time on one server apart.
    void SetUp() override {
        if (PgServerMissing())
            GTEST_SKIP() << kNoPgServer;
        server = PgTestServer::instance();
        ASSERT_TRUE(dir.isValid());
        name = QStringLiteral("vad_create_%1").arg(QCoreApplication::applicationPid());
        server->createDatabase(name);
        ctx.accessLoc = dir.path() + QLatin1Char('/');
        ctx.dataSource = 2;
        ctx.connString = server->connectionString(name);
    }
    void TearDown() override {
        if (server)
            server->dropDatabase(name);
    }
    // The name and folder are where CreateSQLDB looks: accessLoc is this directory with a closing
    // slash.
    void writeScript(const QByteArray& text) {
        QFile f(dir.filePath(QStringLiteral("CPISQLScript.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    int tableCount() {
        QSqlQuery q(Connections::pooled(ctx.connString, nullptr));
        EXPECT_TRUE(
            q.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'public'")));
        q.next();
        const int n = q.value(0).toInt();
        Connections::release(ctx.connString);
        return n;
    }

    // Stays null when the test is skipped; TearDown drops a database only when it is set.
    PgTestServer* server = nullptr;
    QTemporaryDir dir;
    QString name;
    EngineContext ctx;
};

TEST_F(CreateSQLDBTest, TheShippedScriptMakesEveryTable) {
    // Replaces the temporary folder from SetUp, so the script read is the one in the data
    // directory.
    ctx.accessLoc = dataDir();
    EXPECT_TRUE(ZOREngine(ctx).CreateSQLDB(ctx.connString));
    EXPECT_EQ(tableCount(), 17);
}

TEST_F(CreateSQLDBTest, RunsTheBatchAfterTheLastGoLine) {
    // No GO follows the second batch, and the lines end in CR LF: GO must be known with the CR
    // behind it, and the text left at the end must run, which gives tables a and b.
    writeScript("CREATE TABLE a (x integer)\r\nGO\r\nCREATE TABLE b (x integer)\r\n");
    EXPECT_TRUE(ZOREngine(ctx).CreateSQLDB(ctx.connString));
    EXPECT_EQ(tableCount(), 2);
}

TEST_F(CreateSQLDBTest, AFailingBatchLeavesTheDatabaseEmptyAndIsNamed) {
    // Batch 1 would work alone; batch 2 names a type that does not exist. A count of 0 shows that
    // table a was taken back. The last GO opens no fourth batch, hence "2 of 3".
    writeScript("CREATE TABLE a (x integer)\nGO\nCREATE TABLE b (x nosuchtype)\nGO\nCREATE TABLE c (x integer)\nGO\n");
    try {
        ZOREngine(ctx).CreateSQLDB(ctx.connString);
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("CreateSQLDB, ZOREngine"));
        EXPECT_TRUE(e.description().contains(QStringLiteral("Batch 2 of 3"))) << e.description().toStdString();
    }
    EXPECT_EQ(tableCount(), 0);
}

// No script is written, so the temporary folder is empty; the error must name the file that was
// looked for.
TEST_F(CreateSQLDBTest, AMissingScriptIsReported) {
    try {
        ZOREngine(ctx).CreateSQLDB(ctx.connString);
        FAIL();
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("CPISQLScript.txt")));
    }
}

TEST(CreateSQLDB, RefusesAFileConnection) {
    EngineContext ctx;
    EXPECT_THROW(ZOREngine(ctx).CreateSQLDB(FileConnectionString(QStringLiteral("/tmp/x.db3"))), AppError);
}

}  // namespace
