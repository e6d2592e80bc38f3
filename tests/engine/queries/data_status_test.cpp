/*
 * Tests the engine's reads of price data: getEstDates, which lists the observations of outlets by
 * date, GetAvgPrice with its row-by-row form eachAvgPrice, and getDataStatusReads, which returns
 * two results together. A test usually fills the tables through arrange(), adds prices chosen to
 * be kept, merged or left out, and compares the result by position, so the order of rows is
 * checked along with their content. Columns are addressed by number, except where a test checks
 * that names and fields agree.
 */
#include "tests/engine/queries/query_fixture.h"
#include "tests/support/named_fields.h"

namespace {

class DataStatusTest : public QueryTest {
protected:
    // Outlet 1 (status 5, North) and 2 (status 2, South) and 3 (status 5, "A" region)
    // and 4 (status 5, "B" region), each with a product and two varieties.
    void arrange() {
        addOutlet(1, "O-1", 5, "AR1", "North");
        addOutlet(2, "O-2", 2, "AR1", "South");
        // The regions run against the outlet numbers: outlet 3 is in B and outlet 4 in A. Sorting
        // by region therefore puts 4 before 3, which a sort by outlet would not.
        addOutlet(3, "O-3", 5, "AR2", "B");
        addOutlet(4, "O-4", 5, "AR2", "A");
        for (int estSN : {1, 2, 3, 4}) {
            addProd(estSN, "P_01", true);
            addProd(estSN, "P_01a", false);
            // The last argument is true for outlet 1 alone. The average price test prices this
            // variety to show that an excluded one is still read.
            addProd(estSN, "P_01b", false, estSN == 1);
        }
    }
};

TEST_P(DataStatusTest, EstDatesEmptyWhenOnlyProductsArePriced) {
    arrange();
    // P_01 is the product itself and not one of its varieties, so its price does not count as an
    // observation.
    addPrice(1, "P_01", QDate(2002, 6, 1), 0.0);
    EXPECT_TRUE(engine().getEstDates().isEmpty());
}

TEST_P(DataStatusTest, EstDatesListVarietyObservationsOfEveryOutlet) {
    arrange();
    addPrice(1, "P_01", QDate(2002, 6, 1), 0.0);
    addPrice(1, "P_01a", QDate(2002, 6, 1), 5.0);
    addPrice(1, "P_01b", QDate(2002, 6, 1), 5.0);  // same price and date: one row
    addPrice(1, "P_01a", QDate(2002, 7, 1), 6.0, "Imputed");
    addPrice(2, "P_01a", QDate(2002, 6, 1), 0.0, QString());  // placeholder
    addPrice(3, "P_01b", QDate(2002, 7, 1), 2.5);
    // Taken after the prices are added, so that turns used by the setup do not enter the
    // comparison.
    const int turnsBefore = host.workTurns();
    const QueryResult rows = engine().getEstDates();
    ASSERT_EQ(rows.fieldCount(), 8);
    struct Expected {
        int estSN;
        QDate date;
        double price;
        int status;
    };
    // Six prices make four rows: the one of product P_01 is dropped, and the two varieties of
    // outlet 1 with 5.0 on the same day become one. Outlet 2 is listed despite its status 2 and
    // its price of 0, and the order is outlet, then date.
    const QList<Expected> expected{{1, QDate(2002, 6, 1), 5.0, 5},
                                   {1, QDate(2002, 7, 1), 6.0, 5},
                                   {2, QDate(2002, 6, 1), 0.0, 2},
                                   {3, QDate(2002, 7, 1), 2.5, 5}};
    ASSERT_EQ(rows.rowCount(), expected.size());
    EXPECT_EQ(host.workTurns(), turnsBefore);  // read at once: no turn per row
    for (int r = 0; r < expected.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rows.cell(r, 0).toInt(), expected[r].estSN);
        EXPECT_EQ(toDate(rows.cell(r, 3)), expected[r].date);
        EXPECT_DOUBLE_EQ(rows.cell(r, 4).toDouble(), expected[r].price);
        EXPECT_EQ(rows.cell(r, 5).toInt(), expected[r].status);
    }
    // The loop covers columns 0, 3, 4 and 5; the remaining text columns are checked on one row,
    // that of outlet 2.
    EXPECT_EQ(rows.cell(2, 1).toString(), "Outlet O-2");
    EXPECT_EQ(rows.cell(2, 2).toString(), "O-2");
    EXPECT_EQ(rows.cell(2, 6).toString(), "AR1");
    EXPECT_EQ(rows.cell(2, 7).toString(), "D2");
}

TEST_P(DataStatusTest, AvgPriceTakesTheMonthsOfCompiledOutletsOrderedByCodeDateRegion) {
    arrange();
    addPrice(1, "P_01", QDate(2002, 6, 1), 0.0);
    addPrice(1, "P_01b", QDate(2002, 6, 15), 4.0, "Imputed");  // excluded product, mid-month
    addPrice(2, "P_01a", QDate(2002, 6, 1), 9.0);              // status 2: left out
    addPrice(3, "P_01a", QDate(2002, 6, 1), 3.0);
    addPrice(4, "P_01a", QDate(2002, 6, 1), 2.0);
    addPrice(4, "P_01a", QDate(2002, 8, 1), 2.2);
    addPrice(4, "P_01a", QDate(2002, 7, 1), 2.1);  // a month not asked for
    // June and August are asked for with July left between them, so a plain range from the first
    // month to the last would wrongly bring in the price of 2.1.
    const QueryResult rows = engine().GetAvgPrice({QDate(2002, 6, 1), QDate(2002, 8, 1)});
    ASSERT_EQ(rows.fieldCount(), 10);
    struct Expected {
        int estSN;
        const char* code;
        QDate date;
        const char* region;
    };
    // Seven prices less the status 2 outlet and the July one leave five. Code sorts first, then
    // date, then region: P_01a has June in A, June in B, then August in A, and the mid-June price
    // of P_01b comes last although it is earlier than August.
    const QList<Expected> expected{{1, "P_01", QDate(2002, 6, 1), "North"},
                                   {4, "P_01a", QDate(2002, 6, 1), "A"},
                                   {3, "P_01a", QDate(2002, 6, 1), "B"},
                                   {4, "P_01a", QDate(2002, 8, 1), "A"},
                                   {1, "P_01b", QDate(2002, 6, 15), "North"}};
    ASSERT_EQ(rows.rowCount(), expected.size());
    for (int r = 0; r < expected.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rows.cell(r, 0).toInt(), expected[r].estSN);
        EXPECT_EQ(rows.cell(r, 3).toString(), expected[r].code);
        EXPECT_EQ(toDate(rows.cell(r, 7)), expected[r].date);
        EXPECT_EQ(rows.cell(r, 2).toString(), expected[r].region);
    }
    EXPECT_EQ(rows.cell(0, 1).toString(), "AR1");
    EXPECT_EQ(rows.cell(0, 4).toString(), "Desc P_01");
    EXPECT_TRUE(rows.cell(0, 5).toBool());
    EXPECT_FALSE(rows.cell(1, 5).toBool());
    EXPECT_EQ(rows.cell(0, 6).toInt(), 1);
    EXPECT_DOUBLE_EQ(rows.cell(4, 8).toDouble(), 4.0);
    EXPECT_EQ(rows.cell(4, 9).toString(), "Imputed");
    // A month without prices gives an empty result and no error, unlike the empty list of months,
    // which is refused.
    EXPECT_TRUE(engine().GetAvgPrice({QDate(2003, 1, 1)}).isEmpty());
}

TEST_P(DataStatusTest, AvgPriceRefusesAnEmptyMonthListBeforeAnyQuery) {
    // Without tblPrice a query for prices must fail. The first call still reports an invalid
    // argument, so its check comes before the query; the second, with a month, shows that the
    // missing table does raise an error.
    exec("DROP TABLE tblPrice");
    {
        const AppError e = raised([&] { engine().GetAvgPrice({}); });
        EXPECT_EQ(e.number(), ErrorNumber::InvalidArgument);
    }
    {
        const AppError e = raised([&] { engine().GetAvgPrice({QDate(2002, 6, 1)}); });
        EXPECT_EQ(e.source(), "GetAvgPrice, ZOREngine");
    }
}

// The rows handed one at a time read each field by its name in the query.
TEST_P(DataStatusTest, AvgPriceRowsReadEachFieldByItsName) {
    arrange();
    addPrice(1, "P_01a", QDate(2002, 6, 1), 3.5, "Imputed");
    const QList<QDate> months{QDate(2002, 6, 1)};
    const QueryResult rows = engine().GetAvgPrice(months);
    QList<AveragePriceRow> read;
    engine().eachAvgPrice(months, [&](const QVariantList& fields) {
        // The row is built from a pointer into fields and a length, so it is read within the
        // callback, while that list is still alive.
        read << AveragePriceRow::read({fields.constData(), size_t(fields.size())});
        return true;
    });
    ASSERT_EQ(read.size(), 1);
    const AveragePriceRow& r = read.first();
    // Matching by column name catches a field filled from a neighbouring column, which a check by
    // position alone could miss if the query and the struct differed in order.
    ExpectFieldsByName(rows, 0,
                       {{"EstSN", r.EstSN},
                        {"EstSICcode", r.EstSICcode},
                        {"GeographicCode", r.GeographicCode},
                        {"Code", r.Code},
                        {"Desc", r.Desc},
                        {"IsProd", r.IsProd},
                        {"ProdSN", r.ProdSN},
                        {"Date", r.Date},
                        {"Value1", r.Value1},
                        {"Value1_Flag", r.Value1_Flag}});
}

// A month is every day of it, whichever months stand next to each other.
TEST_P(DataStatusTest, AvgPriceTakesEveryDayOfEachMonthAndNoneBeside) {
    arrange();
    // The days sit on both sides of the month boundaries, such as 31 May and 1 June, so a limit
    // that is off by one day adds or loses a row.
    const QDate days[] = {QDate(2002, 5, 31), QDate(2002, 6, 1), QDate(2002, 6, 30), QDate(2002, 7, 1),
                          QDate(2002, 7, 31), QDate(2002, 8, 1), QDate(2002, 9, 15), QDate(2002, 10, 1)};
    for (const QDate& day : days)
        addPrice(1, "P_01a", day, 1.0);
    // The first case joins two neighbouring months and must stop short of 31 May and 1 August. The
    // second names September before June, and the rows still come in date order without July or
    // August. The third runs over three months in a row.
    const struct {
        QList<QDate> months;
        QList<QDate> read;
    } cases[] = {
        {{QDate(2002, 6, 1), QDate(2002, 7, 1)}, {days[1], days[2], days[3], days[4]}},
        {{QDate(2002, 9, 1), QDate(2002, 6, 1)}, {days[1], days[2], days[6]}},
        {{QDate(2002, 8, 1), QDate(2002, 9, 1), QDate(2002, 10, 1)}, {days[5], days[6], days[7]}},
    };
    for (const auto& c : cases) {
        const QueryResult rows = engine().GetAvgPrice(c.months);
        QList<QDate> read;
        for (int r = 0; !rows.isEmpty() && r < rows.rowCount(); ++r)
            read << toDate(rows.cell(r, 7));
        EXPECT_EQ(read, c.read);
    }
}

// The data status's two reads run at once: the first to fail stops the other and its
// error is raised; nothing is taken for "no price data".
TEST_P(DataStatusTest, DataStatusReadsRaiseTheErrorOfTheOneThatFails) {
    manyVarietyPrices(1, 2000, 10, QDate(2002, 6, 1));
    const QList<QDate> months{QDate(2002, 6, 1), QDate(2002, 7, 1)};
    const auto both = engine().getDataStatusReads(months);
    // The result is optional, so it is checked before the arrow operator is used on it.
    ASSERT_TRUE(both.has_value());
    EXPECT_EQ(both->outlets.rowCount(), 2000);
    EXPECT_EQ(both->statuses.rowCount(), 2000);
    // The prices stay untouched and the same call worked a moment ago, so the missing column alone
    // makes it fail. It has to throw: an optional without a value would hide the error.
    exec("ALTER TABLE tblEst DROP COLUMN Dist");
    EXPECT_THROW(engine().getDataStatusReads(months), AppError);
}

VAD_BOTH_KINDS(DataStatusTest);

}  // namespace
