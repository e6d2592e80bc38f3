/*
 * Checks which rows the engine's GetPreCompileDataCheck returns for a weight date, in what order,
 * and how it ends on an empty match, a bad date or a database error. The engine takes the date
 * from the settings store and not as an argument, so the tests write it there through dataSetAt
 * before the call. Most expectations rest on the small data set of arrange, where each row that
 * must stay out fails one condition. The last test loads the example register instead and works
 * out the expected row count from the raw tables.
 */
#include "tests/engine/queries/query_fixture.h"
#include "tests/support/memory_settings.h"

#include <QMap>
#include <QSet>

namespace {

const QDate Jan2000(2000, 1, 1);

// Owns the settings that the engine reads during a test. The store is reached through a global
// pointer, so the fixture has to install it and withdraw it again around each test.
class PreCompileCheckTest : public QueryTest {
protected:
    void SetUp() override {
        QueryTest::SetUp();
        settings.install();
    }
    // The global pointer is cleared while the settings member still exists; otherwise it would
    // outlive the fixture and the next reader would follow it into a destroyed object.
    void TearDown() override {
        SettingsStore::setCurrent(nullptr);
        QueryTest::TearDown();
    }
    // The date goes in as text, so a test can pass several notations of one day or a text that is
    // no date at all.
    QueryResult dataSetAt(const QString& weightDate) {
        settings.write("DefaultWeightDate", weightDate);
        return engine().GetPreCompileDataCheck();
    }
    MemorySettings settings;

    // Outlet 1: status 5, one weight row, a product and its variety weighted at the
    // weight date, a variety without weight value, an excluded product, a product
    // weighted at another date. Outlet 2: status 5, two weight rows. Outlet 3: status 9.
    // Outlet 4: status 5 without a weight row.
    void arrange() {
        addOutlet(1, "O-1", 5, "A", "North", 2);
        addOutlet(2, "O-2", 5, "B");
        addOutlet(3, "O-3", 9);
        addOutlet(4, "O-4", 5);
        addEstWeight(1, Jan2000, 40.0, 41.0);
        addEstWeight(2, Jan2000, 20.0);
        addEstWeight(2, QDate(2002, 6, 1), 22.0);
        // Outlet 3 has an outlet weight and a product weight at the right date, so its status
        // alone keeps it out.
        addEstWeight(3, Jan2000, 9.0);
        // Inserted out of order: the query orders them.
        addProd(1, "11.01.11.1_01a", false);
        addProd(1, "11.01.11.1_01", true);
        addProd(1, "11.01.11.1_01b", false);
        addProd(1, "11.01.12.1_01", true, true);
        addProd(1, "11.01.13.1_01", true);
        addProd(2, "11.02.11.1_01", true);
        addProd(3, "11.01.11.1_01", true);
        addProd(4, "11.01.11.1_01", true);
        addProdWeight(1, "11.01.11.1_01", Jan2000, 8.0, 1.0);
        addProdWeight(1, "11.01.11.1_01a", Jan2000, 4.0, 0.5);
        // The weight is Null but the row exists at the weight date, and that is enough for the
        // variety to be listed.
        addProdWeight(1, "11.01.11.1_01b", Jan2000, QVariant(), 0.5);
        addProdWeight(1, "11.01.12.1_01", Jan2000, 8.0, 1.0);
        addProdWeight(1, "11.01.13.1_01", QDate(2002, 6, 1), 8.0, 1.0);
        addProdWeight(2, "11.02.11.1_01", Jan2000, 16.0, 1.0);
        addProdWeight(3, "11.01.11.1_01", Jan2000, 8.0, 1.0);
        addProdWeight(4, "11.01.11.1_01", Jan2000, 8.0, 1.0);
    }
};

TEST_P(PreCompileCheckTest, RowsOfCompiledOutletsAtTheWeightDateProductBeforeVarieties) {
    arrange();
    // Three notations of the same day have to give the same rows; a month with a year alone counts
    // as the first of that month.
    for (const char* setting : {"1/1/2000", "1/2000", "2000-01-01"}) {
        SCOPED_TRACE(setting);
        const QueryResult rows = dataSetAt(setting);
        ASSERT_EQ(rows.fieldCount(), 12);
        struct Expected {
            int estSN;
            const char* code;
            double estWeight;
        };
        // Outlet 4 without a weight row once, its outlet weights Null.
        const QList<Expected> expected{{1, "11.01.11.1_01", 40.0},  {1, "11.01.11.1_01a", 40.0},
                                       {1, "11.01.11.1_01b", 40.0}, {2, "11.02.11.1_01", 20.0},
                                       {2, "11.02.11.1_01", 22.0},  {4, "11.01.11.1_01", 0.0}};
        // The result ends with one spare row after the data: six expected rows make a row count of
        // 7.
        ASSERT_EQ(rows.rowCount(), expected.size() + 1);
        for (int r = 0; r < expected.size(); ++r) {
            SCOPED_TRACE(r);
            EXPECT_EQ(rows.cell(r, 0).toInt(), expected[r].estSN);
            EXPECT_EQ(rows.cell(r, 4).toString(), expected[r].code);
            // A Null reads as 0.0 here, which is why outlet 4 is listed with 0.0; the isNull
            // checks on row 5 below tell it from a stored zero.
            EXPECT_DOUBLE_EQ(rows.cell(r, 2).toDouble(), expected[r].estWeight);
            EXPECT_EQ(rows.cell(r, 9).toInt(), 5);
        }
        // Field by field on the first row.
        EXPECT_EQ(rows.cell(0, 1).toString(), "O-1");
        EXPECT_DOUBLE_EQ(rows.cell(0, 3).toDouble(), 41.0);
        EXPECT_DOUBLE_EQ(rows.cell(0, 5).toDouble(), 8.0);
        EXPECT_DOUBLE_EQ(rows.cell(0, 6).toDouble(), 1.0);
        EXPECT_TRUE(rows.cell(0, 7).toBool());
        EXPECT_EQ(rows.cell(0, 8).toInt(), 2);
        EXPECT_EQ(rows.cell(0, 10).toString(), "A");
        EXPECT_EQ(rows.cell(0, 11).toString(), "Outlet O-1");
        EXPECT_FALSE(rows.cell(1, 7).toBool());
        // Row 2 is the variety stored without a weight, row 3 the first row of outlet 2, which has
        // no adjusted weight, and row 5 is outlet 4, where both outlet weights are missing.
        EXPECT_TRUE(rows.cell(2, 5).isNull());
        EXPECT_TRUE(rows.cell(3, 3).isNull());
        EXPECT_TRUE(rows.cell(5, 2).isNull());
        EXPECT_TRUE(rows.cell(5, 3).isNull());
        for (int f = 0; f < 12; ++f)
            EXPECT_TRUE(rows.cell(rows.rowCount() - 1, f).isNull() || !rows.cell(rows.rowCount() - 1, f).isValid());
    }
}

TEST_P(PreCompileCheckTest, NoWeightDateNoQueryAndNoMatchBothEmpty) {
    arrange();
    // The stored product weights lie in 2000 and 2002, so this valid date runs the query and
    // matches nothing.
    EXPECT_TRUE(dataSetAt("6/1/2001").isEmpty());
    // Without a weight date no query is sent: the missing table goes unnoticed.
    exec("DROP TABLE tblProdWeight");
    EXPECT_TRUE(dataSetAt("").isEmpty());
    // Now the setting is absent instead of blank. The table is still dropped, so a query sent here
    // would raise an error.
    settings.values.clear();
    EXPECT_TRUE(engine().GetPreCompileDataCheck().isEmpty());
}

TEST_P(PreCompileCheckTest, AWeightDateThatIsNoDateIsATypeMismatch) {
    {
        const AppError e = raised([&] { dataSetAt("abc"); });
        EXPECT_EQ(e.number(), 13);
        EXPECT_EQ(e.source(), "GerPreCompileDataCheck, ZOREngine");
    }
}

TEST_P(PreCompileCheckTest, ADatabaseErrorIsReportedAsItIs) {
    arrange();
    // The same drop that goes unnoticed without a weight date must surface here, because a valid
    // date does lead to the query.
    exec("DROP TABLE tblProdWeight");
    {
        const AppError e = raised([&] { dataSetAt("1/1/2000"); });
        EXPECT_EQ(e.source(), "GerPreCompileDataCheck, ZOREngine");
        // 13 is the number of a date that cannot be converted; a database error must stay
        // distinguishable from it.
        EXPECT_NE(e.number(), 13);
    }
}

// On the example register, against a plain count worked out from the raw tables: each
// included product of a compiled outlet, weighted at the weight date, once per weight
// row of its outlet (once when it has none); every variety right after its product.
TEST_P(PreCompileCheckTest, ExampleRegisterInTheOrderTheCallersNeed) {
    loadExample();
    QMap<int, int> status, weightRows;
    const QueryResult outlets = query("SELECT EstSN, EstStatus FROM tblEst");
    for (int r = 0; r < outlets.rowCount(); ++r)
        status[outlets.cell(r, 0).toInt()] = outlets.cell(r, 1).toInt();
    const QueryResult estWeights = query("SELECT EstSN FROM tblEstWeight");
    for (int r = 0; r < estWeights.rowCount(); ++r)
        ++weightRows[estWeights.cell(r, 0).toInt()];
    QSet<QString> weighted;
    const QueryResult prodWeights = query("SELECT EstSN, [Code], [Date] FROM tblProdWeight");
    // Outlet and code are joined into one key, and the set holds each pair once however many
    // weight rows it has at that date.
    for (int r = 0; r < prodWeights.rowCount(); ++r)
        if (toDate(prodWeights.cell(r, 2)) == Jan2000)
            weighted.insert(prodWeights.cell(r, 0).toString() + '|' + prodWeights.cell(r, 1).toString());
    int expected = 0;
    const QueryResult prods = query("SELECT EstSN, [Code], Excl_imputation FROM tblProd");
    for (int r = 0; r < prods.rowCount(); ++r) {
        const int estSN = prods.cell(r, 0).toInt();
        // An outlet missing from tblEst gets status 0 from the map and drops out. An outlet with
        // two weight rows adds 2 per product, one without a weight row still adds 1.
        if (status[estSN] == 5 && !prods.cell(r, 2).toBool() &&
            weighted.contains(QString::number(estSN) + '|' + prods.cell(r, 1).toString()))
            expected += std::max(1, weightRows[estSN]);
    }
    // Keeps the comparison from passing on a register that is empty or hardly filled.
    ASSERT_GT(expected, 100);

    const QueryResult rows = dataSetAt("1/1/2000");
    ASSERT_EQ(rows.rowCount(), expected + 1);
    QString product;
    for (int r = 0; r < expected; ++r) {
        const QString code = rows.cell(r, 4).toString();
        if (r > 0) {
            const int previous = rows.cell(r - 1, 0).toInt();
            ASSERT_LE(previous, rows.cell(r, 0).toInt());
            // Codes are compared within one outlet only, as they start over at the next. Equal
            // neighbours are allowed because several outlet weight rows repeat a code.
            if (previous == rows.cell(r, 0).toInt()) {
                ASSERT_LE(rows.cell(r - 1, 4).toString(), code);
            }
        }
        if (rows.cell(r, 7).toBool())
            product = code;
        else
            EXPECT_EQ(code.left(13), product.left(13)) << code.toStdString();
    }
    EXPECT_FALSE(rows.value(expected, "EstSN").isValid() && !rows.value(expected, "EstSN").isNull());
}

// Tests written with TEST_P run only for the parameters their suite is instantiated with, so
// without this line none of the bodies above would run.
VAD_BOTH_KINDS(PreCompileCheckTest);

}  // namespace
