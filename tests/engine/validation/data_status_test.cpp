/*
 * Checks how LoadDataStatus turns outlets and their variety prices into rows that carry a status
 * for a base, a current and a previous month. A test fills the database through the fixture, loads
 * the rows for a DataStatusPeriod and compares them with expected ones, in one case with a slower
 * calculation from getEstDates. The progress display recorded by host serves to check opening,
 * closing and cancelling. The last test needs no database: it hands GetDataStatus two hand-made
 * query results, one of outlets and one of month statuses.
 */
#include "engine/validation/data_status.h"
#include "tests/engine/queries/query_fixture.h"

#include <QHash>
#include <QSet>

namespace {

using S = MonthStatus;
const QDate Jun(2002, 6, 1), Jul(2002, 7, 1), Aug(2002, 8, 1);

// A row's fields in order, the month statuses as numbers, to compare whole rows.
QVariantList allFields(const DataStatusRow& r) {
    // The months go in as base, current, previous, which is not their order in time. For June and
    // August as period, 1, 0, 0 reads as June Ready, August and July NotReady.
    return {r.estID, r.status, r.area, r.district, r.name, int(r.base), int(r.curr), int(r.prev), r.estSN};
}

class DataStatusTest : public QueryTest {
protected:
    // An outlet with a product and two varieties.
    void outlet(int estSN, const QString& estID, int status = 5) {
        addOutlet(estSN, estID, status);
        // The boolean separates the product P_01 from its varieties. Tests price P_01 alone to
        // show that such a price gives the outlet no status.
        addProd(estSN, "P_01", true);
        addProd(estSN, "P_01a", false);
        addProd(estSN, "P_01b", false);
    }
    // Stores a price row whose Value1 is NULL. That is not a price of 0: the row is enough to list
    // the outlet, but its month stays NotReady, where a 0 would give PartiallyReady.
    void nullPrice(int estSN, const QString& code, const QDate& date) {
        exec("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1, Value1_Flag) VALUES (?, ?, ?, NULL, 'Actual')",
             {estSN, code, date});
    }
    const DataStatusRow* rowOf(const std::vector<DataStatusRow>& rows, int estSN) {
        for (const DataStatusRow& r : rows)
            if (r.estSN.toInt() == estSN)
                return &r;
        return nullptr;
    }
};

TEST_P(DataStatusTest, MonthStatusFromTheOutletsVarietyPrices) {
    struct Case {
        const char* name;
        int estSN;
        std::function<void(int)> prices;
        S base;  // June
    };
    // A 0 anywhere in the month wins over positive prices, whatever the day or the order of
    // storing, so cases 3 to 5 vary both. The last two cases add a July price because an outlet
    // without a variety price row would not be listed at all.
    const std::vector<Case> cases = {
        {"only 0", 1, [&](int o) { addPrice(o, "P_01a", Jun, 0.0); }, S::PartiallyReady},
        {"positive", 2, [&](int o) { addPrice(o, "P_01a", Jun, 5.0); }, S::Ready},
        {"0 then positive on another day", 3,
         [&](int o) {
             addPrice(o, "P_01a", Jun, 0.0);
             addPrice(o, "P_01b", Jun.addDays(14), 5.0);
         },
         S::PartiallyReady},
        {"positive stored before 0, 0 on the first", 4,
         [&](int o) {
             addPrice(o, "P_01b", Jun.addDays(14), 5.0);
             addPrice(o, "P_01a", Jun, 0.0);
         },
         S::PartiallyReady},
        {"0 on the 15th after positive on the first", 5,
         [&](int o) {
             addPrice(o, "P_01a", Jun, 5.0);
             addPrice(o, "P_01b", Jun.addDays(14), 0.0);
         },
         S::PartiallyReady},
        {"an empty price", 6, [&](int o) { nullPrice(o, "P_01a", Jun); }, S::NotReady},
        {"no row in the month", 7, [&](int o) { addPrice(o, "P_01a", Jul, 4.0); }, S::NotReady},
        {"a product price is no variety price", 8,
         [&](int o) {
             addPrice(o, "P_01", Jun, 0.0);
             addPrice(o, "P_01a", Jul, 4.0);
         },
         S::NotReady},
    };
    for (const Case& c : cases) {
        outlet(c.estSN, QStringLiteral("O-%1").arg(c.estSN));
        c.prices(c.estSN);
    }
    const DataStatusLoad load = LoadDataStatus(engine(), DataStatusPeriod(Jun, Aug));
    ASSERT_FALSE(load.noPriceData);
    // Rows and cases are paired by index below, so the sizes must agree before a row is read.
    ASSERT_EQ(load.rows.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const DataStatusRow& row = load.rows[i];
        EXPECT_EQ(row.estSN.toInt(), cases[i].estSN);
        EXPECT_EQ(row.base, cases[i].base);
        EXPECT_EQ(row.curr, S::NotReady);  // August: nobody priced it
    }
    EXPECT_EQ(load.rows[6].prev, S::Ready);  // July
    EXPECT_EQ(host.progressLessWaits().value(0), "open Data Status Indicator");
    EXPECT_EQ(host.progressLessWaits().value(1), "text Checking data status from database, please wait...");
    EXPECT_EQ(host.progressLog.last(), "close");
}

TEST_P(DataStatusTest, TheThreeMonthsAndTheirHeadings) {
    outlet(1, "O-1");
    addPrice(1, "P_01a", Jun, 4.0);
    addPrice(1, "P_01a", QDate(2002, 12, 1), 0.0);
    addPrice(1, "P_01a", QDate(2003, 1, 1), 4.0);
    // A current month of January: the previous month is December of the year before.
    const DataStatusPeriod january(Jun, QDate(2003, 1, 20));
    // Headings stand as base, current, previous. The period gets 20 January while the price is
    // dated the 1st: the day plays no part in what belongs to a month.
    EXPECT_EQ(january.headings(), (QStringList{"06/2002", "01/2003", "12/2002"}));
    const DataStatusLoad a = LoadDataStatus(engine(), january);
    ASSERT_EQ(a.rows.size(), 1u);
    EXPECT_EQ(a.rows[0].base, S::Ready);
    EXPECT_EQ(a.rows[0].curr, S::Ready);
    EXPECT_EQ(a.rows[0].prev, S::PartiallyReady);
    // A base month equal to the current one: two columns alike.
    const DataStatusPeriod same(Jun, Jun);
    EXPECT_EQ(same.headings(), (QStringList{"06/2002", "06/2002", "05/2002"}));
    const DataStatusLoad b = LoadDataStatus(engine(), same);
    EXPECT_EQ(b.rows[0].base, S::Ready);
    EXPECT_EQ(b.rows[0].curr, S::Ready);
    EXPECT_EQ(b.rows[0].prev, S::NotReady);
}

// Six outlets give three rows: outlet 1, outlets 3 and 4 merged, and outlet 6. Outlet 2 drops out
// for its NULL ID and outlet 5 because its one price is for the product.
TEST_P(DataStatusTest, WhichOutletsMakeARow) {
    outlet(1, "O-1", 7);  // a status without a picture is listed all the same
    addPrice(1, "P_01a", Jun, 4.0);
    outlet(2, "NULL-ID");
    exec("UPDATE tblEst SET EstID = NULL WHERE EstSN = 2");
    addPrice(2, "P_01a", Jun, 4.0);
    outlet(3, "SHARED");
    addPrice(3, "P_01a", Jun, 4.0);
    outlet(4, "SHARED");
    addPrice(4, "P_01b", Jul, 0.0);
    outlet(5, "NO-VARIETY-PRICE");
    addPrice(5, "P_01", Jun, 4.0);
    outlet(6, "O-6", 2);
    addPrice(6, "P_01b", Aug, 3.0);
    const DataStatusLoad load = LoadDataStatus(engine(), DataStatusPeriod(Jun, Aug));
    ASSERT_EQ(load.rows.size(), 3u);
    const QVariantList first = allFields(load.rows[0]);
    EXPECT_EQ(first, (QVariantList{"O-1", 7, "A", "D1", "Outlet O-1", 1, 0, 0, 1}));
    // Two outlets sharing an ID in a row: one row with the fields of the first, the
    // months of both.
    EXPECT_EQ(load.rows[1].estSN.toInt(), 3);
    EXPECT_EQ(load.rows[1].name.toString(), "Outlet SHARED");
    EXPECT_EQ(load.rows[1].base, S::Ready);
    EXPECT_EQ(load.rows[1].prev, S::PartiallyReady);
    EXPECT_EQ(load.rows[2].estSN.toInt(), 6);
    EXPECT_EQ(load.rows[2].curr, S::Ready);
    EXPECT_EQ(load.rows[2].status.toInt(), 2);
}

// A product price alone counts as no price data. The load then says so in noPriceData, returns no
// rows and leaves the log of work progress empty.
TEST_P(DataStatusTest, NoVarietyPriceAtAll) {
    outlet(1, "O-1");
    addPrice(1, "P_01", Jun, 4.0);
    const DataStatusLoad load = LoadDataStatus(engine(), DataStatusPeriod(Jun, Aug));
    EXPECT_TRUE(load.noPriceData);
    EXPECT_TRUE(load.rows.empty());
    EXPECT_TRUE(host.progressOfWork().isEmpty());
    EXPECT_EQ(noPriceDataMessage(), "Price data is not available! Please input price data!");
}

// The same statuses found the long way: over every variety price row of getEstDates,
// outlet run by outlet run, as the indicator once read them.
TEST_P(DataStatusTest, TheExampleRegisterAgreesWithAWalkOverEveryPriceRow) {
    loadExample();
    const DataStatusPeriod period(QDate(2002, 6, 1), QDate(2002, 8, 1));
    // Columns as used below: 0 EstSN, 1 name, 2 ID, 3 date, 4 price, 5 status, 6 area, 7 district.
    // The walk needs the price rows of an outlet to stand next to each other.
    const QueryResult rows = engine().getEstDates();
    ASSERT_FALSE(rows.isEmpty());
    std::vector<DataStatusRow> expected;
    QString last;
    for (int i = 0; i < rows.rowCount(); ++i) {
        // A NULL ID is skipped without touching last. For the IDs X, NULL, X the second X
        // therefore equals last and starts no row.
        if (rows.cell(i, 2).isNull() || rows.cell(i, 2).toString() == last)
            continue;
        last = rows.cell(i, 2).toString();
        auto status = [&](const QDate& month) {
            S s = S::NotReady;
            // The run ends at the first other or NULL ID, so an X after a NULL is not counted in
            // the earlier X either.
            for (int j = i; j < rows.rowCount() && rows.cell(j, 2).toString() == last && !rows.cell(j, 2).isNull();
                 ++j) {
                const QDate d = toDate(rows.cell(j, 3));
                if (d.year() != month.year() || d.month() != month.month() || rows.cell(j, 4).isNull())
                    continue;
                // A 0 sets PartiallyReady for good, as a positive price only lifts NotReady: 5
                // then 0 and 0 then 5 both end PartiallyReady.
                if (rows.cell(j, 4).toDouble() == 0)
                    s = S::PartiallyReady;
                else if (s == S::NotReady)
                    s = S::Ready;
            }
            return s;
        };
        expected.push_back({rows.cell(i, 2), rows.cell(i, 5), rows.cell(i, 6), rows.cell(i, 7), rows.cell(i, 1),
                            status(period.base), status(period.curr), status(period.prev), rows.cell(i, 0)});
    }
    const DataStatusLoad load = LoadDataStatus(engine(), period);
    ASSERT_EQ(load.rows.size(), expected.size());
    QSet<int> kinds;
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].estID.toString().toStdString());
        EXPECT_EQ(allFields(load.rows[i]), allFields(expected[i]));
        kinds << int(expected[i].base) << int(expected[i].curr) << int(expected[i].prev);
    }
    // Two lists of nothing but NotReady would also agree, so the example must hold at least one
    // Ready month.
    EXPECT_TRUE(kinds.contains(int(S::Ready)));
}

// The reads run beside the event loop: closing the progress display at the first turn
// of the screens stops them, and there is nothing to show.
TEST_P(DataStatusTest, ClosingTheProgressDisplayDuringTheReadsStopsThem) {
    // 100,000 variety prices of 10,000 outlets.
    manyVarietyPrices(1, 10000, 10, Jun);
    host.cancelAtWorkYield = 1;
    const DataStatusLoad load = LoadDataStatus(engine(), DataStatusPeriod(Jun, Aug));
    // A stopped load has no rows, just like one without price data, so the two flags must tell the
    // cases apart.
    EXPECT_TRUE(load.cancelled);
    EXPECT_FALSE(load.noPriceData);
    EXPECT_TRUE(load.rows.empty());
    EXPECT_GE(host.yields, 1);
}

// A display the user closed in an earlier run leaves the flag set; this run's reads must
// not take it as their own stop.
TEST_P(DataStatusTest, AStopLeftFromAnEarlierRunStopsNoReadOfThisOne) {
    manyVarietyPrices(1, 200, 2, Jun);
    // This undisturbed load gives the reference rows for the one made after the flag is set.
    const DataStatusLoad first = LoadDataStatus(engine(), DataStatusPeriod(Jun, Aug));
    ASSERT_FALSE(first.cancelled);
    ASSERT_FALSE(first.rows.empty());
    host.setCancel(true);
    const DataStatusLoad load = LoadDataStatus(engine(), DataStatusPeriod(Jun, Aug));
    EXPECT_FALSE(load.cancelled);
    ASSERT_EQ(load.rows.size(), first.rows.size());
    for (size_t i = 0; i < load.rows.size(); ++i)
        EXPECT_EQ(allFields(load.rows[i]), allFields(first.rows[i]));
}

VAD_BOTH_KINDS(DataStatusTest);

// Runs of outlet IDs the fixtures above do not reach, on hand-made query rows.
TEST(DataStatusFold, AnOutletStartsARowWhenItsIdDiffersFromTheLastStarted) {
    QueryResult outlets({"EstSN", "EstName", "EstID", "EstStatus", "EstSICcode", "Dist"}, 0);
    const QVariant nullID(QMetaType::fromType<QString>());
    // Outlet 2 starts row X. Outlet 3 has no ID and ends that run, yet X stays the last ID
    // started, so outlet 4 starts nothing. Outlet 5 starts Y and outlet 6 joins it.
    const QList<QVariant> ids{QString(""), "X", nullID, "X", "Y", "Y"};
    for (int i = 0; i < ids.size(); ++i) {
        outlets.appendRow();
        outlets.cell(i, 0) = i + 1;
        outlets.cell(i, 1) = QStringLiteral("Outlet %1").arg(i + 1);
        outlets.cell(i, 2) = ids[i];
        // Columns 4 and 5 stay unset, hence the two invalid QVariants where the expected rows have
        // area and district.
        outlets.cell(i, 3) = 5;
    }
    QueryResult months({"EstSN", "MonthKey", "Status"}, 0);
    auto priced = [&](int estSN, const char* key, int status) {
        months.appendRow();
        const int r = months.rowCount() - 1;
        months.cell(r, 0) = estSN;
        months.cell(r, 1) = QString::fromLatin1(key);
        months.cell(r, 2) = status;
    };
    priced(1, "2002-06", 1);
    priced(4, "2002-06", 2);  // after a Null ID: in no run, so counted nowhere
    priced(5, "2002-07", 1);
    priced(6, "2002-07", 2);
    priced(6, "2002-08", 1);
    const std::vector<DataStatusRow> rows = GetDataStatus(outlets, months, DataStatusPeriod(Jun, Aug));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(allFields(rows[0]), (QVariantList{"X", 5, QVariant(), QVariant(), "Outlet 2", 0, 0, 0, 2}));
    // July has 1 from outlet 5 and 2 from outlet 6, and 2 wins; August has the 1 of outlet 6.
    EXPECT_EQ(allFields(rows[1]), (QVariantList{"Y", 5, QVariant(), QVariant(), "Outlet 5", 0, 1, 2, 5}));
}

}  // namespace
