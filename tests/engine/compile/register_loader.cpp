/*
 * Turns a test register held in memory into database rows, and supplies the report rows and
 * requests that compile tests start from. storeRegisterInto walks outlets, then their products,
 * then the varieties, inside one transaction on the context's pooled connection. The fixture's
 * storeRegister hands its own context to it, while storeReportRow inserts a single row directly
 * and monthsRequest touches no database.
 */
#include "tests/engine/compile/register_loader.h"

#include "platform/db/connections.h"

void storeRegisterInto(const EngineContext& ctx, const TestRegister& reg) {
    QSqlDatabase db = Connections::pooled(ctx.connString, nullptr);
    const SqlDialect& dialect =
        SqlDialect::forKind(ctx.dataSource == 2 ? SqlDialect::Kind::PostgreSQL : SqlDialect::Kind::SQLite);
    auto exec = [&](const QString& sql, const QVariantList& params) { execStatement(db, dialect, {sql, params}); };
    db.transaction();
    for (const TestOutlet& o : reg) {
        exec(QStringLiteral("INSERT INTO tblEst (EstSN, EstID, EstName, EstSICcode, EstStatus, GeographicCode) "
                            "VALUES (?, ?, ?, ?, ?, ?)"),
             {o.estSN, o.estID, o.name, QStringLiteral("AR01"), o.status, o.region});
        // Writes the pair of rows that products and varieties share, the item and its weight. The
        // weight is dated 1 January 2000, ahead of the 2002 months that monthsRequest asks for.
        auto item = [&](const QString& code, bool isProd, double weight, bool excluded) {
            exec(QStringLiteral("INSERT INTO tblProd (EstSN, [Code], IsProd, [Desc], Excl_imputation) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {o.estSN, code, isProd, QStringLiteral("Item ") + code, excluded});
            exec(QStringLiteral(
                     "INSERT INTO tblProdWeight (EstSN, [Code], [Date], Weight, Share) VALUES (?, ?, ?, ?, ?)"),
                 {o.estSN, code, QDate(2000, 1, 1), weight, 1.0});
        };
        for (const TestProduct& p : o.products) {
            item(p.code, true, p.weight, p.excluded);
            for (int m = 1; m <= 3; ++m)
                exec(QStringLiteral("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1, Value1_Flag) "
                                    "VALUES (?, ?, ?, 0, 'Actual')"),
                     {o.estSN, p.code, QDate(2002, m, 1)});
            for (const TestVariety& v : p.varieties) {
                // Varieties are stored with their product's exclusion flag, so excluding a product
                // marks its varieties as well.
                item(v.code, false, v.weight, p.excluded);
                for (const TestObservation& obs : v.prices)
                    exec(QStringLiteral("INSERT INTO tblPrice (EstSN, [Code], [Date], Value1, Value1_Flag) "
                                        "VALUES (?, ?, ?, ?, ?)"),
                         {o.estSN, v.code, obs.date, obs.value, obs.flag});
            }
        }
    }
    db.commit();
}

void CompileDbTest::storeRegister(const TestRegister& reg) { storeRegisterInto(ctx, reg); }

void CompileDbTest::storeReportRow(const QDate& month, int method, int formula, const QString& label, int level,
                                   const QString& code, int estSN, double index, const QString& flag) {
    // The index goes into DIZ. STPR and the updated weight are not named, so they get the column
    // defaults.
    exec(QStringLiteral("INSERT INTO tblReport (EstSN, CompileMethod, ImputeFormula, ISIC, Digit, [Code], Curr_Date, "
                        "DIZ, PPI_Flag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {estSN, method, formula, label, level, code, month, index, flag});
}

CompileRequest CompileDbTest::monthsRequest(CompileMethod method, int formula, bool chained) {
    CompileRequest r;
    // When chained, base and previous month are the same, which leaves 02/2002 to 03/2002 as the
    // only step.
    r.baseMonth = chained ? "02/2002" : "01/2002";
    r.prevMonth = "02/2002";
    r.currMonth = "03/2002";
    r.method = method;
    r.formula = formula;
    r.chained = chained;
    r.constantWeights = false;
    return r;
}
