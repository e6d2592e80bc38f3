/*
 * Builds weight data out of what the database already holds. The areas and the items in use are
 * read first; then one transaction replaces tblArea and tblItemWeight and renumbers the sample
 * groups, so a failure on the way leaves the former data in place. Running it again replaces the
 * rows instead of adding to them.
 */
#include "bench/weights_generator.h"

#include "engine/store/bulk_insert.h"
#include "platform/db/connections.h"

#include <QSet>
#include <QSqlQuery>

namespace {

const SqlDialect& dialectOf(const EngineContext& ctx) {
    return SqlDialect::forKind(ctx.dataSource == 2 ? SqlDialect::Kind::PostgreSQL : SqlDialect::Kind::SQLite);
}

// A NULL would come back as an empty string, which is why the query for the areas leaves NULLs
// out.
QStringList firstColumn(QSqlDatabase db, const SqlDialect& dialect, const QString& statement) {
    QSqlQuery q = execStatement(db, dialect, statement);
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    return values;
}

struct Item {
    QString code;
    QString title;
};

}  // namespace

int generateWeightData(const EngineContext& ctx) {
    QSqlDatabase db = Connections::pooled(ctx.connString, ctx.passwords);
    const SqlDialect& dialect = dialectOf(ctx);
    const QStringList areas =
        firstColumn(db, dialect,
                    QStringLiteral("SELECT DISTINCT EstSICcode FROM tblEst WHERE EstSICcode IS NOT NULL "
                                   "ORDER BY EstSICcode"));
    // A product code is its level-6 item, "_" and a number.
    QSet<QString> used;
    for (const QString& code :
         firstColumn(db, dialect, QStringLiteral("SELECT DISTINCT [Code] FROM tblProd WHERE IsProd = TRUE")))
        used.insert(code.section(QLatin1Char('_'), 0, 0));
    std::vector<Item> items;
    QSqlQuery nodes =
        execStatement(db, dialect, QStringLiteral("SELECT OCode, OTitle FROM tblICPSPD WHERE Digit = 6 ORDER BY ID"));
    while (nodes.next()) {
        // The lookup compares exactly, so padding around the stored code would make a used item
        // look unused.
        const QString code = nodes.value(0).toString().trimmed();
        if (used.contains(code))
            items.push_back({code, nodes.value(1).toString().trimmed()});
    }
    nodes.finish();

    // Without a transaction the deletes below would take effect at once and could not be rolled
    // back.
    if (!db.transaction())
        throw AppError(ErrorNumber::General, QStringLiteral("No transaction on the database."));
    try {
        Transaction tx(db, dialect);
        tx.exec("DELETE FROM tblArea");
        tx.exec("DELETE FROM tblItemWeight");
        bulkInsert(tx, "tblArea", {"AreaCode", "AreaDesc"}, int(areas.size()),
                   [&](int a, QVariantList& v) { v << areas.at(a) << QStringLiteral("Bench area ") + areas.at(a); });
        const int perArea = int(items.size());
        bulkInsert(tx, "tblItemWeight", {"ItemCode", "ItemDesc", "ItemLevel", "Area", "Weight", "ItemSeq"},
                   int(areas.size()) * perArea, [&](int i, QVariantList& v) {
                       const Item& item = items[size_t(i % perArea)];
                       const int area = i / perArea;
                       // The row index splits into area and item. With 10 items, i = 23 is item 3
                       // of area 2, its weight 5 + (851 + 22) % 90 = 68 and its number 24. Weights
                       // run from 5 to 94, so none is zero.
                       v << item.code << item.title << 6 << areas.at(area) << 5.0 + double((i * 37 + area * 11) % 90)
                         << i + 1;
                   });
        // The remainder runs from 0 to 5: EstSN 6 falls in group 1 and EstSN 11 in group 6.
        tx.exec("UPDATE tblEst SET SampleGroup = 1 + EstSN % 6");
    } catch (...) {
        // Undoes the deletes too, then passes the same exception on to the caller.
        db.rollback();
        throw;
    }
    if (!db.commit())
        throw AppError(ErrorNumber::General, QStringLiteral("The weight data could not be committed."));
    return int(areas.size()) * int(items.size());
}
