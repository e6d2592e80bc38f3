/*
 * Saves prices through a helper process and checks what is left, or what is reported, when that
 * process is killed or blocked. Both tests write a tab-separated sheet and pass its path with the
 * save-prices command. The first gives KillHarness a way to restore the old rows and a way to read
 * the table, so that each outcome can be compared with the old and the new state. The second holds
 * the database from another connection and reads the lines the helper prints.
 */
#include "engine/store/record_locks.h"
#include "tests/support/another_programs_hold.h"
#include "tests/support/db_fixture.h"
#include "tests/support/kill_harness.h"

#include <QFile>

namespace {

// Prices saved as the price input window saves an outlet's grid, the comparison its
// sheet and the price history its series: killed anywhere, tblPrice holds the prices of
// before or all those of the save.
class PriceSaveKillTest : public DbTest {
protected:
    static constexpr int kOutlets = 10, kCodes = 100;
    const QDate months_[3] = {QDate(2024, 1, 1), QDate(2024, 2, 1), QDate(2024, 3, 1)};

    // Each value is built from its key: with base 1000, outlet 2, code 5 and the second month give
    // 1000 + 2 + 0.05 + 1 = 1003.05. The full grid has 10 * 100 * 3 = 3000 rows; everyOther keeps
    // the 1500 whose sn + c + m is even.
    QList<PriceObservation> grid(double base, bool everyOther) const {
        QList<PriceObservation> prices;
        for (int sn = 1; sn <= kOutlets; ++sn)
            for (int c = 1; c <= kCodes; ++c)
                for (int m = 0; m < 3; ++m)
                    if (!everyOther || (sn + c + m) % 2 == 0)
                        prices.append({QStringLiteral("01.1.1.%1_01a").arg(c, 3, 10, QLatin1Char('0')), sn, months_[m],
                                       base + sn + c / 100.0 + m, QStringLiteral("Actual")});
        return prices;
    }
    // Half the grid is stored at base 1000, so the save under test has to overwrite 1500 rows and
    // add 1500. Old values stay below 1014 and new ones start above 2001, so a mixture of the two
    // cannot pass for either state.
    void restore() {
        exec(QStringLiteral("DELETE FROM tblPrice"));
        ASSERT_TRUE(engine().SavePrices(grid(1000, true)));
    }
    // Ordering by the full key makes equal contents give equal lists. Updated is not read, because
    // its time would differ between runs that store the same prices.
    QStringList prices() {
        return rowTexts(QStringLiteral("SELECT EstSN, [Code], [Date], Value1, Value1_Flag FROM tblPrice "
                                       "ORDER BY EstSN, [Code], [Date]"));
    }
};

TEST_P(PriceSaveKillTest, KilledAnywhereTheSaveLeavesTheOldPricesOrTheNew) {
    if (IsSkipped() || HasFatalFailure())
        return;
    QStringList lines;
    // Two decimals lose nothing here, since the grid's values are whole hundredths.
    for (const PriceObservation& p : grid(2000, false))
        lines << QStringLiteral("%1\t%2\t%3\t%4\t%5")
                     .arg(p.code)
                     .arg(p.estSN)
                     .arg(p.date.toString(Qt::ISODate))
                     .arg(p.value, 0, 'f', 2)
                     .arg(p.flag);
    QFile sheet(dir.filePath(QStringLiteral("prices.tsv")));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write(lines.join(QLatin1Char('\n')).toUtf8());
    sheet.close();

    KillHarness(ctx).expectAllOrNothing({{QStringLiteral("save-prices"), sheet.fileName()},
                                         {QStringLiteral("tblPrice")},
                                         [&] { restore(); },
                                         [&] { return prices(); }});
}

// The database held whole by another at the helper's first read: its caller reads why,
// and the run ends as any failed command's does.
TEST_P(PriceSaveKillTest, AHoldAtTheFirstReadIsToldToTheCaller) {
    if (IsSkipped() || HasFatalFailure())
        return;
    QFile sheet(dir.filePath(QStringLiteral("one.tsv")));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write("01.1.1.001_01a\t1\t2024-01-01\t5.00\tActual");
    sheet.close();
    // Declared outside the branch so that the SQLite hold is still in place while the helper runs.
    AnotherProgramsHold fileHold;
    if (isPg()) {
        // LOCK TABLE is only allowed inside a transaction, so the other user's save is begun
        // first. ACCESS EXCLUSIVE is the PostgreSQL lock mode that stops even a plain SELECT.
        beginAnotherUsersSave();
        execAsAnotherUser(QStringLiteral("LOCK TABLE Version IN ACCESS EXCLUSIVE MODE"));
    } else {
        fileHold.hold(ctx.workingFile(), "BEGIN EXCLUSIVE");
    }
    // The short lock wait of 200 ms makes the helper give up soon instead of waiting for a hold
    // that is not released during the run.
    const SaveChildRun run = KillHarness(ctx).run({QStringLiteral("save-prices"), sheet.fileName()}, {}, -1, -1,
                                                  {QStringLiteral("--lock-wait-ms"), QStringLiteral("200")});
    EXPECT_TRUE(run.finished) << run.failure.toStdString();
    // No READY line may appear: the helper has to fail before it reports itself ready.
    EXPECT_TRUE(run.lines.filter(QStringLiteral("READY")).isEmpty());
    EXPECT_TRUE(run.messages().contains(QStringLiteral("ERROR ") + SaveClash::fileInUse().description()))
        << run.lines.join(QLatin1Char('\n')).toStdString();
}

VAD_BOTH_KINDS(PriceSaveKillTest);

}  // namespace
