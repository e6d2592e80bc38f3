/*
 * Checks what the example register holds and that copying it gives the same as loading it.
 * ExampleDatabase loads it in SetUp and asks with counts, many of them counting the rows that
 * break a rule, so that 0 is the good answer. ExampleCopy starts from the test's untouched
 * database and compares the copy with a second database filled by the seed's statements; there the
 * order of calls matters, since a connection opened too early prevents the copy. ExampleFile opens
 * two built files directly, without the fixture.
 */
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"
#include "tests/support/db_fixture.h"
#include "tests/support/pg_test_server.h"

#include <QFile>

namespace {

// The example register loaded on either kind keeps the promises a new user relies on.
class ExampleDatabase : public DbTest {
protected:
    // A skip raised in the base SetUp returns only from that function, so this one would go on and
    // load into a database that may not be there; hence the question first.
    void SetUp() override {
        DbTest::SetUp();
        if (!IsSkipped())
            loadExample();
    }
    // Takes a whole SELECT and hides the fixture's own count, which takes a table name and is what
    // ExampleCopy below uses.
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(sql, params).toInt(); }
};

TEST_P(ExampleDatabase, HasAreasRegionsAndOutletsOfEveryKind) {
    EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM tblArea")), 3);
    EXPECT_GE(count(QStringLiteral("SELECT COUNT(DISTINCT GeographicCode) FROM tblEst WHERE EstStatus = 5")), 2);
    EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM tblEst WHERE EstStatus = 5")), 20);
    EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM tblEst WHERE EstStatus <> 5")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT SampleGroup) FROM tblEst")), 6);
    // Counts outlets whose code matches no area. An outlet with a NULL EstSICcode matches none
    // either and would be counted too.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tblEst e WHERE NOT EXISTS "
                                   "(SELECT 1 FROM tblArea a WHERE a.AreaCode = e.EstSICcode)")),
              0);
}

TEST_P(ExampleDatabase, EveryProductCodeHangsUnderTheClassification) {
    // Each of the first 1, 2, 5, 7, 8 and 10 characters of a code is a node of that level.
    const QList<std::pair<int, int>> prefixes = {{1, 1}, {2, 2}, {5, 3}, {7, 4}, {8, 5}, {10, 6}};
    for (const auto& [length, level] : prefixes)
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tblProd p WHERE NOT EXISTS (SELECT 1 FROM tblICPSPD c "
                                       "WHERE c.OCode = substr(p.[Code], 1, ?) AND c.Digit = ?)"),
                        {length, level}),
                  0)
            << "prefix of " << length << " characters";
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tblProd WHERE IsProd = TRUE AND length([Code]) <> 13")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tblProd WHERE IsProd = FALSE AND length([Code]) <> 14")), 0);
    EXPECT_GE(count(QStringLiteral("SELECT COUNT(DISTINCT substr([Code], 1, 5)) FROM tblProd")), 4);
}

TEST_P(ExampleDatabase, SharesSumToOneAndOneProductIsInactive) {
    // The first 13 characters of a variety's code are its product's code, so grouping by them adds
    // up the shares within one product of one outlet. The shares are floating-point numbers whose
    // sum may miss 1 by a rounding error, hence the tolerance.
    EXPECT_EQ(
        count(QStringLiteral(
                  "SELECT COUNT(*) FROM (SELECT p.EstSN, substr(w.[Code], 1, 13) AS product, SUM(w.Share) AS total "
                  "FROM tblProdWeight w JOIN tblProd p ON p.EstSN = w.EstSN AND p.[Code] = w.[Code] "
                  "WHERE p.IsProd = FALSE AND w.[Date] = ? GROUP BY p.EstSN, substr(w.[Code], 1, 13)) s "
                  "WHERE abs(total - 1) > 1e-12"),
              {QDate(2000, 1, 1)}),
        0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tblProd WHERE IsProd = TRUE AND Excl_imputation = TRUE")), 1);
    // The sums above pass over varieties that have no weight row at all; this count finds them,
    // and products without one as well.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tblProd p WHERE NOT EXISTS (SELECT 1 FROM tblProdWeight w "
                                   "WHERE w.EstSN = p.EstSN AND w.[Code] = p.[Code] AND w.[Date] = ?)"),
                    {QDate(2000, 1, 1)}),
              0);
}

TEST_P(ExampleDatabase, PricesCoverTheDefaultMonthsWithGapsAndImputations) {
    for (int month = 6; month <= 8; ++month) {
        const QDate d(2002, month, 1);
        EXPECT_GT(count(QStringLiteral(
                            "SELECT COUNT(*) FROM tblPrice WHERE [Date] = ? AND Value1_Flag = 'Actual' AND Value1 > 0"),
                        {d}),
                  400);
        // A gap is a missing price row for that month, not a row with an empty price, so code that
        // reads prices has to cope with finding none.
        EXPECT_GE(
            count(QStringLiteral(
                      "SELECT COUNT(*) FROM tblProd p WHERE p.IsProd = FALSE AND NOT EXISTS "
                      "(SELECT 1 FROM tblPrice x WHERE x.EstSN = p.EstSN AND x.[Code] = p.[Code] AND x.[Date] = ?)"),
                  {d}),
            1)
            << "a gap in " << month;
    }
    EXPECT_GE(count(QStringLiteral("SELECT COUNT(*) FROM tblPrice WHERE Value1_Flag = 'Imputed' AND [Date] IN (?, ?)"),
                    {QDate(2002, 7, 1), QDate(2002, 8, 1)}),
              2);
    // Every product row has a price row, as the price screens need.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tblProd p WHERE NOT EXISTS "
                                   "(SELECT 1 FROM tblPrice x WHERE x.EstSN = p.EstSN AND x.[Code] = p.[Code])")),
              0);
    // Compares totals only: as many weight rows dated 1 January 2000 as there are outlets,
    // whatever their status.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM tblEstWeight WHERE [Date] = ?"), {QDate(2000, 1, 1)}),
              count(QStringLiteral("SELECT COUNT(*) FROM tblEst")));
}

TEST_P(ExampleDatabase, NewOutletsGetKeysAboveTheLoadedOnes) {
    // On PostgreSQL a row inserted with its key written out does not move the key's sequence. A
    // load that left the sequence behind would hand the new outlet a key no higher than top, or
    // one already taken.
    const int top = count(QStringLiteral("SELECT MAX(EstSN) FROM tblEst"));
    EXPECT_GT(scalar(QStringLiteral("INSERT INTO tblEst (EstID) VALUES ('new') RETURNING EstSN")).toInt(), top);
}

VAD_BOTH_KINDS(ExampleDatabase);

// The example copied into a test's database holds what loading it by its statements
// gives: every row of every table and the keys the next rows get (on a file, the same
// bytes). A database the test reached already is loaded, never replaced.
class ExampleCopy : public DbTest {
protected:
    QStringList everyRow() {
        const QString tables = isPg()
                                   ? QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                                                    "table_schema = current_schema() ORDER BY 1")
                                   : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY 1");
        QStringList rows;
        for (const QString& table : rowTexts(tables)) {
            // Without an ORDER BY the rows may come in a different order from each database, so
            // their texts are sorted here before they are compared.
            QStringList ofTable = rowTexts(QStringLiteral("SELECT * FROM %1").arg(table));
            ofTable.sort();
            for (const QString& row : ofTable)
                rows << table + QLatin1Char(':') + row;
        }
        // The server keeps the next keys in sequences, outside the tables, so their positions are
        // added to the rows; two databases with equal rows but different next keys then differ.
        if (isPg())
            rows << rowTexts(QStringLiteral("SELECT sequencename, last_value FROM pg_sequences ORDER BY 1"));
        return rows;
    }
    QString examplePath() const { return sourceDir() + QStringLiteral("data/seed/example.sql"); }
};

TEST_P(ExampleCopy, HoldsWhatLoadingTheExampleGives) {
    // Has to come before any query of the test: the fixture refuses to replace a database that a
    // connection is open on.
    ASSERT_TRUE(replacedByExample());
    const QString copiedFile = dir.filePath(ctx.dbName);
    const QStringList copied = everyRow();
    // Two empty lists would be equal as well, so this makes sure that the comparison below has
    // something to compare.
    EXPECT_GT(copied.size(), 1000);

    const QString copiedConn = ctx.connString;
    QString loadedDatabase;
    const QString loadedFile = dir.filePath(QStringLiteral("loaded.db3"));
    if (isPg()) {
        loadedDatabase = PgTestServer::instance()->createTestDatabase();
        // From here on the fixture's helpers work on the second database, so loadSqlFile fills it
        // and everyRow reads it, while the copy stays as it was.
        ctx.connString = PgTestServer::instance()->connectionString(loadedDatabase);
    } else {
        ASSERT_TRUE(QFile::copy(dataDir() + QStringLiteral("system_cpi.db3"), loadedFile));
        ctx.connString = FileConnectionString(loadedFile);
    }
    loadSqlFile(examplePath());
    EXPECT_EQ(everyRow(), copied);
    // PostgreSQL does not drop a database that still has a session on it, so the pooled connection
    // has to go first.
    Connections::release(ctx.connString);
    if (isPg()) {
        PgTestServer::instance()->dropDatabase(loadedDatabase);
    } else {
        QFile loaded(loadedFile), copy(copiedFile);
        ASSERT_TRUE(loaded.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
        // EXPECT_TRUE on the comparison keeps a failure from printing the contents of both files,
        // as EXPECT_EQ would.
        EXPECT_TRUE(loaded.readAll() == copy.readAll()) << "the copied file differs from the loaded one";
    }
    ctx.connString = copiedConn;
}

TEST_P(ExampleCopy, ADatabaseTheTestReachedIsLoadedNotReplaced) {
    EXPECT_EQ(count(QStringLiteral("tblArea")), 0);
    EXPECT_FALSE(replacedByExample()) << "a connection is open on it";
    exec(QStringLiteral("INSERT INTO tblArea (ID, AreaCode, AreaDesc) VALUES (99, 'ZZ', 'Planted')"));
    // With the connection closed, the planted row is the only reason left to refuse, so the next
    // check tests that reason by itself.
    Connections::release(ctx.connString);
    EXPECT_FALSE(replacedByExample()) << "a row was written into it";
    loadExample();
    EXPECT_EQ(count(QStringLiteral("tblArea"), QStringLiteral("AreaCode = 'ZZ'")), 1);
    // The planted area and the three of the example: loading added to what was there and removed
    // nothing.
    EXPECT_EQ(count(QStringLiteral("tblArea")), 4);
}

VAD_BOTH_KINDS(ExampleCopy);

// The built example file holds the same register as the seed.
TEST(ExampleFile, HoldsTheSeededRegister) {
    const QString conn = FileConnectionString(dataDir() + QStringLiteral("RIV_Avuruva.db3"));
    {
        // The inner block destroys the query before release is called below, since a Qt connection
        // should not be removed while a query still uses it.
        QSqlQuery q(Connections::pooled(conn, nullptr));
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM tblEst WHERE EstStatus = 5")) && q.next());
        EXPECT_GE(q.value(0).toInt(), 20);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT DBVersion FROM Version")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 2);
    }
    Connections::release(conn);
    const QString tpl = FileConnectionString(dataDir() + QStringLiteral("system_cpi.db3"));
    {
        QSqlQuery q(Connections::pooled(tpl, nullptr));
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM tblEst) + (SELECT COUNT(*) FROM tblPrice), "
                                          "(SELECT COUNT(*) FROM tblICPSPD)")) &&
                    q.next());
        // Counts cannot be negative, so a sum of 0 means that outlets and prices are both empty.
        EXPECT_EQ(q.value(0).toInt(), 0) << "the template holds no data";
        EXPECT_GT(q.value(1).toInt(), 100) << "but the classification";
    }
    Connections::release(tpl);
}

}  // namespace
