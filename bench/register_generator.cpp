/*
 * Fills a database with made-up outlets, items and prices. The schema comes first, because the
 * item codes are drawn from its classification table. All rows are then built in memory in two
 * vectors, with prices pointing at their items by index, and one transaction writes them table by
 * table. An error during the inserts rolls that transaction back and reaches the caller, while the
 * schema work was done before it began.
 */
#include "bench/register_generator.h"

#include "engine/store/bulk_insert.h"
#include "engine/store/schema.h"
#include "engine/zor_engine.h"
#include "platform/db/connections.h"

#include <QSqlQuery>
#include <cmath>
#include <random>

namespace {

// Holds a product or one of its varieties. Both carry the same group within an outlet; a product
// has its number in prodSN and share 1, a variety has prodSN 0 and its part of the product's
// weight.
struct Item {
    int estSN;
    QString code;
    bool isProd;
    int prodSN;
    int group;
    double weight;
    double share;
};

struct Price {
    int estSN;
    // An index rather than a pointer, since the vector of items moves its elements as it grows.
    int item;  // index into the items
    int month;
    double value;
    bool imputed;
};

const SqlDialect& dialectOf(const EngineContext& ctx) {
    return SqlDialect::forKind(ctx.dataSource == 2 ? SqlDialect::Kind::PostgreSQL : SqlDialect::Kind::SQLite);
}

// On PostgreSQL this discards whatever the schema's tables held. CASCADE also drops what depends
// on a table, such as foreign keys, so the order of the names does not matter.
void createSchema(const EngineContext& ctx) {
    QSqlDatabase db = Connections::pooled(ctx.connString, ctx.passwords);
    if (ctx.dataSource != 2)
        return;  // the SQLite file is a copy of the empty template
    execStatement(db, dialectOf(ctx), QStringLiteral("SET client_min_messages = warning"));
    const QStringList tables = Schema::tableNames();
    for (const QString& table : tables)
        execStatement(db, dialectOf(ctx), QStringLiteral("DROP TABLE IF EXISTS %1 CASCADE").arg(table));
    ZOREngine(ctx).CreateSQLDB(ctx.connString);
}

// Ordered by ID so that picking codes by position is repeatable. An empty result must throw,
// because the caller takes remainders by the number of codes.
QStringList classificationCodes(const EngineContext& ctx) {
    QSqlQuery q = execStatement(Connections::pooled(ctx.connString, ctx.passwords), dialectOf(ctx),
                                QStringLiteral("SELECT OCode FROM tblICPSPD WHERE Digit = 6 ORDER BY ID"));
    QStringList codes;
    while (q.next())
        codes << q.value(0).toString().trimmed();
    if (codes.isEmpty())
        throw AppError(ErrorNumber::General, QStringLiteral("The classification has no level-6 node."));
    return codes;
}

}  // namespace

long long generateRegister(const EngineContext& ctx, const RegisterSize& size) {
    createSchema(ctx);
    const QStringList nodes = classificationCodes(ctx);
    // The fixed seed repeats the same register for the same sizes and codes. Adding, removing or
    // reordering a draw changes all the values after it.
    std::mt19937 rng(20020101);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::normal_distribution<double> drift(0.003, 0.02);
    const QStringList regions = {"North", "South", "East", "West"};
    // Each pair sums to 1 and is exact in binary. With product weights in multiples of 8, the
    // parts come out whole: 24 split by 0.375 and 0.625 gives 9 and 15.
    const double shares[][2] = {{0.5, 0.5}, {0.25, 0.75}, {0.375, 0.625}};

    std::vector<Item> items;
    std::vector<Price> prices;
    for (int o = 0; o < size.outlets; ++o) {
        const int sn = o + 1;
        // Rounded up, so 5 varieties make 3 products with 2, 2 and 1 of them.
        const int products = (size.varietiesPerOutlet + 1) / 2;
        int varietiesLeft = size.varietiesPerOutlet;
        for (int k = 0; k < products; ++k) {
            // The suffix rises each time k has gone through all the nodes, keeping codes distinct
            // within an outlet: with 100 nodes, k = 0 ends in _01 and k = 100 takes the same node
            // with _02.
            const QString code = QStringLiteral("%1_%2")
                                     .arg(nodes.at((o + k) % nodes.size()))
                                     .arg(1 + (k / nodes.size()), 2, 10, QLatin1Char('0'));
            const double weight = 8.0 * (1 + int(uniform(rng) * 20));
            const int productItem = int(items.size());
            items.push_back({sn, code, true, k + 1, k + 1, weight, 1.0});
            prices.push_back({sn, productItem, 0, 0.0, false});
            const int varieties = std::min(2, varietiesLeft);
            varietiesLeft -= varieties;
            const auto& share = shares[(o + k) % 3];
            for (int v = 0; v < varieties; ++v) {
                // A variety alone in its product takes the whole weight, so the parts still add
                // up.
                const double s = varieties == 1 ? 1.0 : share[v];
                const int item = int(items.size());
                items.push_back({sn, code + QChar('a' + v), false, 0, k + 1, weight * s, s});
                double price = 1.0 + uniform(rng) * 99.0;
                for (int m = 0; m < size.months; ++m) {
                    // The price moves before the roll for a gap, so it drifts on through months
                    // that get no row. The exponential keeps it above zero.
                    if (m > 0)
                        price *= std::exp(drift(rng));
                    // One roll decides both cases: below 0.03 no row, from there to 0.05 an
                    // imputed price, otherwise an actual one.
                    const double roll = uniform(rng);
                    if (roll < 0.03)
                        continue;  // a gap
                    // Only the stored value is rounded to two decimals; the running price keeps
                    // its precision for the next month.
                    prices.push_back({sn, item, m, std::round(price * 100.0) / 100.0, roll < 0.05});
                }
            }
        }
    }

    QSqlDatabase db = Connections::pooled(ctx.connString, ctx.passwords);
    const SqlDialect& dialect = dialectOf(ctx);
    if (!db.transaction())
        throw AppError(ErrorNumber::General, QStringLiteral("No transaction on the database."));
    try {
        Transaction tx(db, dialect);
        bulkInsert(tx, "tblEst", {"EstSN", "EstID", "EstName", "EstSICcode", "EstStatus", "GeographicCode", "Country"},
                   size.outlets, [&](int o, QVariantList& v) {
                       v << o + 1 << QStringLiteral("B-%1").arg(o + 1, 6, 10, QLatin1Char('0'))
                         << QStringLiteral("Bench outlet %1").arg(o + 1) << QStringLiteral("AR0%1").arg(1 + o % 3) << 5
                         << regions.at(o % regions.size()) << QStringLiteral("Namibia");
                   });
        bulkInsert(tx, "tblProd",
                   {"EstSN", "[Code]", "ProdSN", "[Group]", "IsProd", "[Desc]", "[Unit]", "Excl_imputation"},
                   int(items.size()), [&](int i, QVariantList& v) {
                       const Item& it = items[size_t(i)];
                       v << it.estSN << it.code << it.prodSN << it.group << it.isProd
                         << (it.isProd ? QStringLiteral("Product ") : QStringLiteral("Variety ")) + it.code
                         << QStringLiteral("kg") << false;
                   });
        bulkInsert(tx, "tblProdWeight", {"EstSN", "[Code]", "[Date]", "Weight", "Share"}, int(items.size()),
                   [&](int i, QVariantList& v) {
                       const Item& it = items[size_t(i)];
                       v << it.estSN << it.code << QDate(2000, 1, 1) << it.weight << it.share;
                   });
        // Month 0 is January 2002, so month 13 becomes 1 February 2003.
        const QDate first(2002, 1, 1);
        bulkInsert(tx, "tblPrice", {"EstSN", "[Code]", "[Date]", "Value1", "Value1_Flag"}, int(prices.size()),
                   [&](int i, QVariantList& v) {
                       const Price& p = prices[size_t(i)];
                       v << p.estSN << items[size_t(p.item)].code << first.addMonths(p.month) << p.value
                         << (p.imputed ? QStringLiteral("Imputed") : QStringLiteral("Actual"));
                   });
        // EstSN was written explicitly above, which does not advance a PostgreSQL identity
        // sequence. An empty string means there is no statement to run.
        const QString catchUp = dialect.identityCatchUp("tblEst", "EstSN");
        if (!catchUp.isEmpty())
            tx.exec(catchUp);
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit())
        throw AppError(ErrorNumber::General, QStringLiteral("The register could not be committed."));
    // Comes after the commit, so the planner's statistics take in the new rows.
    execStatement(db, dialect, QStringLiteral("ANALYZE"));
    // Counts the placeholder rows of the products too, but not the gaps.
    return (long long)prices.size();
}
