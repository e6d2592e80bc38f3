#include "tests/support/db_fixture.h"

namespace {

const QString kWaiting = QStringLiteral("text Another program is reading the database: the repair waits");

class RepairStoreTest : public DbTest {
protected:
    int pairCount() {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT EstSN, [Code] FROM tblProd) p")).toInt();
    }
    int priceRows(int estSN, const QString& code) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM tblPrice WHERE EstSN = ? AND [Code] = ?"), {estSN, code})
            .toInt();
    }
    // The codes of one outlet, in the order the repair visits them.
    QStringList codesOf(int estSN) {
        const QueryResult r =
            query(QStringLiteral("SELECT [Code] FROM tblProd WHERE EstSN = ? ORDER BY [Code]"), {estSN});
        QStringList codes;
        for (int i = 0; i < r.rowCount(); ++i)
            codes << r.cell(i, 0).toString();
        return codes;
    }
    void dropPrices(int estSN, const QString& code) {
        exec(QStringLiteral("DELETE FROM tblPrice WHERE EstSN = ? AND [Code] = ?"), {estSN, code});
    }
};

TEST_P(RepairStoreTest, NothingToFixOnTheExample) {
    loadExample();
    const int prices = scalar(QStringLiteral("SELECT COUNT(*) FROM tblPrice")).toInt();
    int fixed = -1;
    EXPECT_EQ(engine().RepairMissingPrices(QDate(2000, 1, 1), fixed), RepairStore::RepairOutcome::Completed);
    EXPECT_EQ(fixed, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblPrice")).toInt(), prices);
    const int n = pairCount();
    EXPECT_EQ(host.progressOfWork().value(0), QStringLiteral("open Diagnose and repair the database"));
    EXPECT_TRUE(host.progressLog.contains(QStringLiteral("range 0..%1").arg(n - 1)));
    EXPECT_TRUE(host.progressLog.contains(QStringLiteral("value %1").arg(n - 1)));
    EXPECT_EQ(host.progressLog.last(), QStringLiteral("close"));
}

TEST_P(RepairStoreTest, ThreeMissingPairsGetOnePlaceholderEach) {
    loadExample();
    const QList<std::pair<int, QString>> missing{{3, codesOf(3).at(0)},
                                                 {7, codesOf(7).at(2)},
                                                 {20, codesOf(20).last()}};
    for (const auto& [estSN, code] : missing)
        dropPrices(estSN, code);
    // A pair whose only price lies at another date than the weight date needs nothing.
    const QString other = codesOf(5).at(1);
    exec(QStringLiteral("DELETE FROM tblPrice WHERE EstSN = 5 AND [Code] = ? AND [Date] <> ?"),
         {other, QDate(2002, 3, 1)});

    int fixed = 0;
    EXPECT_EQ(engine().RepairMissingPrices(QDate(2000, 1, 1), fixed), RepairStore::RepairOutcome::Completed);
    EXPECT_EQ(fixed, 3);
    for (const auto& [estSN, code] : missing) {
        const QueryResult row = query(
            QStringLiteral("SELECT [Date], Value1, Value1_Flag, Updated FROM tblPrice WHERE EstSN = ? AND [Code] = ?"),
            {estSN, code});
        ASSERT_EQ(row.rowCount(), 1) << code.toStdString();
        EXPECT_EQ(toDate(row.cell(0, 0)), QDate(2000, 1, 1));
        EXPECT_EQ(row.cell(0, 1).toDouble(), 0.0);
        EXPECT_EQ(row.cell(0, 2).toString(), QString());
        EXPECT_FALSE(row.cell(0, 3).isNull());
    }
    EXPECT_EQ(priceRows(5, other), 1);
    const QString lastText =
        QStringLiteral("text It is now fixing 3 record of total %1 records, please wait ...").arg(pairCount());
    EXPECT_TRUE(host.progressLog.contains(lastText));

    // A second run finds nothing.
    EXPECT_EQ(engine().RepairMissingPrices(QDate(2000, 1, 1), fixed), RepairStore::RepairOutcome::Completed);
    EXPECT_EQ(fixed, 0);
}

TEST_P(RepairStoreTest, ACancelWhileThePairsAreReadWritesNothing) {
    loadExample();
    const QString code = codesOf(1).at(0);
    dropPrices(1, code);
    host.cancelAtWorkYield = 1;  // the first turn of the event loop while the pairs are read
    int fixed = -1;
    EXPECT_EQ(engine().RepairMissingPrices(QDate(2000, 1, 1), fixed), RepairStore::RepairOutcome::Cancelled);
    EXPECT_EQ(fixed, 0);
    EXPECT_EQ(priceRows(1, code), 0);
    EXPECT_TRUE(host.progressOfWork().isEmpty());
}

TEST_P(RepairStoreTest, AnEmptyProductTableIsNotExamined) {
    int fixed = 0;
    EXPECT_EQ(engine().RepairMissingPrices(QDate(2000, 1, 1), fixed), RepairStore::RepairOutcome::Empty);
    EXPECT_TRUE(host.progressOfWork().isEmpty());
}

TEST_P(RepairStoreTest, AWeightDateThatIsNoDateFailsAtTheFirstMissingRow) {
    loadExample();
    int fixed = 0;
    EXPECT_EQ(engine().RepairMissingPrices(QDate(), fixed), RepairStore::RepairOutcome::Completed);
    dropPrices(4, codesOf(4).at(0));
    try {
        engine().RepairMissingPrices(QDate(), fixed);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("DiagnoseAndRepairDatabase, ZOREngine"));
    }
    EXPECT_EQ(host.progressLog.last(), QStringLiteral("close"));
}

// Another program reads the database all through the repair: on a file every commit
// waits for it, the progress window saying so, and once the read ends every row is
// stored; a server's readers hold nothing back.
TEST_P(RepairStoreTest, ACommitWaitsForAnotherProgramsReadAndThenStoresEveryRow) {
    loadExample();
    exec(QStringLiteral("DELETE FROM tblPrice"));
    const int pairs = pairCount();
    ASSERT_GT(pairs, 300);  // more than one part
    beginAnotherProgramsRead();
    bool waitedFor = false;
    host.duringYield = [&](int) {
        for (const QString& line : host.progressLog)
            waitedFor = waitedFor || line.startsWith(kWaiting);
        if (waitedFor)
            endAnotherProgramsRead();
    };
    int fixed = 0;
    EXPECT_EQ(engine().RepairMissingPrices(QDate(2000, 1, 1), fixed), RepairStore::RepairOutcome::Completed);
    EXPECT_EQ(waitedFor, !isPg());
    EXPECT_EQ(fixed, pairs);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblPrice WHERE [Date] = ?"), {QDate(2000, 1, 1)}).toInt(),
              pairs);
    // The progress goes on after the wait.
    const QString last =
        QStringLiteral("text It is now fixing %1 record of total %1 records, please wait ...").arg(pairs);
    ASSERT_TRUE(host.progressLog.contains(last));
    if (waitedFor)
        EXPECT_LT(host.progressLog.indexOf(kWaiting + QStringLiteral(" until it has finished to store the records it "
                                                                     "fixed, please wait ... (Closing this window "
                                                                     "stops the repair.)")),
                  host.progressLog.lastIndexOf(last));
}

// A read begins while the repair writes its second part; on a file that part's commit
// waits for it, and the user stops the repair there: the part committed before stays,
// the part waiting is taken back. On a server the read holds nothing back.
TEST_P(RepairStoreTest, AStopWhileACommitWaitsKeepsThePartsCommittedBefore) {
    loadExample();
    exec(QStringLiteral("DELETE FROM tblPrice"));
    const int pairs = pairCount();
    // The first outlet with at least one part of pairs before it.
    const QueryResult outlets = query(
        QStringLiteral("SELECT EstSN, COUNT(*) FROM (SELECT DISTINCT EstSN, [Code] FROM tblProd) p GROUP BY EstSN "
                       "ORDER BY EstSN"));
    int held = 0;
    int before = 0;  // the pairs of the outlets before it
    for (int r = 0; r < outlets.rowCount() && held == 0; ++r) {
        if (before >= 256)
            held = outlets.cell(r, 0).toInt();
        else
            before += outlets.cell(r, 1).toInt();
    }
    ASSERT_NE(held, 0);
    holdWrites(held);
    bool waitedFor = false;
    host.duringYield = [&](int) {
        if (!anotherProgramReads() && writeHeld()) {
            beginAnotherProgramsRead();
            releaseWrites();
        }
        for (const QString& line : host.progressLog)
            waitedFor = waitedFor || line.startsWith(kWaiting);
        if (waitedFor)
            host.setCancel(true);
    };
    int fixed = 0;
    const RepairStore::RepairOutcome outcome = engine().RepairMissingPrices(QDate(2000, 1, 1), fixed);
    ASSERT_TRUE(anotherProgramReads());
    const int stored =
        scalar(QStringLiteral("SELECT COUNT(*) FROM tblPrice WHERE [Date] = ?"), {QDate(2000, 1, 1)}).toInt();
    if (isPg()) {
        EXPECT_FALSE(waitedFor);
        EXPECT_EQ(outcome, RepairStore::RepairOutcome::Completed);
        EXPECT_EQ(fixed, pairs);
        EXPECT_EQ(stored, pairs);
        return;
    }
    EXPECT_TRUE(waitedFor);
    EXPECT_EQ(outcome, RepairStore::RepairOutcome::Cancelled);
    EXPECT_EQ(fixed, before / 256 * 256);
    EXPECT_EQ(stored, before / 256 * 256);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM tblPrice WHERE EstSN >= ?"), {held}).toInt(), 0);
}

VAD_BOTH_KINDS(RepairStoreTest);

}  // namespace
