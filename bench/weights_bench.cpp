/*
 * Times the two weights runs on one database and sets each against a baseline of plain reading and
 * writing. runWeightsBench installs an in-memory settings store and a host that collects messages,
 * measures the baseline, then hands each run to timed, which prints the seconds, the rows written
 * and the ratio. The distribution goes first, so the imputation finds the database as the
 * distribution left it. The exit code is 0 just when both runs completed.
 */
#include "bench/weights_bench.h"

#include "engine/store/bulk_insert.h"
#include "engine/store/engine_host.h"
#include "engine/weights/item_weight_distribution.h"
#include "engine/weights/product_weight_imputation.h"
#include "platform/core/app_error.h"
#include "platform/core/settings_store.h"
#include "platform/db/connections.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSqlQuery>
#include <cstdio>

namespace {

// The weight date of the generated register.
class BenchSettings final : public SettingsStore {
public:
    QString read(const QString& key) const override { return values_.value(key.toLower()); }
    void write(const QString& key, const QString& value) override { values_.insert(key.toLower(), value); }

private:
    // The key is spelled in lower case because read lowers the key it is given, and this first
    // entry does not pass through write.
    QHash<QString, QString> values_{{QStringLiteral("defaultweightdate"), QStringLiteral("1/1/2000")}};
};

// Keeps what a run would show, to print it after the run's figures.
class BenchHost final : public SilentHost {
public:
    void showMessage(const QString& text) override { shown << text; }
    // Keeps the error as a line of text instead of raising it. Description and source go in
    // through one arg call, so a percent sign with a digit inside the description is not taken for
    // a placeholder.
    void reportError(const AppError& error) override {
        shown << QStringLiteral("error %1: %2 (%3)").arg(error.number()).arg(error.description(), error.source());
    }
    QStringList shown;
};

// The reading and writing that no weights run can avoid, in seconds.
double measureBaseline(const EngineContext& ctx, int& productRows) {
    QSqlDatabase db = Connections::pooled(ctx.connString, ctx.passwords);
    const SqlDialect& dialect =
        SqlDialect::forKind(ctx.dataSource == 2 ? SqlDialect::Kind::PostgreSQL : SqlDialect::Kind::SQLite);
    const QString scratch = QStringLiteral("bench_weights_scratch");
    // Keeps PostgreSQL from sending a notice when the table dropped below does not exist.
    if (ctx.dataSource == 2)
        execStatement(db, dialect, QStringLiteral("SET client_min_messages = warning"));
    // A run that broke off may have left the table behind, and the CREATE would then fail.
    execStatement(db, dialect, QStringLiteral("DROP TABLE IF EXISTS %1").arg(scratch));
    // The condition that is false for every row copies the columns and no data. A table made this
    // way has no keys or indexes, so the baseline pays for bare rows only.
    execStatement(db, dialect,
                  QStringLiteral("CREATE TABLE %1 AS SELECT * FROM tblProdWeight WHERE 1 = 0").arg(scratch));

    QElapsedTimer clock;
    clock.start();
    struct Row {
        int estSN;
        QString code;
    };
    std::vector<Row> rows;
    QSqlQuery select = execStatement(db, dialect,
                                     QStringLiteral("SELECT EstSN, [Code], ProdSN, [Group], IsProd, [Desc], [Unit], "
                                                    "Excl_imputation FROM tblProd"));
    while (select.next()) {
        // The values are dropped, but fetching them makes the baseline pay for reading all eight
        // columns.
        for (int f = 2; f < 8; ++f)
            (void)select.value(f);
        rows.push_back({select.value(0).toInt(), select.value(1).toString()});
    }
    // Ends the read before the write transaction starts on the same connection.
    select.finish();
    db.transaction();
    Transaction tx(db, dialect);
    const QDate date(2000, 1, 1);
    // The callback appends its values in the order of the column list, one call per row; every row
    // gets the same date, weight and share.
    bulkInsert(tx, scratch, {"EstSN", "[Code]", "[Date]", "Weight", "Share"}, int(rows.size()),
               [&](int i, QVariantList& v) {
                   v << rows[size_t(i)].estSN << rows[size_t(i)].code << date << 1.0 << 0.5;
               });
    // The commit lies inside the measured time, while creating and dropping the scratch table lie
    // outside it.
    db.commit();
    const double seconds = clock.nsecsElapsed() / 1e9;
    execStatement(db, dialect, QStringLiteral("DROP TABLE %1").arg(scratch));
    productRows = int(rows.size());
    return seconds;
}

const char* endName(WeightRunEnd end) {
    switch (end) {
    case WeightRunEnd::NothingToDo: return "nothing to do";
    case WeightRunEnd::Refused: return "refused";
    case WeightRunEnd::Cancelled: return "cancelled";
    case WeightRunEnd::Stopped: return "stopped";
    case WeightRunEnd::Failed: return "failed";
    case WeightRunEnd::Completed: return "completed";
    }
    // Reached for a value that matches none of the cases.
    return "?";
}

// Runs one weights run, prints its time beside the baseline; false when it did not complete.
template <class Run>
bool timed(const char* name, double baseline, BenchHost& host, Run&& run) {
    // Otherwise messages from the run before would be printed under this one.
    host.shown.clear();
    QElapsedTimer clock;
    clock.start();
    const WeightRunOutcome outcome = run();
    const double seconds = clock.nsecsElapsed() / 1e9;
    // The ratio is run time over baseline: 6 s against 1.5 s prints 4.00. A baseline of zero
    // prints 0.00 instead of dividing by it.
    std::printf("%s: %.3f s (%s, %d rows written)\n%s / baseline: %.2f\n", name, seconds, endName(outcome.end),
                outcome.rowsWritten, name, baseline > 0 ? seconds / baseline : 0.0);
    for (const QString& text : host.shown)
        std::printf("  shown: %s\n", qPrintable(QString(text).replace(QLatin1Char('\n'), QLatin1String(" / "))));
    return outcome.end == WeightRunEnd::Completed;
}

}  // namespace

int runWeightsBench(EngineContext ctx) {
    BenchSettings settings;
    SettingsStore::setCurrent(&settings);
    BenchHost host;
    // ctx is a copy, so the caller's context keeps its own host and never points at this local
    // one.
    ctx.host = &host;
    int productRows = 0;
    const double baseline = measureBaseline(ctx, productRows);
    std::printf("product rows: %d\nbaseline: %.3f s\n", productRows, baseline);
    // The settings hold the weight date: nobody is asked for one.
    NoWeightDatePrompt noWindow;
    bool completed = timed("distribution", baseline, host,
                           [&] { return ItemWeightDistribution(ctx).RedistributeItemWeights(noWindow); });
    // The call stands left of the && on purpose: the other way round, a distribution that did not
    // complete would skip the imputation.
    completed =
        timed("imputation", baseline, host, [&] { return globalImputeProductWeights(ctx, noWindow); }) && completed;
    // The store is a local object and must be taken out before it is destroyed.
    SettingsStore::setCurrent(nullptr);
    return completed ? 0 : 1;
}
