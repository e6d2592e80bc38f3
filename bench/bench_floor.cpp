#include "bench/bench_floor.h"

#include "engine/compile/report_store.h"
#include "engine/store/bulk_insert.h"
#include "platform/db/connections.h"

#include <QElapsedTimer>
#include <QSqlQuery>

double measureFloor(const EngineContext& ctx, const QList<QDate>& months, const ReportTable& report) {
    QSqlDatabase db = Connections::pooled(ctx.connString, ctx.passwords);
    const SqlDialect& dialect =
        SqlDialect::forKind(ctx.dataSource == 2 ? SqlDialect::Kind::PostgreSQL : SqlDialect::Kind::SQLite);
    const QString scratch = QStringLiteral("bench_floor_scratch");
    if (ctx.dataSource == 2)
        execStatement(db, dialect, QStringLiteral("SET client_min_messages = warning"));
    execStatement(db, dialect, QStringLiteral("DROP TABLE IF EXISTS %1").arg(scratch));
    execStatement(db, dialect, QStringLiteral("CREATE TABLE %1 AS SELECT * FROM tblReport WHERE 1 = 0").arg(scratch));

    QElapsedTimer clock;
    clock.start();
    QStringList ranges;
    QVariantList params;
    for (const QDate& m : months) {
        ranges << QStringLiteral("([Date] >= ? AND [Date] < ?)");
        params << m << m.addMonths(1);
    }
    QSqlQuery select =
        execStatement(db, dialect,
                      {QStringLiteral("SELECT EstSN, [Code], [Date], Value1, Value1_Flag FROM tblPrice WHERE ") +
                           ranges.join(QStringLiteral(" OR ")),
                       params});
    long long rows = 0;
    while (select.next()) {
        for (int f = 0; f < 5; ++f)
            (void)select.value(f);
        ++rows;
    }
    select.finish();

    const ReportStamp stamp{
        2, 2, QStringLiteral("bench"), QStringLiteral("bench"), months.value(2), months.value(1), months.value(0)};
    db.transaction();
    Transaction tx(db, dialect);
    bulkInsert(tx, scratch, reportColumns(), report.size(), [&](int i, QVariantList& v) {
        reportRowValues(report.rows[size_t(i)], report.flags[size_t(i)], stamp, v);
    });
    db.commit();
    const double seconds = clock.nsecsElapsed() / 1e9;
    execStatement(db, dialect, QStringLiteral("DROP TABLE %1").arg(scratch));
    return seconds;
}
