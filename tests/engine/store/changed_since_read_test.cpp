/*
 * Checks that a save writes only over what its window read. A reading such as PricesRead is kept
 * while others change the rows; it then gives RecordWrite values that pair what was read with what
 * is to be written. changedSinceRead lists the writes whose stored record has moved on, and the
 * save checks again by itself and raises ChangedSinceRead. To save over a change, the record's
 * stored values are put in place of those read. The first suite does this for single prices, a
 * series and an outlet, the second for a list long enough to need several reads.
 */
#include "tests/engine/store/basket_fixture.h"

namespace {

const QString Variety = QStringLiteral("11.01.11.1_01a");
const QDate Jul(2002, 7, 1);

// A save checked against what a window read: the window read the outlet's July price of
// Variety as 11 "Actual" from GetProdAndPrice, and others change the stored row afterwards.
class ChangedSinceReadTest : public BasketTest {
protected:
    // The reading is taken last, once the rows are there. A test that adds rows the window should
    // know about has to read again.
    void arrange() override {
        addOutlet(1, 5, QStringLiteral("Corner Shop"));
        addProd(1, Variety, 0, 1);
        addPrice(1, Variety, Jul, 11);
        read = PricesRead(engine().GetProdAndPrice(1));
    }
    QVariantList storedJuly() {
        const QueryResult row = query(QStringLiteral("SELECT Value1, Value1_Flag FROM tblPrice WHERE EstSN = 1 AND "
                                                     "[Code] = ? AND [Date] = ?"),
                                      {Variety, Jul});
        // An empty list stands for a missing row, which is what the case of the deleted price
        // expects.
        if (row.rowCount() == 0)
            return {};
        return {row.cell(0, 0).toDouble(), row.cell(0, 1).toString()};
    }

    PricesRead read;
};

TEST_P(ChangedSinceReadTest, ASaveWritesOnlyOverWhatTheWindowRead) {
    struct Case {
        const char* what;
        QString change;  // what someone else did since the window read the price
        double value;    // what the window's save writes
        QString flag;
        QString refusal;      // empty: written
        QVariantList stored;  // afterwards
    };
    const QString label = QStringLiteral("Price of ") + Variety + QStringLiteral(" on 1 Jul 2002: ");
    const QString update = QStringLiteral("UPDATE tblPrice SET ");
    // Where the price changed, the window saves the same 11 it read and is still refused, as that
    // would put the old price back over 3.25. Where the stored price has become the 12 being
    // written, nothing of the other user's is lost and the save passes. A changed note does not
    // count, since a price save does not write it.
    const Case cases[] = {
        {"nothing changed", {}, 12, QStringLiteral("Actual"), {}, {12.0, "Actual"}},
        {"the note changed", update + "Value2_Flag = 'shelf'", 12, QStringLiteral("Actual"), {}, {12.0, "Actual"}},
        {"the price changed",
         update + "Value1 = 3.25",
         11,
         QStringLiteral("Actual"),
         label + "price: 11 when read, 3.25 now",
         {3.25, "Actual"}},
        {"the flag changed",
         update + "Value1_Flag = 'Imputed'",
         12,
         QStringLiteral("Actual"),
         label + "flag: \"Actual\" when read, \"Imputed\" now",
         {11.0, "Imputed"}},
        {"changed to what is written", update + "Value1 = 12", 12, QStringLiteral("Actual"), {}, {12.0, "Actual"}},
        {"deleted",
         QStringLiteral("DELETE FROM tblPrice"),
         11,
         QStringLiteral("Actual"),
         label + "deleted since it was read",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts back the row that arrange stored, so the reading taken there is right for each case
        // and need not be repeated.
        exec(QStringLiteral("DELETE FROM tblPrice"));
        addPrice(1, Variety, Jul, 11);
        if (!c.change.isEmpty())
            execAsAnotherUser(c.change);
        // Built after the other user's change but from the older reading, so it still carries 11
        // "Actual" as the values read.
        const RecordWrite write = read.write(1, Variety, Jul, c.value, c.flag);
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(engine().SaveObs(Variety, 1, Jul, c.value, c.flag, &write));
        } else {
            const AppError error = raised([&] { engine().SaveObs(Variety, 1, Jul, c.value, c.flag, &write); });
            EXPECT_EQ(error.number(), ErrorNumber::ChangedSinceRead);
            EXPECT_EQ(error.source(), QStringLiteral("SaveObs, ZOREngine"));
            EXPECT_TRUE(error.description().endsWith(c.refusal)) << error.description().toStdString();
        }
        // Checked after both outcomes: a refused save has to leave the other user's values, or the
        // missing row, as they are.
        EXPECT_EQ(storedJuly(), c.stored);
    }
}

TEST_P(ChangedSinceReadTest, APriceStoredSinceTheWindowReadNoneIsNamedWithItsValues) {
    const QDate aug(2002, 8, 1);
    execAsAnotherUser(QStringLiteral("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1, Value1_Flag) "
                                     "VALUES (1, ?, ?, 4.5, 'Actual')"),
                      {Variety, aug});
    // July is unchanged and must not be reported. The changed record gives its place in this list,
    // counted from 0, so August is 1.
    QList<RecordWrite> writes = {read.write(1, Variety, Jul, 11, QStringLiteral("Actual")),
                                 read.write(1, Variety, aug, 0, QStringLiteral("Actual"))};
    const QList<ChangedRecord> changed = engine().changedSinceRead(writes);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0].write, 1);
    EXPECT_EQ(changed[0].describe(), QStringLiteral("Price of ") + Variety +
                                         QStringLiteral(" on 1 Aug 2002: not stored when read, now price 4.5, "
                                                        "flag \"Actual\""));
    // Asserted because the next line looks into it; value 0 is the price.
    ASSERT_TRUE(changed[0].stored);
    EXPECT_DOUBLE_EQ(changed[0].stored->value(0).toDouble(), 4.5);
    // Taking what is stored now as read, the save goes ahead.
    writes[1].read = changed[0].stored;
    // The price written is 0, which has to be stored as a price and not taken for a missing one.
    EXPECT_TRUE(engine().SaveObs(Variety, 1, aug, 0, QStringLiteral("Actual"), &writes[1]));
    EXPECT_EQ(count(QStringLiteral("tblPrice"), QStringLiteral("Value1 = 0")), 1);
}

TEST_P(ChangedSinceReadTest, ASeriesWithAChangedPriceWritesNoneOfItsRows) {
    const QDate jun(2002, 6, 1), aug(2002, 8, 1);
    // August is added after arrange has read, so the reading is repeated below; otherwise that
    // price would count as not stored when read.
    addPrice(1, Variety, aug, 13);
    read = PricesRead(engine().GetProdAndPrice(1));
    execAsAnotherUser(QStringLiteral("UPDATE tblPrice SET Value1 = 3.25 WHERE [Date] = ?"), {Jul});
    const QList<PricePoint> series = {{jun, 10, QStringLiteral("Imputed")},
                                      {Jul, 11, QStringLiteral("Actual")},
                                      {aug, 14, QStringLiteral("Actual")}};
    QList<RecordWrite> writes;
    for (const PricePoint& p : series)
        writes << read.write(1, Variety, p.date, p.value, p.flag);
    const AppError error = raised([&] { engine().SaveObsArr(1, Variety, series, writes); });
    EXPECT_EQ(error.number(), ErrorNumber::ChangedSinceRead);
    EXPECT_EQ(error.source(), QStringLiteral("SaveObsArr, ZOREngine"));
    // June comes before the changed July in the series and August after it, yet neither was
    // written: there is no June row and August is still 13.
    EXPECT_EQ(rowTexts(QStringLiteral("SELECT Value1, Value1_Flag FROM tblPrice ORDER BY [Date]")),
              QStringList({"3.25|Actual", "13|Actual"}));
}

TEST_P(ChangedSinceReadTest, AnOutletIsSavedOnlyOverTheFieldsTheWindowRead) {
    const QueryResult found = engine().GetEst(OutletSearch::BySerialNumber, QStringLiteral("1"));
    const QVariantList outletRead = OutletRecord::readOf(found, 0);
    // Stands for the outlet window. Its fields repeat what addOutlet stored, apart from Fax, which
    // makes the fax number the one edit the user has made.
    ZOREngine window = engine();
    window.ID = QStringLiteral("O-0001");
    window.Name = QStringLiteral("Corner Shop");
    window.SICcode = QStringLiteral("AR01");
    window.SICDesc = QStringLiteral("Capital District");
    window.setStatusText(QStringLiteral("5"));
    window.Fax = QStringLiteral("555 0200");

    // Only the stamps of the last change moved: nothing the window read.
    execAsAnotherUser(QStringLiteral("UPDATE tblEst SET Updated = ?, [User] = 'someone'"),
                      {QDateTime(QDate(2024, 1, 2), QTime(8, 0))});
    RecordWrite write = window.recordWrite(1, outletRead);
    EXPECT_TRUE(engine().changedSinceRead({write}).isEmpty());

    execAsAnotherUser(QStringLiteral("UPDATE tblEst SET Phone = '555 0101'"));
    // Built again from the same older reading, in which Phone was empty. The window's own Phone is
    // empty too, so saving it would wipe out the number just entered.
    write = window.recordWrite(1, outletRead);
    const QList<ChangedRecord> changed = engine().changedSinceRead({write});
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0].describe(), QStringLiteral("Outlet O-0001: Phone: empty when read, \"555 0101\" now"));
    const AppError error = raised([&] { window.Save(QStringLiteral("1"), &write); });
    EXPECT_EQ(error.number(), ErrorNumber::ChangedSinceRead);
    EXPECT_EQ(error.source(), QStringLiteral("Save, Entity"));
    // The refused save must not have stored the window's fax number either.
    EXPECT_EQ(scalar(QStringLiteral("SELECT Fax FROM tblEst")).toString(), QString());

    // Written over what is stored now, once the user said so.
    write.read = changed[0].stored;
    EXPECT_EQ(window.Save(QStringLiteral("1"), &write), 1);
    // The save writes the window's empty Phone as well, so the other user's 555 0101 is gone and
    // just the fax number remains.
    EXPECT_EQ(rowTexts(QStringLiteral("SELECT Phone, Fax FROM tblEst")), QStringList({"|555 0200"}));
}

VAD_BOTH_KINDS(ChangedSinceReadTest);

// A national list of records, checked a few hundred at a time: every change is named with
// its place in the list, at the borders of those reads, for a record given twice and one
// added since, and the reads turn the event loop.
class ManyRecordsTest : public BasketTest {
protected:
    // More than one read takes, so the list spans several. The test below builds on the number:
    // outlet 1100 is the last one read and 1101 the first the reading does not know.
    static constexpr int kOutlets = 1100;
    void arrange() override {
        // The serial numbers below start at 1 and would clash with outlets already there.
        exec(QStringLiteral("DELETE FROM tblEst"));
        for (int sn = 1; sn <= kOutlets; ++sn) {
            addOutlet(sn, 5);
            // Each outlet weighs its own serial number, so a message such as "500 when read" shows
            // that the right record was compared.
            addOutletWeight(sn, sn);
        }
        read = OutletWeightsRead(engine().GetSampleRotationData(QDate(2000, 1, 1)), QDate(2000, 1, 1));
    }
    OutletWeightsRead read;
};

TEST_P(ManyRecordsTest, EveryChangeIsNamedAtItsPlaceAndTheReadsTurnTheLoop) {
    QList<RecordWrite> writes;
    // Each outlet gets half a unit more than was read, 700.5 for outlet 700, so each write is a
    // real change.
    for (int sn = 1; sn <= kOutlets; ++sn)
        writes << read.estWeightWrite(sn, sn + 0.5);
    // Outlets 1 to 1100 take the places 0 to 1099, so these two stand at 1100 and 1101. Outlet 501
    // is now in the list twice, with different new weights.
    writes << read.estWeightWrite(kOutlets + 1, 3) << read.estWeightWrite(501, 9);
    const QString update = QStringLiteral("UPDATE tblEstWeight SET EstWeight = ? WHERE EstSN = ?");
    execAsAnotherUser(update, {7, 1});
    execAsAnotherUser(update, {7, 500});
    execAsAnotherUser(update, {7, 501});
    execAsAnotherUser(QStringLiteral("UPDATE tblEstWeight SET EstWeight = ?, EstAdjWeight = ? WHERE EstSN = ?"),
                      {700.5, 700.5, 700});  // what the save writes: nothing older put back
    execAsAnotherUser(QStringLiteral("DELETE FROM tblEstWeight WHERE EstSN = ?"), {kOutlets});
    addOutlet(kOutlets + 1, 5);
    execAsAnotherUser(QStringLiteral("INSERT INTO tblEstWeight (EstSN, [Date], EstWeight, EstAdjWeight) "
                                     "VALUES (?, ?, 4, 4)"),
                      {kOutlets + 1, QDate(2000, 1, 1)});

    // Set back to zero so that only turns made during the question are counted.
    host.yields = 0;
    const QList<ChangedRecord> changed = engine().changedSinceRead(writes);
    EXPECT_GT(host.yields, 0);
    QStringList named;
    for (const ChangedRecord& c : changed)
        named << QString::number(c.write) + QStringLiteral(" ") + c.describe();
    // Places count from 0, so outlet 500 stands at 499. Outlet 700 is absent because its stored
    // weight already equals the one to be written. Outlet 501 is named for both of its writes.
    // Outlet 1101 appears by its serial number, as its EstID was not in what the window read.
    EXPECT_EQ(named,
              QStringList({"0 Outlet weight of O-0001: outlet weight: 1 when read, 7 now",
                           "499 Outlet weight of O-0500: outlet weight: 500 when read, 7 now",
                           "500 Outlet weight of O-0501: outlet weight: 501 when read, 7 now",
                           "1099 Outlet weight of O-1100: deleted since it was read",
                           "1100 Outlet weight of 1101: not stored when read, now outlet weight 4, adjusted weight 4",
                           "1101 Outlet weight of O-0501: outlet weight: 501 when read, 7 now"}));

    // The save's own check refuses the first of them.
    host.yields = 0;
    const AppError error = raised([&] {
        // The check runs inside allOrNothing, as it does in a save, so that checking and writing
        // belong to one transaction.
        engine().allOrNothing([&] {
            engine().requireUnchanged(writes);
            return true;
        });
    });
    EXPECT_EQ(error.number(), ErrorNumber::ChangedSinceRead);
    EXPECT_TRUE(
        error.description().endsWith(QStringLiteral("Outlet weight of O-0001: outlet weight: 1 when read, 7 now")))
        << error.description().toStdString();
    // On a server the records are locked on the transaction's handle beside the loop.
    if (isPg())
        EXPECT_GT(host.yields, 0);

    // Taken as stored now, the whole list passes.
    for (const ChangedRecord& c : changed)
        writes[c.write].read = c.stored;
    // Both writes of outlet 501 were reported, so both now hold the stored weight. For outlet 1100
    // the missing row is taken as read in the same way.
    EXPECT_TRUE(engine().changedSinceRead(writes).isEmpty());
    EXPECT_TRUE(engine().allOrNothing([&] {
        engine().requireUnchanged(writes);
        // A server's lock table holds 64 locks per connection by default: a national save
        // locks its rows in the rows themselves and takes a handful of the table's (its
        // tables' and its transaction's), no key shared with other records.
        if (isPg()) {
            // pg_backend_pid() limits the count to this connection. It has to be asked before the
            // transaction ends, because its locks are released then and the count would prove
            // nothing.
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND "
                                            "pid = pg_backend_pid()"))
                          .toInt(),
                      0);
            EXPECT_LT(scalar(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE pid = pg_backend_pid()")).toInt(), 16);
        }
        return true;
    }));
}

VAD_BOTH_KINDS(ManyRecordsTest);

}  // namespace
