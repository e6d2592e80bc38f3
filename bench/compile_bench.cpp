// compile-bench: a synthetic register of any size, and the timing of one compilation
// run on it beside the floor of reading and writing that no compilation can avoid.
//   compile-bench generate --outlets N --varieties-per-outlet V --months M (--db FILE | --pg CONNECTION)
//   compile-bench compile (--db FILE | --pg CONNECTION) --method outlet|region|product --formula 1|2|5
//                 --base MM/yyyy --prev MM/yyyy --curr MM/yyyy [--chained] [--two-step]
//                 [--include-imputed 0|1] [--constant-weights 0|1]
//   compile-bench weights (--db FILE | --pg CONNECTION)
#include "bench/bench_floor.h"
#include "bench/register_generator.h"
#include "bench/weights_bench.h"
#include "bench/weights_generator.h"
#include "engine/zor_engine.h"
#include "platform/core/free_memory.h"
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <cstdio>
#include <sys/resource.h>

namespace {

int usage() {
    std::fprintf(stderr, "usage: compile-bench generate --outlets N --varieties-per-outlet V --months M "
                         "(--db FILE | --pg CONNECTION)\n"
                         "       compile-bench compile (--db FILE | --pg CONNECTION) --method outlet|region|product "
                         "--formula 1|2|5 --base MM/yyyy --prev MM/yyyy --curr MM/yyyy [--chained] [--two-step] "
                         "[--include-imputed 0|1] [--constant-weights 0|1]\n"
                         "       compile-bench weights (--db FILE | --pg CONNECTION)\n");
    // 2 stands for wrong usage; failures while running end with 1.
    return 2;
}

// --name value pairs and bare --flags.
QMap<QString, QString> parseOptions(const QStringList& args, const QStringList& flags) {
    // The result maps names without their dashes: "--base 01/2024 --chained" gives base =
    // "01/2024" and chained = "1". A name given twice keeps its last value.
    QMap<QString, QString> out;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (!a.startsWith(QLatin1String("--")))
            throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("unexpected argument ") + a);
        const QString name = a.mid(2);
        if (flags.contains(name)) {
            out[name] = QStringLiteral("1");
        } else {
            if (i + 1 >= args.size())
                throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("--%1 needs a value").arg(name));
            // The next argument is taken as the value whatever it looks like, even with leading
            // dashes, and ++i keeps it from being read as a name.
            out[name] = args.at(++i);
        }
    }
    return out;
}

int intOption(const QMap<QString, QString>& o, const QString& name, int fallback) {
    if (!o.contains(name))
        return fallback;
    bool ok = false;
    const int v = o.value(name).toInt(&ok);
    // Text that is no whole number, a number too large for int and a negative one are all refused;
    // 0 passes.
    if (!ok || v < 0)
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("--%1 takes a number").arg(name));
    return v;
}

// An option that is on or off: only "0" and "1" are taken, so a mistyped value is not
// read as off.
bool flagOption(const QMap<QString, QString>& o, const QString& name, bool fallback) {
    if (!o.contains(name))
        return fallback;
    const QString v = o.value(name).trimmed();
    if (v != QLatin1String("0") && v != QLatin1String("1"))
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("--%1 takes 0 or 1, not \"%2\"").arg(name, v));
    return v == QLatin1String("1");
}

// Turns the database options into an engine context. --pg wins when both are given. create matters
// only for --db, where it replaces the file; a PostgreSQL database is used as it stands.
EngineContext contextFor(const QMap<QString, QString>& o, bool create) {
    EngineContext ctx;
    // Taken from the program's own folder, so the template is found from whatever directory the
    // bench is started in.
    ctx.accessLoc = QCoreApplication::applicationDirPath() + QStringLiteral("/Data/");
    if (o.contains("pg")) {
        ctx.dataSource = 2;
        ctx.connString = o.value("pg");
    } else if (o.contains("db")) {
        const QString file = o.value("db");
        // Refused before the file is touched when the path cannot be carried.
        ctx.connString = FileConnectionString(file);
        if (create) {
            // QFile::copy does not overwrite, so an existing file has to go first; its content is
            // lost.
            QFile::remove(file);
            if (!QFile::copy(ctx.accessLoc + QStringLiteral("system_cpi.db3"), file))
                throw AppError(ErrorNumber::General, QStringLiteral("cannot create ") + file);
            // The copy takes over the template's permissions, which may be read-only, and the
            // generator has to write to it.
            QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        } else if (!QFile::exists(file)) {
            // SQLite by default creates a missing file on opening, so a mistyped path would
            // otherwise turn up later as an empty database.
            throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("no database file ") + file);
        }
        ctx.dataSource = 1;
    } else {
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("--db FILE or --pg CONNECTION is needed"));
    }
    return ctx;
}

// The process's peak resident size.
double peakMegabytes() {
    // ru_maxrss is a high-water mark: it covers the whole life of the process and does not fall
    // when memory is freed.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

int generate(const QMap<QString, QString>& o) {
    RegisterSize size;
    // The size's own default serves as the fallback, so each option may be left out.
    size.outlets = intOption(o, "outlets", size.outlets);
    size.varietiesPerOutlet = intOption(o, "varieties-per-outlet", size.varietiesPerOutlet);
    size.months = intOption(o, "months", size.months);
    // Comes after the numbers are read, so a bad number is refused before an existing database
    // file is replaced.
    const EngineContext ctx = contextFor(o, true);
    QElapsedTimer clock;
    clock.start();
    const long long rows = generateRegister(ctx, size);
    // Counted in the printed time, but not in the price rows, which are what generateRegister
    // returned.
    generateWeightData(ctx);
    std::printf("outlets: %d\nvarieties per outlet: %d\nmonths: %d\nprice rows: %lld\ngenerated in: %.3f s\n",
                size.outlets, size.varietiesPerOutlet, size.months, rows, clock.nsecsElapsed() / 1e9);
    return 0;
}

// Checks the options, times one RunCompilation, then measures the floor on the same months with
// the report that run produced, so that both figures concern the same data.
int compile(const QMap<QString, QString>& o) {
    CompileRequest r;
    const QString method = o.value("method", "outlet");
    if (method == QLatin1String("outlet"))
        r.method = CompileMethod::Outlet;
    else if (method == QLatin1String("region"))
        r.method = CompileMethod::Region;
    else if (method == QLatin1String("product"))
        r.method = CompileMethod::Product;
    else
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("unknown method ") + method);
    r.formula = intOption(o, "formula", 2);
    // intOption lets any number from 0 up through, so --formula 3 is caught only here.
    if (r.formula != 1 && r.formula != 2 && r.formula != 5)
        throw AppError(ErrorNumber::InvalidArgument, QStringLiteral("--formula takes 1, 2 or 5"));
    // A month left out goes to the engine as an empty string; no default is put in its place.
    r.baseMonth = o.value("base");
    r.prevMonth = o.value("prev");
    r.currMonth = o.value("curr");
    // Bare flags have no off value, so being present is enough; the two options below take 0 or 1
    // and default to on.
    r.chained = o.contains("chained");
    r.twoStep = o.contains("two-step");
    r.includeImputed = flagOption(o, "include-imputed", true);
    r.constantWeights = flagOption(o, "constant-weights", true);
    const EngineContext ctx = contextFor(o, false);

    QElapsedTimer clock;
    clock.start();
    const CompilationOutcome outcome = ZOREngine(ctx).RunCompilation(r);
    // Read before the floor runs, so total holds the compilation alone.
    const double total = clock.nsecsElapsed() / 1e9;
    // With nothing stored there is no report to write again, so the floor is skipped and the exit
    // code is 1.
    if (outcome.noData || outcome.saved.rowsStored == 0) {
        std::fprintf(stderr, "compile-bench: nothing was stored\n");
        return 1;
    }
    // The order base, previous, current matters: measureFloor writes the dates by their place in
    // this list.
    const QList<QDate> months = {monthToDate(r.baseMonth), monthToDate(r.prevMonth), monthToDate(r.currMonth)};
    const double floor = measureFloor(ctx, months, outcome.report);
    std::printf("queries: %.3f s\nbuild: %.3f s\ncalculation: %.3f s\nstore: %.3f s\n", outcome.times.queries,
                outcome.times.build, outcome.times.calculation, outcome.times.store);
    std::printf("price rows read: %d\nreport rows stored: %d\n", outcome.priceRowsRead, outcome.saved.rowsStored);
    std::printf("total: %.3f s\nfloor: %.3f s\n", total, floor);
    // Taken last, so the peak includes whatever the floor run needed on top of the compilation.
    std::printf("peak memory: %.0f MB\n", peakMegabytes());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    MapLargeBlocksApart();
    QCoreApplication app(argc, argv);
    // Drops the program's name, leaving the subcommand first and its options after it.
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    int rc = 2;
    try {
        if (args.first() == QLatin1String("generate"))
            rc = generate(parseOptions(args.mid(1), {}));
        else if (args.first() == QLatin1String("compile"))
            rc = compile(parseOptions(args.mid(1), {"chained", "two-step"}));
        else if (args.first() == QLatin1String("weights"))
            rc = runWeightsBench(contextFor(parseOptions(args.mid(1), {}), false));
        else
            return usage();
    } catch (const AppError& e) {
        // The source is added in brackets only when there is one, giving "text (source)" or plain
        // "text".
        std::fprintf(stderr, "compile-bench: %s%s%s\n", qPrintable(e.description()), e.source().isEmpty() ? "" : " (",
                     e.source().isEmpty() ? "" : qPrintable(e.source() + ")"));
        rc = 1;
    }
    // Runs after success and after an AppError alike, while the QCoreApplication still exists. The
    // early returns through usage() skip it, as no subcommand has run by then.
    Connections::release();
    return rc;
}
