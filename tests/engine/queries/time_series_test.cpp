/*
 * Checks the reads of stored report rows and of one code's prices over a year: which rows come
 * back, in what order, and in which column each value lies. Rows are inserted in another order
 * than the one expected, so the order seen comes from the query. Cells are read by column number,
 * which makes the order of the columns part of what is tested. Where a read fails, the error's
 * source has to name the operation.
 */
#include "tests/engine/queries/query_fixture.h"

namespace {

class TimeSeriesTest : public QueryTest {
protected:
    void addReport(const QDate& curr, int method, int formula, const QString& isic, const QString& code,
                   const QString& computer = QStringLiteral("box")) {
        // The ten values follow the order of the question marks. The previous month is worked out
        // from curr, so 1 June 2002 gets 1 May 2002, while the base date is fixed. The three flags
        // differ, so that a mix-up between their columns shows.
        exec("INSERT INTO tblReport (EstSN, CompileMethod, ImputeFormula, ISIC, Digit, [Code], [Description], "
             "Report_Date, Report_By, Computer_Name, Curr_Date, Prev_Date, Base_Date, STPR, DIZ, UpdateWeight, "
             "STPR_Flag, UpdateWeight_Flag, PPI_Flag) VALUES (0, ?, ?, ?, 7, ?, ?, ?, 'tester', ?, ?, ?, ?, "
             "1.5, 101.25, 3.0, 'A', 'B', 'C')",
             {method, formula, isic, code, QStringLiteral("Desc ") + code, QDateTime(QDate(2002, 9, 1), QTime(10, 0)),
              computer, curr, curr.addMonths(-1), QDate(2002, 1, 1)});
    }
};

TEST_P(TimeSeriesTest, ReportDatesAscending) {
    // A table without reports gives an empty list, not an error.
    EXPECT_TRUE(engine().getTSRDates().isEmpty());
    addReport(QDate(2002, 8, 1), 4, 2, "North", "11");
    addReport(QDate(2002, 6, 1), 4, 2, "North", "11");
    // August again, under another method and formula: the date must still be listed once.
    addReport(QDate(2002, 8, 1), 3, 5, "South", "11");
    EXPECT_EQ(engine().getTSRDates(), QList<QDate>({QDate(2002, 6, 1), QDate(2002, 8, 1)}));
    // This row has no Curr_Date. It makes the read raise an error instead of being left out or
    // returned as an invalid date.
    exec("INSERT INTO tblReport (EstSN) VALUES (1)");
    {
        const AppError e = raised([&] { engine().getTSRDates(); });
        EXPECT_EQ(e.source(), "getTRRDates, ZOREngine");
    }
}

TEST_P(TimeSeriesTest, StoredRowsOfTheMonthsMethodAndFormula) {
    addReport(QDate(2002, 6, 1), 4, 2, "South", "11.01");
    addReport(QDate(2002, 6, 1), 4, 2, "North", "11.02");
    addReport(QDate(2002, 6, 1), 4, 2, "North", "11.01");
    addReport(QDate(2002, 6, 1), 4, 2, "North", "11.01");  // the same row again
    addReport(QDate(2002, 6, 15), 4, 2, "North", "11");    // mid-month: still June
    addReport(QDate(2002, 7, 1), 4, 5, "North", "11.01");
    addReport(QDate(2002, 6, 1), 3, 2, "North", "11.01");
    addReport(QDate(2002, 8, 1), 4, 2, "North", "11.01");
    const int turnsBefore = host.workTurns();
    const QueryResult rows = engine().GetTSR({QDate(2002, 6, 1), QDate(2002, 7, 1)}, 4, 2);
    ASSERT_EQ(rows.fieldCount(), 19);
    // Of the eight rows, the last three fall out by formula, method and month, and the repeated
    // one is returned once, which leaves four. They are sorted by region and then code: the row of
    // 15 June comes first by its code "11", though its date is the latest of the four.
    const QList<QPair<QString, QString>> expected{
        {"North", "11"}, {"North", "11.01"}, {"North", "11.02"}, {"South", "11.01"}};
    ASSERT_EQ(rows.rowCount(), expected.size());
    EXPECT_EQ(host.workTurns(), turnsBefore);  // read at once: no turn per row
    for (int r = 0; r < expected.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rows.cell(r, 6).toString(), expected[r].first);
        EXPECT_EQ(rows.cell(r, 8).toString(), expected[r].second);
        // Holds for an invalid variant and for a null one; only a real value in this last column
        // fails.
        EXPECT_FALSE(rows.cell(r, 18).isValid() && !rows.cell(r, 18).isNull());
    }
    // Row 1 is North 11.01 of 1 June. In the result each figure is followed by its own flag,
    // unlike in the insert, so the 'C' of PPI_Flag stands in column 13 beside 101.25 and the 'B'
    // of UpdateWeight_Flag in column 15.
    const int r = 1;
    EXPECT_EQ(rows.cell(r, 0).toInt(), 0);
    EXPECT_EQ(toDate(rows.cell(r, 1)), QDate(2002, 6, 1));
    EXPECT_EQ(toDate(rows.cell(r, 2)), QDate(2002, 5, 1));
    EXPECT_EQ(toDate(rows.cell(r, 3)), QDate(2002, 1, 1));
    EXPECT_EQ(rows.cell(r, 4).toInt(), 4);
    EXPECT_EQ(rows.cell(r, 5).toInt(), 2);
    EXPECT_EQ(rows.cell(r, 7).toInt(), 7);
    EXPECT_EQ(rows.cell(r, 9).toString(), "Desc 11.01");
    EXPECT_DOUBLE_EQ(rows.cell(r, 10).toDouble(), 1.5);
    EXPECT_EQ(rows.cell(r, 11).toString(), "A");
    EXPECT_DOUBLE_EQ(rows.cell(r, 12).toDouble(), 101.25);
    EXPECT_EQ(rows.cell(r, 13).toString(), "C");
    EXPECT_DOUBLE_EQ(rows.cell(r, 14).toDouble(), 3.0);
    EXPECT_EQ(rows.cell(r, 15).toString(), "B");
    EXPECT_EQ(toDateTime(rows.cell(r, 16)), QDateTime(QDate(2002, 9, 1), QTime(10, 0)));
    EXPECT_EQ(rows.cell(r, 17).toString(), "tester");
    // The one July row was stored with formula 5, so asking for formula 2 finds nothing.
    EXPECT_TRUE(engine().GetTSR({QDate(2002, 7, 1)}, 4, 2).isEmpty());
}

TEST_P(TimeSeriesTest, OnlyTheChosenMonthsAreReadToTheirFirstAndLastDays) {
    // Each row's code is its month date, so what was read shows by code.
    for (const QDate& d : {QDate(2001, 11, 30), QDate(2001, 12, 1), QDate(2002, 1, 31), QDate(2002, 2, 1),
                           QDate(2002, 5, 31), QDate(2002, 6, 1), QDate(2002, 6, 30), QDate(2002, 7, 15),
                           QDate(2002, 8, 1), QDate(2002, 8, 31), QDate(2002, 9, 1)})
        addReport(d, 4, 2, "A", d.toString(Qt::ISODate));
    // June and August without July must leave out 2002-07-15, so the months may not be read as one
    // span from first to last. December and January join across the year's end, July given twice
    // returns its row once, and March, which has no rows, gives an empty result.
    const struct {
        QList<QDate> months;  // as a caller may give them: any day, in any order
        QStringList codes;
    } cases[] = {
        {{QDate(2002, 8, 20), QDate(2002, 6, 10)}, {"2002-06-01", "2002-06-30", "2002-08-01", "2002-08-31"}},
        {{QDate(2002, 1, 1), QDate(2001, 12, 1)}, {"2001-12-01", "2002-01-31"}},
        {{QDate(2002, 7, 1), QDate(2002, 6, 1), QDate(2002, 8, 1), QDate(2002, 7, 1)},
         {"2002-06-01", "2002-06-30", "2002-07-15", "2002-08-01", "2002-08-31"}},
        {{QDate(2002, 3, 1)}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codes.join(' ').toStdString());
        const QueryResult rows = engine().GetTSR(c.months, 4, 2);
        // The region is the same for these rows and ISO texts sort as their dates do, so the codes
        // come back in date order.
        QStringList codes;
        for (int r = 0; r < rows.rowCount(); ++r)
            codes << rows.cell(r, 8).toString();
        EXPECT_EQ(codes, c.codes);
    }
}

TEST_P(TimeSeriesTest, AnEmptyMonthListIsRefusedUnderTheOperation) {
    {
        // No months at all counts as a mistake of the caller, not as a question with no rows for
        // its answer.
        const AppError e = raised([&] { engine().GetTSR({}, 4, 2); });
        EXPECT_EQ(e.source(), "GetTSR, ZOREngine");
    }
}

TEST_P(TimeSeriesTest, PricesOfOneCodeInOneYearAcrossOutlets) {
    // Outlet 2 has a different status, yet its prices are expected below, so the comparison does
    // not choose by status. Outlet 3 gets the product but no price and must add no row.
    addOutlet(1, "O-1", 5);
    addOutlet(2, "O-2", 2);
    addOutlet(3, "O-3", 5);
    for (int estSN : {1, 2, 3})
        addProd(estSN, "P_01a", false);
    addProd(1, "P_01b", false);
    addPrice(2, "P_01a", QDate(2002, 3, 1), 7.0, "Imputed");
    addPrice(1, "P_01a", QDate(2002, 3, 1), 5.5);
    addPrice(1, "P_01a", QDate(2002, 1, 1), 5.0);
    addPrice(2, "P_01a", QDate(2002, 1, 1), 6.0);
    // This price and the next must stay out of the 2002 result, one for its year and the other for
    // its code.
    addPrice(1, "P_01a", QDate(2003, 1, 1), 9.0);
    addPrice(1, "P_01b", QDate(2002, 1, 1), 9.0);
    const QueryResult rows = engine().GetPriceForComparison("P_01a", "2002");
    ASSERT_EQ(rows.fieldCount(), 7);
    struct Expected {
        int estSN;
        QDate date;
        double price;
        const char* flag;
    };
    // Sorted by outlet and then date. Imputed prices are kept, with their flag, beside actual
    // ones.
    const QList<Expected> expected{{1, QDate(2002, 1, 1), 5.0, "Actual"},
                                   {1, QDate(2002, 3, 1), 5.5, "Actual"},
                                   {2, QDate(2002, 1, 1), 6.0, "Actual"},
                                   {2, QDate(2002, 3, 1), 7.0, "Imputed"}};
    ASSERT_EQ(rows.rowCount(), expected.size());
    for (int r = 0; r < expected.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rows.cell(r, 0).toInt(), expected[r].estSN);
        EXPECT_EQ(rows.cell(r, 2).toString(), "P_01a");
        EXPECT_EQ(toDate(rows.cell(r, 4)), expected[r].date);
        EXPECT_DOUBLE_EQ(rows.cell(r, 5).toDouble(), expected[r].price);
        EXPECT_EQ(rows.cell(r, 6).toString(), expected[r].flag);
    }
    EXPECT_EQ(rows.cell(2, 1).toString(), "Outlet O-2");
    EXPECT_EQ(rows.cell(0, 3).toString(), "Desc P_01a");
    EXPECT_TRUE(engine().GetPriceForComparison("P_99", "2002").isEmpty());
    // The quotes have to be matched as part of the code. Placed in the statement's text they would
    // make the condition true for other codes, and rows would come back.
    EXPECT_TRUE(engine().GetPriceForComparison("P_01a' OR '1'='1", "2002").isEmpty());
    // A year that is not a number finds nothing; it raises no error.
    EXPECT_TRUE(engine().GetPriceForComparison("P_01a", "two").isEmpty());
    EXPECT_EQ(engine().GetPriceForComparison("P_01a", "2003").rowCount(), 1);
}

VAD_BOTH_KINDS(TimeSeriesTest);

}  // namespace
