/*
 * Checks that the SQLite file and a PostgreSQL database have the same tables and columns, and that
 * both enforce the keys and numbering that stored data relies on. The comparison brings each
 * catalogue into one map form and compares the maps whole. The rule tests instead insert rows and
 * watch which ones the database refuses or how it numbers them.
 */
#include "engine/store/schema.h"
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"
#include "tests/support/db_fixture.h"
#include "tests/support/pg_test_server.h"

#include <QMap>

namespace {

using Columns = QMap<QString, QStringList>;  // table (lower case) -> its columns (lower case, in order)

Columns sqliteColumns(const QString& file) {
    const QString conn = FileConnectionString(file);
    Columns columns;
    QSqlQuery q(Connections::pooled(conn, nullptr));
    for (const QString& table : Schema::tableNames()) {
        EXPECT_TRUE(q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)));
        while (q.next())
            columns[table.toLower()] << q.value(1).toString().toLower();
    }
    Connections::release(conn);
    return columns;
}

// Takes every table of the public schema, not just those in Schema::tableNames, so an extra table
// on the server shows up as a difference. Names are not lowered here: one stored in mixed case
// would fail the comparison.
Columns postgresColumns(const QString& conn) {
    Columns columns;
    QSqlQuery q(Connections::pooled(conn, nullptr));
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT table_name, column_name FROM information_schema.columns "
                                      "WHERE table_schema = 'public' ORDER BY table_name, ordinal_position")));
    while (q.next())
        columns[q.value(0).toString()] << q.value(1).toString();
    return columns;
}

TEST(Schema, BothKindsHaveTheSameTablesAndColumns) {
    if (PgServerMissing())
        GTEST_SKIP() << kNoPgServer;
    PgTestServer* server = PgTestServer::instance();
    const Columns file = sqliteColumns(dataDir() + QStringLiteral("system_cpi.db3"));
    const QString db = server->createTestDatabase();
    const Columns pg = postgresColumns(server->connectionString(db));
    server->dropDatabase(db);
    // Catches a listed table that both databases lack, which the equality below would let pass.
    EXPECT_EQ(file.size(), Schema::tableNames().size());
    // The column lists are compared in order, so the same columns in another order also fail.
    EXPECT_EQ(file, pg);
}

class SchemaRules : public DbTest {};

// A product is stored once per outlet, a price once per outlet, code and month.
TEST_P(SchemaRules, KeysThatTheInvariantsNeedAreUnique) {
    exec(QStringLiteral("INSERT INTO tblProd (EstSN, [Code], IsProd) VALUES (1, 'P', TRUE)"));
    EXPECT_ANY_THROW(exec(QStringLiteral("INSERT INTO tblProd (EstSN, [Code], IsProd) VALUES (1, 'P', TRUE)")));
    // The same code at another outlet is accepted: the key is the pair, not the code alone.
    exec(QStringLiteral("INSERT INTO tblProd (EstSN, [Code], IsProd) VALUES (2, 'P', TRUE)"));
    const QString price = QStringLiteral("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1) VALUES (1, 'P', ?, 1)");
    exec(price, {QDate(2002, 6, 1)});
    EXPECT_ANY_THROW(exec(price, {QDate(2002, 6, 1)}));
    // Only the date differs from the refused row, so the date must be part of the key.
    exec(price, {QDate(2002, 7, 1)});
}

TEST_P(SchemaRules, OutletSerialNumbersAreAssignedAndAreasGrowInOrder) {
    const QVariant first = scalar(QStringLiteral("INSERT INTO tblEst (EstID) VALUES ('A') RETURNING EstSN"));
    const QVariant second = scalar(QStringLiteral("INSERT INTO tblEst (EstID) VALUES ('B') RETURNING EstSN"));
    EXPECT_GT(first.toInt(), 0);
    EXPECT_GT(second.toInt(), first.toInt());
    // Z goes in before A, so reading by ID gives Z first only if the IDs, which are not supplied
    // here, grow with each insert; an order by code would give A.
    exec(QStringLiteral("INSERT INTO tblArea (AreaCode) VALUES ('Z')"));
    exec(QStringLiteral("INSERT INTO tblArea (AreaCode) VALUES ('A')"));
    const QueryResult r = query(QStringLiteral("SELECT AreaCode FROM tblArea ORDER BY ID"));
    EXPECT_EQ(r.cell(0, 0).toString(), QStringLiteral("Z"));
}

VAD_BOTH_KINDS(SchemaRules);

}  // namespace
