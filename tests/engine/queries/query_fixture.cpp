/*
 * Fills the engine's tables with small, predictable rows for the query tests and can make a chosen
 * table refuse a kind of write. The helpers write straight to the tables with SQL and derive names
 * and descriptions from the keys, so a test can predict them. No helper adds the rows it refers to
 * in other tables, apart from manyVarietyPrices, which creates outlets, products and prices
 * together.
 */
#include "tests/engine/queries/query_fixture.h"

// The text columns follow from the arguments: outlet 1 with ID O-1 and area A becomes "Outlet
// O-1", "Area A" and Dist "D1". Tests compare against these texts, so changing the pattern breaks
// them.
void QueryTest::addOutlet(int estSN, const QString& estID, int status, const QString& area, const QString& region,
                          int sampleGroup) {
    exec(QStringLiteral("INSERT INTO tblEst (EstSN, EstID, EstName, EstStatus, EstSICcode, EstSICdesc, "
                        "GeographicCode, SampleGroup, Dist) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {estSN, estID, QStringLiteral("Outlet ") + estID, status, area, QStringLiteral("Area ") + area, region,
          sampleGroup, QStringLiteral("D") + QString::number(estSN)});
}

// The group is stored for products and varieties alike, but ProdSN only for products: group 2
// gives a product ProdSN 2 and a variety ProdSN 0.
void QueryTest::addProd(int estSN, const QString& code, bool isProd, bool excluded, int group) {
    exec(QStringLiteral("INSERT INTO tblProd (EstSN, [Code], ProdSN, [Group], IsProd, [Desc], [Unit], "
                        "Excl_imputation) VALUES (?, ?, ?, ?, ?, ?, 'kg', ?)"),
         {estSN, code, isProd ? group : 0, group, isProd, QStringLiteral("Desc ") + code, excluded});
}

void QueryTest::addEstWeight(int estSN, const QDate& date, const QVariant& weight, const QVariant& adjusted) {
    // An invalid QVariant carries no type; it is replaced by a Null of type double, so the
    // parameter stays numeric when it is bound. A valid value passes unchanged.
    exec(QStringLiteral("INSERT INTO tblEstWeight (EstSN, [Date], EstWeight, EstAdjWeight) VALUES (?, ?, ?, ?)"),
         {estSN, date, weight.isValid() ? weight : QVariant(QMetaType::fromType<double>()),
          adjusted.isValid() ? adjusted : QVariant(QMetaType::fromType<double>())});
}

void QueryTest::addProdWeight(int estSN, const QString& code, const QDate& date, const QVariant& weight,
                              const QVariant& share) {
    exec(QStringLiteral("INSERT INTO tblProdWeight (EstSN, [Code], [Date], Weight, Share) VALUES (?, ?, ?, ?, ?)"),
         {estSN, code, date, weight.isValid() ? weight : QVariant(QMetaType::fromType<double>()),
          share.isValid() ? share : QVariant(QMetaType::fromType<double>())});
}

void QueryTest::addPrice(int estSN, const QString& code, const QDate& date, double price, const QString& flag) {
    exec(QStringLiteral("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1, Value1_Flag) VALUES (?, ?, ?, ?, ?)"),
         {estSN, code, date, price, flag});
}

// Makes each row written by the given event on the table raise an error. It affects the fixture's
// own helpers too, so call it after the test data is in place.
void QueryTest::failOn(const QString& table, const QString& event) {
    const QString trigger = QStringLiteral("fail_") + table.toLower() + QLatin1Char('_') + event.toLower();
    if (isPg()) {
        // PostgreSQL triggers need a function of their own. Its name is fixed and it is created
        // without a replace clause, so a second call in the same database fails there.
        exec(QStringLiteral("CREATE FUNCTION injected_failure() RETURNS trigger AS $$ BEGIN "
                            "RAISE EXCEPTION 'injected failure'; END $$ LANGUAGE plpgsql"));
        exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION injected_failure()")
                 .arg(trigger, event, table));
    } else {
        // ABORT undoes only the statement that failed and leaves an open transaction open, so
        // restoring earlier deletes is up to the code under test.
        exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                 .arg(trigger, event, table));
    }
}

// Builds bulk data inside the database instead of row by row. With first 10, outlets 3 and
// varieties 2 it creates outlets 10 to 12, each with codes V1 and V2: 6 products and 6 prices.
// Both counters begin with a fixed row, so a count of 0 still yields one.
void QueryTest::manyVarietyPrices(int first, int outlets, int varieties, const QDate& date) {
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n "
                                           "WHERE i < %2), c(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM c "
                                           "WHERE j < %3) ")
                                .arg(first)
                                .arg(first + outlets - 1)
                                .arg(varieties);
    exec(QStringLiteral("INSERT INTO tblEst (EstSN, EstID, EstName, EstStatus) ") + numbers +
         QStringLiteral("SELECT i, 'O-' || CAST(i AS TEXT), 'Outlet', 5 FROM n"));
    exec(QStringLiteral("INSERT INTO tblProd (EstSN, [Code], ProdSN, [Group], IsProd, [Desc], [Unit], "
                        "Excl_imputation) ") +
             numbers + QStringLiteral("SELECT i, 'V' || CAST(j AS TEXT), 0, 1, ?, 'Desc', 'kg', ? FROM n, c"),
         {false, false});
    // The price equals the variety number, V7 costs 7, so a result can be checked from its code.
    exec(QStringLiteral("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1, Value1_Flag) ") + numbers +
             QStringLiteral("SELECT i, 'V' || CAST(j AS TEXT), ?, j, 'Actual' FROM n, c"),
         {date});
}
