/*
 * Checks what the engine stores when a report is saved, and that a save which fails leaves the
 * database as it was. Most tests save small two-row reports through SaveReport and read tblReport
 * back with plain queries; the failing ones first install a trigger that refuses one chosen code.
 * The last test calls CalcMissingPrice directly and compares the prices it writes to tblPrice with
 * a table of expected values. Triggers are written separately for PostgreSQL and for SQLite, as
 * their syntax differs.
 */
#include "engine/compile/compilation_run.h"
#include "tests/engine/compile/register_loader.h"

#include <cmath>

namespace {

class ReportStoreTest : public CompileDbTest {
protected:
    // Builds a top row without an outlet and one variety row of outlet 1. The index argument fills
    // only the top row, as both updated weight and index, while the code goes only into the
    // variety row; the tests use these two to tell one saved set from another.
    ReportTable smallReport(const QString& code, double index) {
        ReportTable t;
        t.rows = {{"All", 0, "00_Nation_All", "All Outlets", 101.0, index, index, std::nullopt},
                  {"A-1", 8, code, "Item", 99.5, 2.0, 98.25, 1}};
        // Flags stand in the order STPR, updated weight, index, LTPR, so the variety row has an
        // imputed STPR and index.
        t.flags = {{false, false, false, false}, {true, false, true, false}};
        return t;
    }
    // Month, formula and method together identify one stored set. Note that formula comes before
    // method here, while SaveReport takes method first.
    int reportRows(const QDate& month, int formula, int method) {
        return scalar("SELECT COUNT(*) FROM tblReport WHERE Curr_Date = ? AND ImputeFormula = ? AND CompileMethod = ?",
                      {month, formula, method})
            .toInt();
    }
};

TEST_P(ReportStoreTest, StoresEveryColumnAndReplacesOnlyItsOwnSet) {
    ZOREngine e = engine();
    const ReportTable other = smallReport("11.01.11.1_01a", 100.0);
    // This set differs from the later ones only in its formula, 5 instead of 2, and must survive
    // both of the saves that follow.
    e.SaveReport(other, "01/2002", "02/2002", "03/2002", 2, 5, other.flags);
    const ReportTable first = smallReport("11.01.11.1_01a", 101.0);
    e.SaveReport(first, "01/2002", "02/2002", "03/2002", 2, 2, first.flags);
    // Same month, method and formula as the set before it, but another code and index, so the rows
    // read back show which of the two is stored.
    const ReportTable second = smallReport("11.01.11.1_01b", 102.0);
    const SaveReportOutcome saved = e.SaveReport(second, "01/2002", "02/2002", "03/2002", 2, 2, second.flags);
    EXPECT_EQ(saved.rowsStored, 2);
    const QDate march(2002, 3, 1);
    EXPECT_EQ(reportRows(march, 2, 2), 2);
    EXPECT_EQ(reportRows(march, 5, 2), 2);
    // Ordering by Digit puts the level 0 row first and the level 8 row second, which the cell
    // positions below depend on.
    const QueryResult rows = query(
        "SELECT EstSN, ISIC, Digit, [Code], [Description], Report_By, Computer_Name, Curr_Date, Prev_Date, Base_Date, "
        "STPR, DIZ, UpdateWeight, STPR_Flag, UpdateWeight_Flag, PPI_Flag, Report_Date FROM tblReport "
        "WHERE ImputeFormula = 2 ORDER BY Digit");
    // ASSERT ends the test here when the count is wrong, so no cell is read from a row that does
    // not exist.
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.cell(0, 0).toInt(), 0);  // no outlet: 0
    EXPECT_EQ(rows.cell(1, 0).toInt(), 1);
    EXPECT_EQ(rows.cell(1, 1).toString(), QStringLiteral("A-1"));
    EXPECT_EQ(rows.cell(1, 3).toString(), QStringLiteral("11.01.11.1_01b"));
    EXPECT_EQ(rows.cell(0, 4).toString(), QStringLiteral("All Outlets"));
    EXPECT_EQ(rows.cell(0, 5).toString(), QStringLiteral("tester"));
    EXPECT_EQ(rows.cell(0, 6).toString(), QStringLiteral("testbox"));
    EXPECT_EQ(toDate(rows.cell(0, 7)), march);
    EXPECT_EQ(toDate(rows.cell(0, 8)), QDate(2002, 2, 1));
    EXPECT_EQ(toDate(rows.cell(0, 9)), QDate(2002, 1, 1));
    EXPECT_DOUBLE_EQ(rows.cell(1, 10).toDouble(), 99.5);
    EXPECT_DOUBLE_EQ(rows.cell(1, 11).toDouble(), 98.25);
    EXPECT_DOUBLE_EQ(rows.cell(1, 12).toDouble(), 2.0);
    // 102 is the index of the second save; the first one had 101.
    EXPECT_DOUBLE_EQ(rows.cell(0, 11).toDouble(), 102.0);
    EXPECT_EQ(rows.cell(1, 13).toString(), QStringLiteral("Imputed"));
    EXPECT_EQ(rows.cell(1, 14).toString(), QStringLiteral("Actual"));
    EXPECT_EQ(rows.cell(1, 15).toString(), QStringLiteral("Imputed"));
    EXPECT_EQ(rows.cell(0, 15).toString(), QStringLiteral("Actual"));
    EXPECT_TRUE(toDateTime(rows.cell(0, 16)).isValid());
    // An imputed index without SaveImputedPrice writes no price.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPrice").toInt(), 0);
    EXPECT_TRUE(host.statuses.contains(QStringLiteral("Saving report, please wait ...")));
    EXPECT_EQ(host.statuses.last(), QStringLiteral("Ready..."));
}

TEST_P(ReportStoreTest, AFailureHalfWayLeavesTheOldSetAsItWas) {
    ZOREngine e = engine();
    const ReportTable old = smallReport("11.01.11.1_01a", 101.0);
    e.SaveReport(old, "01/2002", "02/2002", "03/2002", 2, 2, old.flags);
    // A trigger refuses the second row of the new set.
    if (isPg()) {
        // PostgreSQL needs the trigger function before the trigger that names it. Returning NEW
        // lets all other rows through, so the top row of the failing set is accepted and only its
        // variety row is refused.
        exec("CREATE FUNCTION refuse_boom() RETURNS trigger AS $$ BEGIN "
             "IF NEW.code = 'boom' THEN RAISE EXCEPTION 'boom'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        exec("CREATE TRIGGER boom BEFORE INSERT ON tblreport FOR EACH ROW EXECUTE FUNCTION refuse_boom()");
    } else {
        // In SQLite, RAISE(ABORT) undoes only the statement that failed and leaves the transaction
        // open, so the old set comes back only if the save itself rolls back.
        exec("CREATE TRIGGER boom BEFORE INSERT ON tblReport WHEN NEW.code = 'boom' "
             "BEGIN SELECT RAISE(ABORT, 'boom'); END");
    }
    const ReportTable failing = smallReport("boom", 105.0);
    EXPECT_THROW(e.SaveReport(failing, "01/2002", "02/2002", "03/2002", 2, 2, failing.flags), AppError);
    const QueryResult rows = query("SELECT [Code], DIZ FROM tblReport ORDER BY Digit");
    // Two rows with the old code and the old index of 101 show both halves: the deletion of the
    // old set was undone, and the accepted top row of the new set is gone.
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.cell(1, 0).toString(), QStringLiteral("11.01.11.1_01a"));
    EXPECT_DOUBLE_EQ(rows.cell(0, 1).toDouble(), 101.0);
}

// A row refused deep inside a large save, past the first batches written: the old set
// stays as it was and nothing of the new one is kept.
TEST_P(ReportStoreTest, ARowRefusedInTheMiddleOfALargeSaveLeavesTheOldSet) {
    ZOREngine e = engine();
    const ReportTable old = smallReport("11.01.11.1_01a", 101.0);
    e.SaveReport(old, "01/2002", "02/2002", "03/2002", 2, 2, old.flags);
    if (isPg()) {
        exec("CREATE FUNCTION refuse_boom() RETURNS trigger AS $$ BEGIN "
             "IF NEW.code = 'boom' THEN RAISE EXCEPTION 'boom'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        exec("CREATE TRIGGER boom BEFORE INSERT ON tblreport FOR EACH ROW EXECUTE FUNCTION refuse_boom()");
    } else {
        exec("CREATE TRIGGER boom BEFORE INSERT ON tblReport WHEN NEW.code = 'boom' "
             "BEGIN SELECT RAISE(ABORT, 'boom'); END");
    }
    ReportTable large;
    // Row 21000 of 30000 carries the refused code, with 21000 good rows ahead of it and nearly
    // 9000 behind.
    for (int i = 0; i < 30000; ++i) {
        large.rows.push_back(
            {QStringLiteral("O-%1").arg(i), 8, i == 21000 ? QStringLiteral("boom") : QStringLiteral("c%1").arg(i),
             QStringLiteral("A description long enough to fill the buffers %1").arg(i), 100.5, 2.0, 101.25, i});
        large.flags.push_back({false, false, i % 2 == 0, false});
    }
    const AppError error = raised([&] { e.SaveReport(large, "01/2002", "02/2002", "03/2002", 2, 2, large.flags); });
    EXPECT_EQ(error.source(), QStringLiteral("SaveReport, ZOREngine"));
    // Both triggers raise with the text boom, so the database's own message has to reach the
    // caller inside the AppError.
    EXPECT_TRUE(error.description().contains("boom")) << error.description().toStdString();
    const QueryResult rows = query("SELECT [Code], DIZ FROM tblReport ORDER BY Digit");
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.cell(1, 0).toString(), QStringLiteral("11.01.11.1_01a"));
    EXPECT_DOUBLE_EQ(rows.cell(0, 1).toDouble(), 101.0);
}

// The imputed prices join the save's transaction: a price refused after others were
// written takes back the report and every price written before it.
TEST_P(ReportStoreTest, ARefusedImputedPriceTakesBackTheWholeSave) {
    const QString first = "11.01.11.1_01a", second = "11.01.11.1_01b";
    for (const auto& [sn, code] : {std::pair{1, first}, std::pair{2, second}})
        exec("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1, Value1_Flag) VALUES (?, ?, ?, 20, 'Actual')",
             {sn, code, QDate(2002, 2, 1)});
    // The trigger has to come after the two prices above are inserted, because one of them has the
    // very code it refuses.
    if (isPg()) {
        exec("CREATE FUNCTION refuse_b() RETURNS trigger AS $$ BEGIN "
             "IF NEW.code = '11.01.11.1_01b' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ "
             "LANGUAGE plpgsql");
        exec("CREATE TRIGGER refuse_b BEFORE INSERT ON tblprice FOR EACH ROW EXECUTE FUNCTION refuse_b()");
    } else {
        exec("CREATE TRIGGER refuse_b BEFORE INSERT ON tblPrice WHEN NEW.code = '11.01.11.1_01b' "
             "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    // The refused variety comes last in the report, so the price of the first one can be derived
    // and written before the failure. Both rows have an imputed STPR and index.
    ReportTable t = smallReport(first, 101.0);
    t.rows.push_back({"A-2", 8, second, "Item", 99.5, 2.0, 98.25, 2});
    t.flags.push_back({true, false, true, false});
    // The final true asks for the imputed prices to be stored along with the report.
    EXPECT_THROW(engine().SaveReport(t, "01/2002", "02/2002", "03/2002", 2, 2, t.flags, true), AppError);
    EXPECT_EQ(reportRows(QDate(2002, 3, 1), 2, 2), 0);
    // Only the two actual prices inserted at the start may remain.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPrice").toInt(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPrice WHERE Value1_Flag = 'Imputed'").toInt(), 0);
}

// The imputed prices of one variety: what is read decides what is derived.
TEST_P(ReportStoreTest, MissingPricesAreDerivedFromThosePresent) {
    struct Case {
        const char* name;
        double pb, pp, pc;  // 0: no price
        // Both are percentages. With 125 and 120, a current price of 30 gives a base of 30 / 1.25
        // = 24 and a previous price of 30 / 1.20 = 25.
        double I, S;
        double wb, wp, wc;  // expected written prices, 0: none
        int skipped;
    };
    // A month with a price is normally left alone; the second case is the exception, where the
    // base is written although previous and current are both there. A zero percentage cannot be
    // divided by or give a price, so it is counted as skipped: with a base only and an index of 0,
    // the current price fails, and the previous one that depends on it fails too.
    const Case cases[] = {
        {"previous only", 0, 20, 0, 110, 105, 20 / 1.05, 0, 1.05 * 20, 0},
        // the base is stored from the previous price, then overwritten from the current one
        {"previous and current", 0, 20, 22, 110, 110, 22 / 1.10, 0, 0, 0},
        {"base only", 10, 0, 0, 120, 104, 0, 12.0 / 1.04, 12, 0},
        {"current only", 0, 0, 30, 125, 120, 30 / 1.25, 25, 0, 0},
        {"all three", 10, 11, 12, 120, 109, 0, 0, 0, 0},
        {"none", 0, 0, 0, 120, 109, 0, 0, 0, 0},
        {"current only, relative 0", 0, 0, 30, 125, 0, 30 / 1.25, 0, 0, 1},
        {"base only, index 0", 10, 0, 0, 0, 104, 0, 0, 0, 2},
    };
    const QDate b(2002, 1, 1), p(2002, 2, 1), c(2002, 3, 1);
    int sn = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case gets its own outlet number, which keeps its prices apart from those of earlier
        // cases under the same code.
        ++sn;
        const QString code = "11.01.11.1_01a";
        for (const auto& [date, value] : {std::pair{b, k.pb}, std::pair{p, k.pp}, std::pair{c, k.pc}})
            if (value != 0)
                exec("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1, Value1_Flag) VALUES (?, ?, ?, ?, 'Actual')",
                     {sn, code, date, value});
        const MissingPriceOutcome out = engine().CalcMissingPrice(code, QString::number(sn), k.I, k.S, b, p, c);
        EXPECT_EQ(out.skipped.size(), k.skipped) << out.skipped.join("; ").toStdString();
        // Each month ends in one of three ways: a derived price marked Imputed, the price read
        // left untouched and still Actual, or no row at all.
        for (const auto& [date, read, written] :
             {std::tuple{b, k.pb, k.wb}, std::tuple{p, k.pp, k.wp}, std::tuple{c, k.pc, k.wc}}) {
            const QueryResult row =
                query("SELECT Value1, Value1_Flag FROM tblPrice WHERE EstSN = ? AND [Date] = ?", {sn, date});
            if (written != 0) {
                ASSERT_FALSE(row.isEmpty());
                EXPECT_NEAR(row.cell(0, 0).toDouble(), written, 1e-9);
                EXPECT_EQ(row.cell(0, 1).toString(), QStringLiteral("Imputed"));
            } else if (read != 0) {
                EXPECT_DOUBLE_EQ(row.cell(0, 0).toDouble(), read);
                EXPECT_EQ(row.cell(0, 1).toString(), QStringLiteral("Actual"));
            } else {
                EXPECT_TRUE(row.isEmpty());
            }
        }
    }
    // Products (shorter codes) and rows without an outlet are never priced.
    EXPECT_EQ(engine().CalcMissingPrice("11.01.11.1_01", "1", 110, 105, b, p, c).written, 0);
    EXPECT_EQ(engine().CalcMissingPrice("11.01.11.1_01a", "", 110, 105, b, p, c).written, 0);
}

// Tests written with TEST_P run only once their suite is instantiated with parameters.
VAD_ALL_KINDS(ReportStoreTest);

}  // namespace
