/*
 * Fills tblReport with hand-made compilations, so that tests know every stored value beforehand.
 * One path builds a small, irregular set row by row: each StoredReportRow goes through a single
 * parameterised insert, which derives the columns the struct does not carry. The other path makes
 * a large, regular set inside the database, crossing three temporary number tables in one insert.
 * Both write the same column list, so a change to the table's columns has to be made in both
 * statements.
 */
#include "tests/ui/compile/time_series_fixture.h"

#include <QDateTime>
#include <QList>
#include <cmath>

// The values bind by position, with 'tester', 'testbox' and the weight's 'Actual' flag written
// into the SQL between them. An index of 102 for August is stored as DIZ 102, STPR 1102 and
// UpdateWeight 2102, with July as Prev_Date. indexFlag goes to PPI_Flag.
void TimeSeriesDb::store(const StoredReportRow& row) {
    exec(QStringLiteral("INSERT INTO tblReport (EstSN, CompileMethod, ImputeFormula, ISIC, Digit, [Code], "
                        "[Description], Report_Date, Report_By, Computer_Name, Curr_Date, Prev_Date, Base_Date, "
                        "STPR, DIZ, UpdateWeight, STPR_Flag, UpdateWeight_Flag, PPI_Flag) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'tester', 'testbox', ?, ?, ?, ?, ?, ?, ?, 'Actual', ?)"),
         {row.estSN, row.method, row.formula, row.area, row.level, row.code, row.desc, row.saved, row.month,
          row.month.addMonths(-1), QDate(2002, 1, 1), row.index + 1000, row.index, row.index + 2000, row.stprFlag,
          row.indexFlag});
}

// Stores 41 rows: 13 lines over three months less the one NAN, then three extra rows that differ
// from a regular one in save time, method or formula.
void TimeSeriesDb::storeRegionCompilations() {
    struct Line {
        const char* area;
        const char* code;
        int estSN;
        int level;
        const char* desc;
        double months[3];  // June, July, August; NAN: not stored
    };
    const Line lines[] = {
        {"All", "All", 0, 0, "All regions", {100, 101.5, 102.25}},
        {"North", "01", 0, 2, "Food and non-alcoholic beverages", {100, 102, 104}},
        {"North", "01.1", 0, 3, "Food", {100, 100.456, 99}},
        {"North", "01.1.1", 0, 4, "Bread and cereals", {100, 103, 103}},
        {"North", "01.1.1.1", 0, 5, "Rice", {100, 98.5, 97}},
        {"North", "01.1.1.1.1", 0, 6, "Rice, long grain", {100, 110, 120}},
        {"North", "01.1.1.1.1.1", 0, 7, "Rice, long grain, 1 kg", {100, 105, NAN}},
        {"North", "01.1.1.1.1.1.01", 11, 8, "Brand A 1 kg", {100, 95, 90}},
        {"North", "01.1.1.1.1.1.01", 12, 8, "Brand A 1 kg", {100, 96, 92}},
        {"North", "North", 0, 1, "Region North", {100, 101, 102}},
        {"South", "01", 0, 2, "Food and non-alcoholic beverages", {100, 99, 98}},
        {"South", "01.1", 0, 3, "Food", {100, 97, 96}},
        {"South", "South", 0, 1, "Region South", {100, 99.5, 99}},
    };
    for (int m = 0; m < 3; ++m) {
        const QDate month(2002, 6 + m, 1);
        // Backwards, so that insertion order never matches the table above and a reader has to
        // sort for itself. The cast keeps i signed; an unsigned i would never fall below zero and
        // end the loop.
        for (int i = int(std::size(lines)) - 1; i >= 0; --i) {
            const Line& l = lines[i];
            if (std::isnan(l.months[m]))
                continue;
            StoredReportRow row{QString::fromUtf8(l.area),
                                QString::fromUtf8(l.code),
                                l.estSN,
                                l.level,
                                QString::fromUtf8(l.desc),
                                month,
                                l.months[m]};
            if (l.estSN == 11 && m == 1)
                row.indexFlag = QStringLiteral("Imputed");
            // This flag is in lower case, unlike "Imputed" above, so a case-sensitive comparison
            // would tell the two apart.
            if (QLatin1String(l.code) == QLatin1String("01") && QLatin1String(l.area) == QLatin1String("North") &&
                m == 2)
                row.stprFlag = QStringLiteral("imputed");
            store(row);
        }
    }
    StoredReportRow later{QStringLiteral("South"), QStringLiteral("01.1"), 0, 3,
                          QStringLiteral("Food"),  QDate(2002, 7, 1),      88};
    // Same area, code and month as the regular row with index 97, but saved at 11:00 instead of
    // 10:00; only the save time tells which is newer.
    later.saved = later.saved.addSecs(3600);
    store(later);
    StoredReportRow otherMethod{QStringLiteral("North"), QStringLiteral("01"), 0,  2,
                                QStringLiteral("Food"),  QDate(2002, 6, 1),    500};
    otherMethod.method = 2;
    store(otherMethod);
    StoredReportRow otherFormula = otherMethod;
    // Back to the regular method, so that the formula alone sets this row apart; the index of 500
    // comes with the copy.
    otherFormula.method = 3;
    otherFormula.formula = 2;
    store(otherFormula);
}

void TimeSeriesDb::storeManyCompilations(int outlets, int codes) {
    exec(QStringLiteral("CREATE TEMPORARY TABLE gen_outlet (n INTEGER)"));
    exec(QStringLiteral("CREATE TEMPORARY TABLE gen_code (k INTEGER)"));
    exec(QStringLiteral("CREATE TEMPORARY TABLE gen_month (d DATE)"));
    // The numbers from 1 up, each table in one statement rather than a statement a row.
    const QString upTo = QStringLiteral("INSERT INTO %1 WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s "
                                        "WHERE i < %2) SELECT i FROM s");
    // The recursion starts from 1 before it tests the limit, so a count of 0 still gives one row.
    exec(upTo.arg(QStringLiteral("gen_outlet (n)")).arg(outlets));
    exec(upTo.arg(QStringLiteral("gen_code (k)")).arg(codes));
    for (int m = 1; m <= 12; ++m)
        exec(QStringLiteral("INSERT INTO gen_month (d) VALUES (?)"), {QDate(2002, m, 1)});
    // Gives outlets x codes x 12 rows. Outlet 8 with code 2 gets area R1, index 108, relative 1002
    // and weight 2002, and is Imputed because 8 + 2 divides by 5. The literals 3 and 5 match the
    // method and formula defaults of StoredReportRow.
    exec(QStringLiteral("INSERT INTO tblReport (EstSN, CompileMethod, ImputeFormula, ISIC, Digit, [Code], "
                        "[Description], Report_Date, Report_By, Computer_Name, Curr_Date, Prev_Date, Base_Date, "
                        "STPR, DIZ, UpdateWeight, STPR_Flag, UpdateWeight_Flag, PPI_Flag) "
                        "SELECT o.n, 3, 5, 'R' || CAST(o.n % 7 AS VARCHAR(8)), 8, 'C' || CAST(c.k AS VARCHAR(8)), "
                        "'Variety ' || CAST(c.k AS VARCHAR(8)), ?, 'tester', 'testbox', m.d, m.d, ?, "
                        "1000 + c.k, 100 + o.n % 13, 2000 + c.k, 'Actual', 'Actual', "
                        "CASE WHEN (o.n + c.k) % 5 = 0 THEN 'Imputed' ELSE 'Actual' END "
                        "FROM gen_outlet o CROSS JOIN gen_code c CROSS JOIN gen_month m"),
         {QDateTime(QDate(2002, 12, 31), QTime(10, 0)), QDate(2002, 1, 1)});
    // Temporary tables last as long as the session, so without the drop a second call on the same
    // connection would fail at CREATE.
    for (const char* table : {"gen_outlet", "gen_code", "gen_month"})
        exec(QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(table)));
}
