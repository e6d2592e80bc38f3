/*
 * Exercises the engine's calls on tblPrice: saving one price or a series, moving, deleting and
 * reading observations, and counting or removing imputed ones. Tests seed rows with addPrice or
 * through the engine, and check writes mostly with direct SQL, so that a save is not judged by the
 * engine's own readers. The host records messages and progress, which shows what a user would have
 * been told. Some refusals come back as false, while other failures throw an AppError whose source
 * is checked as well.
 */
#include "tests/engine/store/basket_fixture.h"
#include "tests/support/named_fields.h"

namespace {

const QString V = QStringLiteral("11.01.11.1_01a");
const QDate Jan(2002, 1, 1), Feb(2002, 2, 1), Mar(2002, 3, 1);

class PriceStoreTest : public BasketTest {
protected:
    // Reads outlet 1 only. The cells are 0 for the value, 1 for its flag, 2 for the note and 3 for
    // the time of change; a missing observation gives no rows, so check rowCount before reading a
    // cell.
    QueryResult priceRow(const QDate& date, const QString& code = V) {
        return query(QStringLiteral("SELECT Value1, Value1_Flag, Value2_Flag, Updated FROM tblPrice "
                                    "WHERE EstSN = 1 AND [Code] = ? AND [Date] = ?"),
                     {code, date});
    }
};

TEST_P(PriceStoreTest, SaveObsAddsThenOverwritesKeepingTheNote) {
    // Two seconds are taken off so that a stored time cut to whole seconds does not look earlier
    // than the save.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    EXPECT_TRUE(engine().SaveObs(V, 1, Jan, 0));
    QueryResult row = priceRow(Jan);
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_DOUBLE_EQ(row.cell(0, 0).toDouble(), 0);
    // A save without a flag stores an empty text, not NULL, while the note it was never given
    // stays NULL.
    EXPECT_FALSE(row.cell(0, 1).isNull());
    EXPECT_EQ(row.cell(0, 1).toString(), QString());
    EXPECT_TRUE(row.cell(0, 2).isNull());

    // Updated is set back to 2002, so the later check passes only if the second save renews it.
    // The note is there to show that an overwrite leaves it alone.
    exec(QStringLiteral("UPDATE tblPrice SET Value2_Flag = 'new shelf', Updated = ?"), {QDateTime(Jan, QTime(8, 0))});
    EXPECT_TRUE(engine().SaveObs(V, 1, Jan, 4.75, QStringLiteral("Imputed")));
    row = priceRow(Jan);
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_DOUBLE_EQ(row.cell(0, 0).toDouble(), 4.75);
    EXPECT_EQ(row.cell(0, 1).toString(), QStringLiteral("Imputed"));
    EXPECT_EQ(row.cell(0, 2).toString(), QStringLiteral("new shelf"));
    EXPECT_GE(toDateTime(row.cell(0, 3)), before);
    EXPECT_EQ(count(QStringLiteral("tblPrice")), 1);
}

TEST_P(PriceStoreTest, SaveObsArrSavesTheSeriesWithProgressAndDoesNotStopOnCancel) {
    host.cancelAtWorkYield = 1;  // the series save does not test the cancel flag
    // February is stored beforehand, so the series mixes one overwrite with two inserts, and the
    // note must survive the overwrite.
    addPrice(1, V, Feb, 1.0, QStringLiteral("Actual"), QStringLiteral("kept"));
    const QList<PricePoint> series = {{Jan, 2.0, QStringLiteral("Actual")},
                                      {Feb, 2.5, QStringLiteral("Imputed")},
                                      {Mar, 0.0, QStringLiteral("Actual")}};
    EXPECT_TRUE(engine().SaveObsArr(1, V, series));
    const QueryResult rows = query(QStringLiteral("SELECT [Date], Value1, Value1_Flag, Value2_Flag FROM tblPrice "
                                                  "ORDER BY [Date]"));
    ASSERT_EQ(rows.rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(toDate(rows.cell(i, 0)), series[i].date);
        EXPECT_DOUBLE_EQ(rows.cell(i, 1).toDouble(), series[i].value);
        EXPECT_EQ(rows.cell(i, 2).toString(), series[i].flag);
    }
    EXPECT_EQ(rows.cell(1, 3).toString(), QStringLiteral("kept"));
    EXPECT_EQ(host.workTurns(), 0);  // one outlet's series is written at once
    // Three prices give the range 0..2 and one step per index. The log is compared whole, so a
    // missing, extra or reordered step fails.
    EXPECT_EQ(host.progressLessWaits(),
              (QStringList{QStringLiteral("open Saving VAD prices"),
                           QStringLiteral("text Saving VAD Prices, please wait..."), QStringLiteral("range 0..2"),
                           QStringLiteral("value 0"), QStringLiteral("value 1"), QStringLiteral("value 2"),
                           QStringLiteral("close")}));
}

// One transaction: the rows before the failing one are undone with it.
TEST_P(PriceStoreTest, SaveObsArrStoresNoRowWhenOneFails) {
    // The null date comes third, after two rows that can be stored and before one more. Without a
    // rollback, January and February would remain and the count would be 2.
    const QList<PricePoint> series = {{Jan, 2.0, QStringLiteral("Actual")},
                                      {Feb, 2.5, QStringLiteral("Actual")},
                                      {QDate(), 3.0, QStringLiteral("Actual")},
                                      {Mar, 3.5, QStringLiteral("Actual")}};
    try {
        engine().SaveObsArr(1, V, series);
        FAIL() << "a row without a date cannot be stored";
    } catch (const AppError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("SaveObsArr, ZOREngine"));
    }
    EXPECT_EQ(count(QStringLiteral("tblPrice")), 0);
    // The progress display has to be closed on the failing path too.
    EXPECT_EQ(host.progressLog.last(), QStringLiteral("close"));
}

TEST_P(PriceStoreTest, PriceExistCountsAnyDateAndPlaceholders) {
    EXPECT_FALSE(engine().PriceExist(1, V));
    // The 1900 row has a zero price and no flag, yet it is enough for PriceExist to answer true.
    addPrice(1, V, QDate(1900, 1, 1), 0, QString());
    EXPECT_TRUE(engine().PriceExist(1, V));
    EXPECT_FALSE(engine().PriceExist(2, V));
}

TEST_P(PriceStoreTest, DelObsRemovesOneDateOnly) {
    addPrice(1, V, Jan, 1);
    addPrice(1, V, Feb, 2);
    EXPECT_TRUE(engine().DelObs(1, V, Jan));
    EXPECT_EQ(count(QStringLiteral("tblPrice")), 1);
    EXPECT_EQ(priceRow(Feb).rowCount(), 1);
}

TEST_P(PriceStoreTest, UpdateObsDateMovesOneObservation) {
    addPrice(1, V, Jan, 1.5, QStringLiteral("Actual"), QStringLiteral("note"));
    // The code is passed with a blank on each side and must still find the row stored without
    // them.
    EXPECT_TRUE(engine().UpdateObsDate(1, QStringLiteral(" ") + V + QStringLiteral(" "), Jan, Mar));
    EXPECT_EQ(priceRow(Jan).rowCount(), 0);
    const QueryResult moved = priceRow(Mar);
    ASSERT_EQ(moved.rowCount(), 1);
    EXPECT_DOUBLE_EQ(moved.cell(0, 0).toDouble(), 1.5);
    EXPECT_EQ(moved.cell(0, 2).toString(), QStringLiteral("note"));
    // addPrice stamps its rows 5 January 2002, so any later day shows that the move renewed the
    // time.
    EXPECT_GT(toDateTime(moved.cell(0, 3)).date(), QDate(2002, 1, 5));
}

TEST_P(PriceStoreTest, UpdateObsDateOfAMissingObservationAnswersFalse) {
    addPrice(1, V, Feb, 2);
    EXPECT_FALSE(engine().UpdateObsDate(1, V, Jan, Mar));
    EXPECT_EQ(priceRow(Feb).rowCount(), 1);
    EXPECT_EQ(count(QStringLiteral("tblPrice")), 1);
    // Having nothing to move is answered by false alone; the user gets no message, unlike when the
    // target month is taken.
    EXPECT_TRUE(host.messages.isEmpty());
}

TEST_P(PriceStoreTest, UpdateObsDateOntoAMonthWithAPriceIsRefused) {
    addPrice(1, V, Jan, 1.0);
    addPrice(1, V, Mar, 3.0);
    EXPECT_FALSE(engine().UpdateObsDate(1, V, Jan, Mar));
    // The stored price is dated 1 March, but 15 March is refused as well: a move is checked
    // against the whole month, not the exact day.
    EXPECT_FALSE(engine().UpdateObsDate(1, V, Jan, QDate(2002, 3, 15)));
    // One message for each refusal, and the first names the month as 03/2002.
    ASSERT_EQ(host.messages.size(), 2);
    EXPECT_TRUE(host.messages.first().contains(QStringLiteral("03/2002")));
    EXPECT_DOUBLE_EQ(priceRow(Jan).cell(0, 0).toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(priceRow(Mar).cell(0, 0).toDouble(), 3.0);
    EXPECT_EQ(count(QStringLiteral("tblPrice")), 2);
}

TEST_P(PriceStoreTest, GetPriceObsReadsOneValue) {
    addPrice(1, V, Jan, 2.25);
    EXPECT_DOUBLE_EQ(engine().GetPriceObs(1, V, Jan), 2.25);
    // A missing observation reads as 0, so the result alone cannot tell it from a stored price of
    // zero. A stored NULL throws instead.
    EXPECT_DOUBLE_EQ(engine().GetPriceObs(1, V, Feb), 0);
    exec(QStringLiteral("UPDATE tblPrice SET Value1 = NULL"));
    try {
        engine().GetPriceObs(1, V, Jan);
        FAIL() << "an empty stored price cannot be read as a number";
    } catch (const AppError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("GetPriceObs, ZOREngine"));
    }
}

TEST_P(PriceStoreTest, GetPriceReturnsTheSeriesByDate) {
    EXPECT_TRUE(engine().GetPrice(1, V).isEmpty());
    // Rows go in out of date order, so the sorted result has to come from GetPrice. Outlet 2's row
    // must not appear in it.
    addPrice(1, V, Mar, 3, QStringLiteral("Imputed"));
    addPrice(1, V, Jan, 1);
    addPrice(1, V, Feb, 2);
    addPrice(2, V, Jan, 9);
    const QueryResult r = engine().GetPrice(1, V);
    ASSERT_EQ(r.fieldCount(), 6);
    ASSERT_EQ(r.rowCount(), 3);
    const QDate dates[] = {Jan, Feb, Mar};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.cell(i, 0).toInt(), 1);
        EXPECT_EQ(r.cell(i, 1).toString(), V);
        EXPECT_EQ(toDate(r.cell(i, 2)), dates[i]);
        // The prices were chosen to follow the months: January 1, February 2, March 3.
        EXPECT_DOUBLE_EQ(r.cell(i, 3).toDouble(), i + 1.0);
    }
    EXPECT_EQ(r.cell(2, 4).toString(), QStringLiteral("Imputed"));
    EXPECT_EQ(toDateTime(r.cell(0, 5)), QDateTime(QDate(2002, 1, 5), QTime(9, 0)));
}

TEST_P(PriceStoreTest, PriceDatesLeaveOutTheComparisonPlaceholder) {
    // An empty table gives no value at all, whereas a table holding only the 1900 placeholder
    // gives a list that is present but empty. Callers have to tell the two apart.
    EXPECT_FALSE(engine().getPriceDates().has_value());
    addPrice(1, V, QDate(1900, 1, 1), 0, QString());
    auto dates = engine().getPriceDates();
    ASSERT_TRUE(dates.has_value());
    EXPECT_TRUE(dates->isEmpty());
    addPrice(1, V, Feb, 1);
    // A second outlet in the same month must not repeat the date: three real prices give two
    // dates.
    addPrice(2, V, Feb, 1);
    addPrice(1, V, Jan, 1);
    dates = engine().getPriceDates();
    ASSERT_TRUE(dates.has_value());
    EXPECT_EQ(*dates, (QList<QDate>{Jan, Feb}));
}

TEST_P(PriceStoreTest, ImputedPricesAreCountedAndRemovedByDate) {
    // Three imputed prices, two in January and one in February, stand beside an actual one and one
    // without a flag; those last two must never be counted or removed.
    addPrice(1, V, Jan, 1, QStringLiteral("Imputed"));
    addPrice(2, V, Jan, 1, QStringLiteral("Imputed"));
    addPrice(1, V, Feb, 1, QStringLiteral("Imputed"));
    addPrice(3, V, Jan, 1, QStringLiteral("Actual"));
    addPrice(4, V, Jan, 0, QString());
    EXPECT_EQ(engine().getNoImpPrice(), 3);
    // The date is passed by reference and rewritten in padded form, so the caller needs a
    // variable, and its text changes after the call.
    QString date = QStringLiteral("1/1/2002");
    EXPECT_EQ(engine().getNoImpPrice(date), 2);
    EXPECT_EQ(date, QStringLiteral("01/01/2002"));
    // Without a date the count covers every month, as the call without an argument does; text that
    // is no date throws.
    QString none;
    EXPECT_EQ(engine().getNoImpPrice(none), 3);
    QString bad = QStringLiteral("not a date");
    EXPECT_THROW(engine().getNoImpPrice(bad), AppError);

    EXPECT_TRUE(engine().DelImputedPrice(QStringLiteral("1/1/2002")));
    // January falls from four rows to two, the actual price and the one without a flag. February's
    // imputed price is untouched, so one is still counted.
    EXPECT_EQ(count(QStringLiteral("tblPrice"), QStringLiteral("[Date] = ?"), {Jan}), 2);
    EXPECT_EQ(engine().getNoImpPrice(), 1);
    EXPECT_TRUE(engine().DelImputedPrice());
    // The call without a date removes that last imputed price, leaving only the two January rows.
    EXPECT_EQ(count(QStringLiteral("tblPrice")), 2);
    try {
        // 13/45/2002 is no date in either day or month order. The error's source here is a title,
        // not a method name as in the other tests.
        engine().DelImputedPrice(QStringLiteral("13/45/2002"));
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("Save Imputed Price Error"));
    }
}

TEST_P(PriceStoreTest, PriceRowsReadEachFieldByItsName) {
    addPrice(1, V, Jan, 1.5, QStringLiteral("Imputed"));
    const QueryResult prices = engine().GetPrice(1, V);
    const QList<PriceRow> read = PriceRow::rowsOf(prices);
    ASSERT_EQ(read.size(), 1);
    const PriceRow& r = read.first();
    // Compares row 0 of the result with the struct by column name, so a field filled from the
    // wrong column shows up. The names listed must match the columns GetPrice returns.
    ExpectFieldsByName(prices, 0,
                       {{"EstSN", r.EstSN},
                        {"Code", r.Code},
                        {"Date", r.Date},
                        {"Value1", r.Value1},
                        {"Value1_Flag", r.Value1_Flag},
                        {"Updated", r.Updated}});
}

VAD_BOTH_KINDS(PriceStoreTest);

}  // namespace
