// The same register gives the same report on every database, whatever its collation:
// an SQLite file, a PostgreSQL database with the C collation and one with ICU "en-US".
#include "engine/compile/compilation_run.h"
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"
#include "tests/engine/compile/register_loader.h"
#include "tests/support/pg_test_server.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Regions that differ in letter case and punctuation (and a blank one), outlet IDs and
// variety codes of different shapes: orders that a linguistic collation sorts otherwise
// than the bytes do.
TestRegister mixedRegister() {
    // Prices for the three months the test compiles, base, previous and current, so no variety has
    // a gap to impute.
    auto series = [](double b, double p, double c) {
        return std::vector<TestObservation>{{QDate(2002, 1, 1), b, "Actual"},
                                            {QDate(2002, 2, 1), p, "Actual"},
                                            {QDate(2002, 3, 1), c, "Actual"}};
    };
    const QString rice = "11.01.11.1_01", rice2 = "11.01.11.1_02", bread = "11.02.11.1_01";
    // By bytes, capitals come before "_" and "_" before small letters, so "Nord-Ost" and "North"
    // precede "_Central", which precedes "east 2" and "north"; a linguistic order sets case and
    // punctuation aside at first. "North" and "north" must also stay two regions, while outlets 1
    // and 7 share one. The variety endings "a", "B" and "_" do the same inside a product.
    return {{1,
             "a-1",
             "Alpha",
             "North",
             5,
             {{rice, 3, {{rice + "a", 1, series(10, 10, 11)}, {rice + "B", 2, series(20, 21, 22)}}}}},
            {2,
             "A-1",
             "Alpha two",
             "north",
             5,
             {{rice, 2, {{rice + "a", 2, series(5, 5, 6)}, {rice + "_", 1, series(8, 9, 9)}}}}},
            {3, "B_2", "Beta", "east 2", 5, {{bread, 4, {{bread + "A", 4, series(3, 3, 3.3)}}}}},
            {4,
             "b-10",
             "Beta ten",
             "Nord-Ost",
             5,
             {{rice2, 1, {{rice2 + "b", 1, series(7, 7.5, 8)}}}, {bread, 2, {{bread + "a", 2, series(4, 4, 5)}}}}},
            {5, "B-9", "Beta nine", "_Central", 5, {{rice, 2, {{rice + "a", 2, series(9, 8, 8)}}}}},
            {6, "_x", "Ex", "", 5, {{rice2, 3, {{rice2 + "B", 3, series(12, 12, 13)}}}}},
            {7, "Z 1", "Zed", "North", 5, {{bread, 1, {{bread + "A", 1, series(2, 2.2, 2.1)}}}}}};
}

// One database under comparison: a name for failure messages, the engine's context, and the name
// of the PostgreSQL database to drop afterwards, which stays empty for SQLite.
struct Database {
    QString name;
    EngineContext ctx;
    QString pgDatabase;
};

// Holds the same register in three databases, in a fixed order the test relies on: SQLite at 0,
// PostgreSQL with the C collation at 1 and with ICU at 2. SetUp creates and fills them, and
// TearDown removes the ones on the server.
class CollationParity : public ::testing::Test {
protected:
    // Without a PostgreSQL server there is nothing to compare with, so the test is skipped before
    // any database is made.
    void SetUp() override {
        if (PgServerMissing())
            GTEST_SKIP() << kNoPgServer;
        PgTestServer* server = PgTestServer::instance();
        ASSERT_TRUE(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("parity.db3"));
        ASSERT_TRUE(QFile::copy(dataDir() + QStringLiteral("system_cpi.db3"), file));
        // QFile::copy also copies the permissions, so a copy of a read-only file could not be
        // written to until they are changed.
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        Database sqlite{"SQLite", {}, {}};
        sqlite.ctx.dataSource = 1;
        sqlite.ctx.connString = FileConnectionString(file);
        databases.push_back(sqlite);
        // C first, then ICU: this order is what puts the ICU database at index 2.
        for (const bool icu : {false, true}) {
            Database pg{icu ? "PostgreSQL ICU en-US" : "PostgreSQL C", {}, server->createTestDatabase(icu)};
            pg.ctx.dataSource = 2;
            pg.ctx.connString = server->connectionString(pg.pgDatabase);
            databases.push_back(pg);
        }
        // Taken by reference, because the contexts in the list itself are completed here. All of
        // them share the fixture's host, which must outlive every run.
        for (Database& d : databases) {
            d.ctx.host = &host;
            d.ctx.accessLoc = dir.path() + QLatin1Char('/');
            storeRegisterInto(d.ctx, mixedRegister());
        }
    }
    // Runs after a skipped or broken-off SetUp as well; the list then holds just the databases
    // added so far, possibly none.
    void TearDown() override {
        for (const Database& d : databases) {
            // The connection goes first, since PostgreSQL does not drop a database that still has
            // sessions open.
            Connections::release(d.ctx.connString);
            if (!d.pgDatabase.isEmpty())
                PgTestServer::instance()->dropDatabase(d.pgDatabase);
        }
    }
    // Returns the first column of the first row, or an invalid QVariant when the query finds no
    // row. The dialect follows the database's kind, so the same SQL text serves all three.
    QVariant scalar(const Database& d, const QString& sql, const QVariantList& params = {}) {
        QSqlQuery q = execStatement(Connections::pooled(d.ctx.connString, nullptr),
                                    SqlDialect::forKind(d.ctx.dataSource == 2 ? SqlDialect::Kind::PostgreSQL
                                                                              : SqlDialect::Kind::SQLite),
                                    {sql, params});
        return q.next() ? q.value(0) : QVariant();
    }
    // The report as it was stored, row by row in order, values to twelve digits.
    static QStringList lines(const ReportTable& report) {
        QStringList out;
        auto cell = [](const ChainCell& c) {
            // Twelve significant digits hide differences in the last bits of a double, which may
            // come from adding in another order; a cell without a number becomes "-", so it cannot
            // pass for a zero.
            return c.isNumber() ? QString::number(c.value, 'g', 12) : QStringLiteral("-");
        };
        for (int i = 0; i < report.size(); ++i) {
            const ReportRow& r = report.rows[size_t(i)];
            const ImputedFlags& f = report.flags[size_t(i)];
            // One text line per row, with the flags of the three printed values at its end. A row
            // without an outlet shows -1 for its serial number. Comparing lines in sequence checks
            // the order of the rows as well as their values.
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9%10%11")
                       .arg(r.label)
                       .arg(r.level)
                       .arg(r.code, r.desc)
                       .arg(r.estSN.value_or(-1))
                       .arg(cell(r.stpr), cell(r.updatedWeight), cell(r.index))
                       .arg(int(f[0]))
                       .arg(int(f[1]))
                       .arg(int(f[2]));
        }
        return out;
    }

    // Declared first and so destroyed last, after the contexts that point into it.
    QTemporaryDir dir;
    RecordingHost host;
    std::vector<Database> databases;
};

TEST_F(CollationParity, TheSameRegisterGivesTheSameReportOnEveryDatabase) {
    ASSERT_EQ(databases.size(), 3u);
    // In PostgreSQL's catalog "i" marks ICU as the locale provider; a database without it would
    // make the comparison below prove little.
    EXPECT_EQ(
        scalar(databases[2], "SELECT datlocprovider FROM pg_database WHERE datname = current_database()").toString(),
        QStringLiteral("i"));
    // The ICU database really orders the regions otherwise than the bytes do.
    EXPECT_NE(scalar(databases[2], "SELECT string_agg(GeographicCode, ',' ORDER BY GeographicCode) FROM tblEst"),
              scalar(databases[1], "SELECT string_agg(GeographicCode, ',' ORDER BY GeographicCode) FROM tblEst"));
    // Three methods, three formulas, chained or not: 18 cases, each run on all three databases.
    for (const CompileMethod method : {CompileMethod::Outlet, CompileMethod::Region, CompileMethod::Product}) {
        for (const int formula : {Formula::DutotLaspeyres, Formula::JevonsGeoLaspeyres, Formula::JevonsLaspeyres}) {
            for (const bool chained : {false, true}) {
                CompileRequest r;
                r.method = method;
                r.formula = formula;
                r.baseMonth = "01/2002";
                r.prevMonth = "02/2002";
                r.currMonth = "03/2002";
                r.chained = chained;  // on the set of 02/2002 stored just before
                if (chained) {
                    // The chained run needs a stored set of its previous month with the same
                    // method and formula. This first run makes it, going from 01/2002 to 02/2002
                    // without a chain.
                    CompileRequest first = r;
                    first.chained = false;
                    first.prevMonth = "01/2002";
                    first.currMonth = "02/2002";
                    for (const Database& d : databases)
                        ZOREngine(d.ctx).RunCompilation(first);
                }
                QStringList reference;
                for (const Database& d : databases) {
                    SCOPED_TRACE(testing::Message() << d.name.toStdString() << " method " << int(method) << " formula "
                                                    << formula << " chained " << chained);
                    // The chained run comes after the unchained one for the same month, method and
                    // formula, so it replaces that set in the table.
                    const CompilationOutcome out = ZOREngine(d.ctx).RunCompilation(r);
                    const QStringList got = lines(out.report);
                    // Guards against reports that agree only because they are almost empty. It
                    // also ensures that the reference is filled after the first database.
                    ASSERT_GT(got.size(), 10);
                    // SQLite comes first and sets the reference; the two PostgreSQL reports are
                    // held against it, joined into one text so that a failure shows the differing
                    // lines.
                    if (reference.isEmpty())
                        reference = got;
                    else
                        EXPECT_EQ(got.join('\n').toStdString(), reference.join('\n').toStdString());
                    // The count is limited to 03/2002, which leaves out the set stored for the
                    // link. It would exceed the report's size if the earlier set had been kept
                    // beside the new one.
                    EXPECT_EQ(scalar(d,
                                     "SELECT COUNT(*) FROM tblReport WHERE CompileMethod = ? AND ImputeFormula = ? "
                                     "AND Curr_Date = ?",
                                     {int(method), formula, QDate(2002, 3, 1)})
                                  .toInt(),
                              got.size());
                }
            }
        }
    }
}

}  // namespace
