/*
 * Trims an archive copy of the price database through the engine and checks that only the copy
 * loses rows. The fixture writes twelve months of prices and reports both to the working database
 * and to a separate SQLite file. The tests pass that file's path to the engine, read the dates
 * left in it over a fresh connection, and count the working tables, which must still hold twelve
 * rows. Failures come in two forms: DelPrice and DelIndex answer false, while KeepIndexMonths
 * throws.
 */
#include "engine/store/dedicated_connection.h"
#include "tests/engine/store/basket_fixture.h"

#include <QFile>

namespace {

const QString V = QStringLiteral("11.01.11.1_01a");

// The archive copy: a database file of its own, filled with the same rows as the
// working database.
class PriceArchiveTest : public BasketTest {
protected:
    void arrange() override {
        archive = dir.filePath(QStringLiteral("archive.db3"));
        ASSERT_TRUE(QFile::copy(dataDir() + QStringLiteral("system_cpi.db3"), archive));
        // QFile::copy carries the source's permissions over, so a read-only source would give an
        // archive that the inserts below cannot write to.
        QFile(archive).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        for (int m = 1; m <= 12; ++m) {
            const QDate month(2002, m, 1);
            addPrice(1, V, month, m);
            onArchive({"INSERT INTO tblPrice (EstSN, [Code], [Date], Value1) VALUES (1, ?, ?, ?)", {V, month, m}});
            const SqlStatement report{"INSERT INTO tblReport (EstSN, [Code], Curr_Date, DIZ) VALUES (1, ?, ?, 100)",
                                      {V, month}};
            exec(report.text, report.params);
            onArchive(report);
        }
    }
    // Table and column are pasted into the SQL because identifiers cannot be bound, so callers
    // bracket reserved names themselves, as in [Date]. Dates come back ascending with duplicates
    // kept, and expected lists must be in that order.
    QList<QDate> archiveDates(const char* table, const char* column) {
        DedicatedConnection db(DedicatedConnection::file(archive), nullptr, nullptr);
        QSqlQuery q = execStatement(db.db(), SqlDialect::forKind(SqlDialect::Kind::SQLite),
                                    QStringLiteral("SELECT %2 FROM %1 ORDER BY %2").arg(table, column));
        QList<QDate> dates;
        while (q.next())
            dates << toDate(q.value(0));
        return dates;
    }
    // The connection lives for this one statement, so the fixture holds none on the archive while
    // the engine trims it. The dialect is SQLite whichever kind the working database is.
    void onArchive(const SqlStatement& statement) {
        DedicatedConnection db(DedicatedConnection::file(archive), nullptr, nullptr);
        execStatement(db.db(), SqlDialect::forKind(SqlDialect::Kind::SQLite), statement);
    }
    QString archive;
};

TEST_P(PriceArchiveTest, DelPriceKeepsTheThreeDatesInTheCopyOnly) {
    // The engine takes base, curr, prev in that order, while the dates read back are ascending, so
    // June comes before July in the expected list. Nine of the twelve months go.
    const QDate base(2002, 1, 1), prev(2002, 6, 1), curr(2002, 7, 1);
    EXPECT_TRUE(engine().DelPrice(archive, base, curr, prev));
    EXPECT_EQ(archiveDates("tblPrice", "[Date]"), (QList<QDate>{base, prev, curr}));
    EXPECT_EQ(count(QStringLiteral("tblPrice")), 12);
}

TEST_P(PriceArchiveTest, DelIndexKeepsTheChosenMonthsInTheCopyOnly) {
    const QList<QDate> keep = {QDate(2002, 4, 1), QDate(2002, 5, 1), QDate(2002, 6, 1)};
    EXPECT_TRUE(engine().DelIndex(archive, keep));
    EXPECT_EQ(archiveDates("tblReport", "Curr_Date"), keep);
    EXPECT_EQ(count(QStringLiteral("tblReport")), 12);
}

TEST_P(PriceArchiveTest, FailuresAnswerFalse) {
    EXPECT_FALSE(engine().DelPrice(dir.filePath(QStringLiteral("missing.db3")), QDate(2002, 1, 1), QDate(2002, 2, 1),
                                   QDate(2002, 3, 1)));
    // An empty list of months is refused instead of being read as "keep nothing": all twelve
    // reports stay.
    EXPECT_FALSE(engine().DelIndex(archive, {}));
    EXPECT_EQ(archiveDates("tblReport", "Curr_Date").size(), 12);
    if (!isPg()) {  // the working database itself is never trimmed
        // Only a SQLite working database is a file whose path could be passed as the archive.
        const QString working = dir.filePath(ctx.dbName);
        EXPECT_FALSE(engine().DelPrice(working, QDate(2002, 1, 1), QDate(2002, 2, 1), QDate(2002, 3, 1)));
        EXPECT_EQ(count(QStringLiteral("tblPrice")), 12);
    }
}

TEST_P(PriceArchiveTest, TheArchiveWindowsFormsRaiseTheFailure) {
    // Without tblReport the month trim must fail inside the archive. The archive is SQLite in both
    // runs, so the same error text is expected for both kinds.
    onArchive("DROP TABLE tblReport");
    try {
        engine().KeepIndexMonths(archive, {QDate(2002, 1, 1)});
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("no such table"))) << e.description().toStdString();
        // The source names DelIndex even though KeepIndexMonths was called.
        EXPECT_EQ(e.source(), QStringLiteral("DelIndex, ZOREngine"));
    }
    // The price trim does not need tblReport, and it still works on the archive after the failed
    // call.
    engine().KeepPriceDates(archive, {QDate(2002, 3, 1)});
    EXPECT_EQ(archiveDates("tblPrice", "[Date]"), QList<QDate>{QDate(2002, 3, 1)});
}

VAD_BOTH_KINDS(PriceArchiveTest);

}  // namespace
