#include "engine/validation/price_comparison.h"
#include "tests/engine/queries/query_fixture.h"

#include <functional>

namespace {

using M = ChangeMark;
const QString V = QStringLiteral("P_01a");
QDate d(int month, int day = 1) { return QDate(2002, month, day); }
int field(int month) { return ComparisonSheet::kFirstMonthField + month - 1; }  // month 1 to 12

class PriceComparisonTest : public QueryTest {
protected:
    void outlet(int estSN) {
        addOutlet(estSN, QStringLiteral("O-%1").arg(estSN), estSN == 3 ? 2 : 5);
        addProd(estSN, "P_01", true);
        addProd(estSN, V, false);
    }
    ComparisonSheet load() {
        auto sheet = ComparisonSheet::load(engine(), V, QStringLiteral("Long grain"), 2002);
        if (!sheet)
            throw std::runtime_error("no prices");
        return *sheet;
    }
    QueryResult stored(int estSN) {
        return query("SELECT [Date], Value1, Value1_Flag, Updated FROM tblPrice WHERE EstSN = ? AND [Code] = ? "
                     "ORDER BY [Date]",
                     {estSN, V});
    }
    // The stored row of the outlet on the date: price and flag; nothing when there is none.
    std::optional<std::pair<double, QString>> at(int estSN, const QDate& date) {
        const QueryResult r = stored(estSN);
        for (int i = 0; !r.isEmpty() && i < r.rowCount(); ++i)
            if (toDate(r.cell(i, 0)) == date)
                return std::make_pair(r.cell(i, 1).toDouble(), r.cell(i, 2).toString());
        return std::nullopt;
    }
    void failInsertsOf(int estSN) {
        if (isPg()) {
            exec(QStringLiteral("CREATE FUNCTION refuse_outlet() RETURNS trigger AS $$ BEGIN "
                                "IF NEW.estsn = %1 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ "
                                "LANGUAGE plpgsql")
                     .arg(estSN));
            exec("CREATE TRIGGER refuse BEFORE INSERT ON tblPrice FOR EACH ROW EXECUTE FUNCTION refuse_outlet()");
        } else {
            exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblPrice WHEN NEW.EstSN = %1 "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                     .arg(estSN));
        }
    }
    // The save of the window: its writes worked out, then written; the refusal, if any.
    QString save(ComparisonSheet& sheet) {
        ComparisonWrites writes;
        if (const QString refusal = sheet.writes(writes); !refusal.isEmpty())
            return refusal;
        sheet.save(engine(), host, writes);
        return {};
    }
    void dropFailure() { exec(isPg() ? "DROP TRIGGER refuse ON tblPrice" : "DROP TRIGGER refuse"); }
};

TEST(ComparisonThreshold, TheBoxAsAFraction) {
    EXPECT_DOUBLE_EQ(*readThreshold(QStringLiteral("20")), 0.2);
    EXPECT_DOUBLE_EQ(*readThreshold(QStringLiteral("12.5")), 0.125);
    EXPECT_DOUBLE_EQ(*readThreshold(QStringLiteral("twenty")), 0.0);
    EXPECT_FALSE(readThreshold(QString()));
}

TEST_P(PriceComparisonTest, TheTableOfMonthsPerOutlet) {
    outlet(1);
    outlet(2);
    addPrice(1, V, d(3), 10.0);
    addPrice(1, V, d(5), 12.0);
    addPrice(2, V, d(1), 1.2345);
    addPrice(2, V, d(2), 10.5);
    addPrice(2, V, QDate(2003, 1, 1), 99.0);  // another year
    const ComparisonSheet sheet = load();
    ASSERT_EQ(sheet.outletCount(), 2);
    const QList<QVariantList> rows = sheet.gridRows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0],
              (QVariantList{"Code", "Name", "Jan-2002", "Feb-2002", "Mar-2002", "Apr-2002", "May-2002", "Jun-2002",
                            "Jul-2002", "Aug-2002", "Sep-2002", "Oct-2002", "Nov-2002", "Dec-2002"}));
    EXPECT_EQ(rows[1], (QVariantList{"1", "Outlet O-1", "n.a", "n.a", "10", "n.a", "12", "n.a", "n.a", "n.a", "n.a",
                                     "n.a", "n.a", "n.a"}));
    EXPECT_EQ(rows[2][2].toString(), "1.23");
    EXPECT_EQ(rows[2][3].toString(), "10.5");
    // March and May only: neither is tested, each has "n.a" on its left.
    const auto marks = sheet.highlight(0.2);
    for (int m = 0; m < 12; ++m)
        EXPECT_EQ(marks[0][size_t(m)], M::NotTested) << m;
    EXPECT_EQ(ComparisonSheet::cellName(1, field(3)), "E2");
    EXPECT_EQ(ComparisonSheet::cellName(0, 0), "A1");
    EXPECT_FALSE(ComparisonSheet::load(engine(), V, QString(), 2004));
    EXPECT_EQ(ComparisonSheet::noPricesMessage(2004), "No price quotations for any outlet for 2004! ");
}

TEST_P(PriceComparisonTest, RisesAtOrAboveTheThreshold) {
    for (int o : {1, 2, 3})
        outlet(o);
    addPrice(1, V, d(1), 10.0);
    addPrice(1, V, d(2), 13.0);
    addPrice(2, V, d(1), 10.0);
    addPrice(2, V, d(2), 5.0);
    addPrice(3, V, d(1), 10.0);
    addPrice(3, V, d(2), 11.0);
    addPrice(3, V, d(3), 13.2);  // exactly 20 % above 11
    addPrice(3, V, d(4), 0.0);
    addPrice(3, V, d(5), 20.0);
    const ComparisonSheet sheet = load();
    const auto at20 = sheet.highlight(*readThreshold(QStringLiteral("20")));
    EXPECT_EQ(at20[0][0], M::NotTested);  // January is never tested
    EXPECT_EQ(at20[0][1], M::Rise);
    EXPECT_EQ(at20[1][1], M::Plain);
    EXPECT_EQ(at20[2][1], M::Plain);
    EXPECT_EQ(at20[2][2], M::Rise);
    EXPECT_EQ(at20[2][3], M::NotTested);  // a price of 0
    EXPECT_EQ(at20[2][4], M::NotTested);  // 0 on its left
    // A word as threshold counts as 0: every tested price that did not fall is marked.
    const auto atWord = sheet.highlight(*readThreshold(QStringLiteral("abc")));
    EXPECT_EQ(atWord[0][1], M::Rise);
    EXPECT_EQ(atWord[1][1], M::Plain);
    EXPECT_EQ(atWord[2][1], M::Rise);
}

TEST_P(PriceComparisonTest, SaveWritesEditsWhereTheyCameFrom) {
    outlet(1);
    outlet(2);
    addPrice(1, V, d(1), 1.2345);          // untouched: nothing written
    addPrice(1, V, d(3, 15), 10.0);        // corrected: that row updated
    addPrice(1, V, d(4), 7.0, "Imputed");  // imputed, edited: saved "Imputed"
    addPrice(1, V, d(6), 8.0, "Imputed");  // imputed, untouched
    addPrice(1, V, d(7), 5.0);             // two rows in a month: the later one shows
    addPrice(1, V, d(7, 20), 5.5);
    for (int m = 1; m <= 10; ++m)
        addPrice(2, V, d(m), 3.0);  // "n.a" in November and December
    ComparisonSheet sheet = load();
    EXPECT_TRUE(sheet.imputed(1, 3));
    EXPECT_FALSE(sheet.imputed(1, 2));
    EXPECT_EQ(sheet.text(1, field(7)), "5.5");
    EXPECT_EQ(sheet.text(1, field(1)), "1.23");
    EXPECT_FALSE(sheet.dirty());
    sheet.edit(1, field(3), QStringLiteral("10.4"));
    sheet.edit(1, field(4), QStringLiteral("7.5"));
    sheet.edit(1, field(7), QStringLiteral("6"));
    sheet.edit(2, field(11), QStringLiteral("9.5"));  // a price typed into "n.a"
    EXPECT_TRUE(sheet.dirty());
    EXPECT_TRUE(sheet.isEdited(1, field(3)));
    const int before1 = count("tblPrice", "EstSN = 1");
    const auto stampOfJanuary = [&] {
        return scalar("SELECT Updated FROM tblPrice WHERE EstSN = 1 AND [Date] = ?", {d(1)});
    };
    const QVariant untouchedStamp = stampOfJanuary();

    ASSERT_EQ(save(sheet), QString());
    EXPECT_FALSE(sheet.dirty());
    EXPECT_FALSE(sheet.isEdited(1, field(3)));
    EXPECT_EQ(at(1, d(1)), std::make_pair(1.2345, QString("Actual")));
    EXPECT_EQ(stampOfJanuary(), untouchedStamp);  // its time stamp untouched
    EXPECT_EQ(at(1, d(3, 15)), std::make_pair(10.4, QString("Actual")));
    EXPECT_FALSE(at(1, d(3)));
    EXPECT_EQ(at(1, d(4)), std::make_pair(7.5, QString("Imputed")));
    EXPECT_EQ(at(1, d(6)), std::make_pair(8.0, QString("Imputed")));
    EXPECT_EQ(at(1, d(7)), std::make_pair(5.0, QString("Actual")));
    EXPECT_EQ(at(1, d(7, 20)), std::make_pair(6.0, QString("Actual")));
    // Outlet 1's seven "n.a" months store 0 "Actual" on the first, and one placeholder.
    EXPECT_EQ(at(1, d(2)), std::make_pair(0.0, QString("Actual")));
    EXPECT_EQ(count("tblPrice", "EstSN = 1"), before1 + 7 + 1);
    EXPECT_EQ(at(1, QDate(1900, 1, 1)), std::make_pair(0.0, QString()));
    EXPECT_EQ(at(2, d(11)), std::make_pair(9.5, QString("Actual")));
    EXPECT_EQ(at(2, d(12)), std::make_pair(0.0, QString("Actual")));
    EXPECT_EQ(count("tblPrice", "[Date] = ?", {QDate(1900, 1, 1)}), 2);
    EXPECT_EQ(host.progressLessWaits().value(0), "open Saving VAD Price Quotation");
    EXPECT_EQ(host.progressLessWaits().value(1), "text Saving VAD Price Quotation, please wait ...");
    EXPECT_EQ(host.progressLessWaits().value(2), "range 0..3");
    EXPECT_EQ(host.progressLog.last(), "close");

    // Saving again writes nothing new.
    const int all = count("tblPrice");
    ComparisonSheet again = load();
    ASSERT_EQ(save(again), QString());
    EXPECT_EQ(count("tblPrice"), all);
}

TEST_P(PriceComparisonTest, ACellThatCannotBeReadRefusesTheWholeSave) {
    outlet(1);
    outlet(2);
    addPrice(1, V, d(1), 4.0);
    addPrice(2, V, d(1), 4.0);
    struct Case {
        int row, field;
        const char* text;
        const char* refusal;
    };
    const Case cases[] = {
        {2, field(2), "abc", "The price in cell D3, \"abc\", is not a number. Nothing was saved."},
        {2, field(2), "-1", "The price in cell D3 is -1, and a price is never below 0. Nothing was saved."},
        {1, 0, "x1", "The outlet number in cell A2, \"x1\", is not a whole number. Nothing was saved."},
        {0, field(3), "March",
         "The month heading in cell E1, \"March\", is not a month such as Mar-2002. "
         "Nothing was saved."},
    };
    const int rows = count("tblPrice");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ComparisonSheet sheet = load();
        sheet.edit(1, field(1), QStringLiteral("4.5"));
        sheet.edit(c.row, c.field, QString::fromLatin1(c.text));
        EXPECT_EQ(save(sheet), QString::fromLatin1(c.refusal));
        EXPECT_TRUE(sheet.dirty());
        EXPECT_EQ(count("tblPrice"), rows);
        EXPECT_EQ(at(1, d(1))->first, 4.0);
    }
}

TEST_P(PriceComparisonTest, EachSheetKeepsItsOwnUnsavedChangesUntilTheyAreWritten) {
    outlet(1);
    outlet(2);
    addPrice(1, V, d(1), 4.0);
    addPrice(2, V, d(1), 4.0);
    ComparisonSheet first = load();
    first.edit(1, field(1), QStringLiteral("4.1"));
    first.edit(2, field(1), QStringLiteral("4.2"));
    // Loading another window clears nothing of the first.
    ComparisonSheet second = load();
    EXPECT_TRUE(first.dirty());
    EXPECT_FALSE(second.dirty());

    failInsertsOf(2);
    const AppError e = raised([&] { save(first); });
    EXPECT_EQ(e.source(), "SavePrices, ZOREngine");
    EXPECT_EQ(host.progressLog.last(), "close");
    // One transaction: the outlet before the failing one is not written either.
    EXPECT_TRUE(first.dirty());
    EXPECT_TRUE(first.isEdited(1, field(1)));
    EXPECT_TRUE(first.isEdited(2, field(1)));
    EXPECT_EQ(at(1, d(1))->first, 4.0);
    EXPECT_EQ(at(2, d(1))->first, 4.0);

    dropFailure();
    ASSERT_EQ(save(first), QString());
    EXPECT_FALSE(first.dirty());
    EXPECT_EQ(at(1, d(1))->first, 4.1);
    EXPECT_EQ(at(2, d(1))->first, 4.2);
}

// Prices another user stored after the sheet was read: a month the sheet showed "n.a"
// gets no 0 beside theirs, whatever its day, their placeholder stays, and a price the
// user left alone is not written over; a month still without a price gets its 0, in the
// outlet whose price the user changed only.
TEST_P(PriceComparisonTest, ASaveAddsNothingWhereAnotherUserStoredAPriceSinceItWasRead) {
    outlet(1);
    outlet(2);
    addPrice(1, V, d(1), 4.0);
    addPrice(1, V, d(2), 5.0);
    addPrice(2, V, d(1), 3.0);  // an outlet its user leaves alone
    ComparisonSheet sheet = load();
    sheet.edit(1, field(1), QStringLiteral("4.5"));
    addPrice(1, V, d(3), 6.0);
    addPrice(1, V, d(4, 15), 7.0);
    exec("UPDATE tblPrice SET Value1 = 5.5 WHERE EstSN = 1 AND [Date] = ?", {d(2)});
    addPrice(1, V, QDate(1900, 1, 1), 2.0, QStringLiteral("Theirs"));

    ASSERT_EQ(save(sheet), QString());
    EXPECT_EQ(at(1, d(1)), std::make_pair(4.5, QString("Actual")));
    EXPECT_EQ(at(1, d(2)), std::make_pair(5.5, QString("Actual")));
    EXPECT_EQ(at(1, d(3)), std::make_pair(6.0, QString("Actual")));
    EXPECT_FALSE(at(1, d(4)));
    EXPECT_EQ(at(1, d(4, 15)), std::make_pair(7.0, QString("Actual")));
    EXPECT_EQ(at(1, QDate(1900, 1, 1)), std::make_pair(2.0, QString("Theirs")));
    for (int m = 5; m <= 12; ++m)
        EXPECT_EQ(at(1, d(m)), std::make_pair(0.0, QString("Actual"))) << m;
    // January to April, their placeholder and May to December.
    EXPECT_EQ(count("tblPrice", "EstSN = 1"), 4 + 1 + 8);
    // The outlet left alone: neither its "n.a" months nor a placeholder.
    EXPECT_EQ(count("tblPrice", "EstSN = 2"), 1);
}

// A cell its user changed whose record another user changed, deleted or stored since the
// sheet read it: the save is refused naming it, and nothing of it is written. A cell typed
// back to what was read is no change and writes nothing.
TEST_P(PriceComparisonTest, APriceChangedSinceItWasReadIsRefusedAndNothingIsWritten) {
    struct Case {
        const char* what;
        int row, month;
        const char* named;
        std::function<void()> since;
    };
    const Case cases[] = {
        {"changed", 1, 1, "Price of P_01a on 1 Jan 2002: price: 4 when read, 4.4 now",
         [this] { exec("UPDATE tblPrice SET Value1 = 4.4 WHERE EstSN = 1 AND [Date] = ?", {d(1)}); }},
        {"deleted", 1, 1, "Price of P_01a on 1 Jan 2002: deleted since it was read",
         [this] { exec("DELETE FROM tblPrice WHERE EstSN = 1 AND [Date] = ?", {d(1)}); }},
        {"stored where \"n.a\" showed", 2, 2, "Price of P_01a on 1 Feb 2002", [this] { addPrice(2, V, d(2), 3.0); }},
    };
    outlet(1);
    outlet(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM tblPrice");
        addPrice(1, V, d(1), 4.0);
        addPrice(2, V, d(1), 4.0);
        ComparisonSheet sheet = load();
        sheet.edit(c.row, field(c.month), QStringLiteral("9"));
        sheet.edit(2, field(1), QStringLiteral("8"));
        c.since();
        const int rows = count("tblPrice");
        ComparisonWrites writes;
        ASSERT_EQ(sheet.writes(writes), QString());
        const AppError e = raised([&] { sheet.save(engine(), host, writes); });
        EXPECT_EQ(e.number(), ErrorNumber::ChangedSinceRead);
        EXPECT_TRUE(e.description().contains(QString::fromLatin1(c.named))) << e.description().toStdString();
        EXPECT_TRUE(sheet.dirty());
        EXPECT_EQ(count("tblPrice"), rows);
        EXPECT_EQ(at(2, d(1))->first, 4.0);
    }

    exec("DELETE FROM tblPrice");
    addPrice(1, V, d(1), 4.0);
    ComparisonSheet sheet = load();
    const QVariant stamp = scalar("SELECT Updated FROM tblPrice WHERE EstSN = 1 AND [Date] = ?", {d(1)});
    sheet.edit(1, field(1), QStringLiteral("4.00"));
    ComparisonWrites writes;
    ASSERT_EQ(sheet.writes(writes), QString());
    EXPECT_TRUE(writes.prices.isEmpty());
    sheet.save(engine(), host, writes);
    EXPECT_EQ(scalar("SELECT Updated FROM tblPrice WHERE EstSN = 1 AND [Date] = ?", {d(1)}), stamp);
}

VAD_BOTH_KINDS(PriceComparisonTest);

}  // namespace
