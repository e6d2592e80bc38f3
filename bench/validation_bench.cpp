// validation-bench: times the data checks on a register (as compile-bench generate makes
// one): the pre-compile data check, the data status, the active product list, one price
// comparison, and outlier detection on a synthetic preview of the same size.
//   validation-bench (--db FILE | --pg CONNECTION) [--weight-date 1/1/2000] [--base 06/2002]
//                    [--curr 08/2002] [--year 2002] [--add-outlet-weights]
// --add-outlet-weights first gives every outlet without an outlet-weight row one at the
// weight date (the generator writes none, and the check reads only outlets that have one).
#include "engine/queries/query_support.h"
#include "engine/validation/active_products.h"
#include "engine/validation/data_check.h"
#include "engine/validation/data_status.h"
#include "engine/validation/outlier_detection.h"
#include "engine/validation/price_comparison.h"
#include "engine/zor_engine.h"
#include "platform/core/free_memory.h"
#include "platform/core/settings_store.h"
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <cstdio>
#include <random>

namespace {

// Settings held in memory for one run. Both read and write lower the key, so lookups ignore case,
// and a key that was not written reads as an empty string.
class BenchSettings final : public SettingsStore {
public:
    QString read(const QString& key) const override { return values.value(key.toLower()); }
    void write(const QString& key, const QString& value) override { values.insert(key.toLower(), value); }
    QHash<QString, QString> values;
};

int usage() {
    std::fprintf(stderr, "usage: validation-bench (--db FILE | --pg CONNECTION) [--weight-date 1/1/2000] "
                         "[--base 06/2002] [--curr 08/2002] [--year 2002] [--add-outlet-weights]\n");
    // Bad arguments give 2, so a caller can tell them from a run that ended in an error, which
    // gives 1.
    return 2;
}

// Calls f once, prints the wall time and hands the result on. The result has to be stored before
// the clock is read, so f must return a value: a void callable does not compile.
template <class F>
auto timed(const char* what, F&& f) {
    QElapsedTimer clock;
    clock.start();
    auto result = f();
    std::printf("%s: %.3f s\n", what, clock.nsecsElapsed() / 1e9);
    return result;
}

// A preview data set of n variety rows with prices around 100.
QList<QVariantList> syntheticPreview(int n) {
    // The fixed seed gives the same random sequence on every run, which keeps the timings
    // comparable.
    std::mt19937 rng(1);
    std::normal_distribution<double> move(1.0, 0.05);
    QList<QVariantList> set;
    set.reserve(n + 1);
    // Row 0 is an empty row of 12 columns and the data begins at row 1, hence the n + 1 reserved
    // above. With n = 0 the set still holds this one row.
    set << QVariantList(12);
    // Twenty rows in a row share a group: i = 0 to 19 carry B-0 and 0, i = 20 starts B-1 and 1.
    // The eighth column moves around 100 with a spread of 5, so a factor of 1.08 gives 108. In the
    // last column rows 0, 50, 100 and so on are marked Imputed.
    for (int i = 0; i < n; ++i)
        set << QVariantList{QStringLiteral("B-%1").arg(i / 20),
                            8,
                            QStringLiteral("C%1").arg(i),
                            QString(),
                            1.0,
                            100.0,
                            100.0,
                            100.0 * move(rng),
                            i / 20,
                            QStringLiteral("Actual"),
                            QStringLiteral("Actual"),
                            i % 50 == 0 ? QStringLiteral("Imputed") : QStringLiteral("Actual")};
    return set;
}

int run(const QStringList& args) {
    QHash<QString, QString> o;
    // The outlet-weights flag stands alone, while other options take the next argument as their
    // value and step over it. An option at the end without a value leads to the usage text.
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--add-outlet-weights"))
            o.insert(QStringLiteral("add-outlet-weights"), QStringLiteral("1"));
        else if (args[i].startsWith(QLatin1String("--")) && i + 1 < args.size())
            o.insert(args[i].mid(2), args[i + 1]), ++i;
        else
            return usage();
    }
    EngineContext ctx;
    // When both are given, --pg wins over --db. The file branch leaves dataSource at its default,
    // and a file that does not exist ends in the usage text.
    if (o.contains("pg")) {
        ctx.dataSource = 2;
        ctx.connString = o.value("pg");
    } else if (o.contains("db") && QFile::exists(o.value("db"))) {
        ctx.connString = FileConnectionString(o.value("db"));
    } else {
        return usage();
    }
    BenchSettings settings;
    const QString weightDate = o.value("weight-date", QStringLiteral("1/1/2000"));
    settings.write(QStringLiteral("DefaultWeightDate"), weightDate);
    // Installed before the engine is built, so settings read from here on come from this store.
    SettingsStore::setCurrent(&settings);
    const ZOREngine engine(ctx);

    if (o.contains("add-outlet-weights")) {
        QSqlDatabase db = Connections::pooled(ctx.connString, ctx.passwords);
        // An outlet that has a weight row at whatever date is skipped, so a second run with the
        // flag inserts nothing. The insert stands outside the timed steps.
        execStatement(db, engine.dialect(),
                      {QStringLiteral("INSERT INTO tblEstWeight (EstSN, [Date], EstWeight, EstAdjWeight) "
                                      "SELECT EstSN, ?, 1, 1 FROM tblEst e WHERE NOT EXISTS "
                                      "(SELECT 1 FROM tblEstWeight w WHERE w.EstSN = e.EstSN)"),
                       {readDateText(weightDate)}});
    }

    const auto check = timed("pre-compile data check", [&] { return PreCompileDataCheck(ctx); });
    std::printf("  errors: %zu\n", check.errors.size());

    const DataStatusPeriod period(monthToDate(o.value("base", QStringLiteral("06/2002"))),
                                  monthToDate(o.value("curr", QStringLiteral("08/2002"))));
    const DataStatusLoad status = timed("data status", [&] { return LoadDataStatus(engine, period); });
    std::printf("  outlet rows: %zu\n", status.rows.size());

    const auto list = timed("active product list", [&] { return CrossOutletPriceCheck(engine); });
    std::printf("  rows: %zu\n", list.rows.size());

    // The comparison needs one variety code, and the first list row that is not a product supplies
    // it. If there is none the code stays empty and the load is timed with that.
    QString variety;
    for (const ActiveProductRow& row : list.rows)
        if (!row.isProd) {
            variety = row.code.toString();
            break;
        }
    const int year = o.value("year", QStringLiteral("2002")).toInt();
    const auto sheet =
        timed("price comparison load", [&] { return ComparisonSheet::load(engine, variety, QString(), year); });
    // The load can come back without a sheet, which is printed as 0 outlets.
    std::printf("  variety %s: %d outlets\n", qPrintable(variety), sheet ? sheet->outletCount() : 0);

    // Twenty varieties for each outlet row of the data status: 300 outlet rows give 6000 data rows
    // in 300 groups. The set is built before the clock starts, so its cost is not counted.
    const QList<QVariantList> preview = syntheticPreview(int(status.rows.size()) * 20);
    const OutlierRun outliers = timed("outlier detection", [&] { return FindOutliers(preview, {}); });
    std::printf("  rows: %zu, marked: %d\n", outliers.rows.size(), outliers.marks.count);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    MapLargeBlocksApart();
    QCoreApplication app(argc, argv);
    // Stays 1 when an AppError cuts the run short; otherwise run supplies the code.
    int rc = 1;
    try {
        rc = run(app.arguments().mid(1));
    } catch (const AppError& e) {
        std::fprintf(stderr, "validation-bench: %s (%s)\n", qPrintable(e.description()), qPrintable(e.source()));
    }
    // Reached after success, usage and AppError alike. The connections are released while the
    // application object still exists, which Qt's SQL classes rely on.
    SettingsStore::setCurrent(nullptr);
    Connections::release();
    return rc;
}
