// A save run in a process of its own, for tests that kill it or watch it from outside:
// another instance of the program, in a way. It prints what happens, one line each:
//   READY [backend pid]   connected, about to run the command
//   KILLPOINT             a watched row change was reached (--kill-at): it waits there
//   MESSAGE <text>        what the engine shows the user (line breaks as "\n")
//   POINTS <n>            watched row changes made (SQLite)
//   PEAK_KB <n>           the process's largest resident size
//   DONE                  the command returned
//
// vad-save-child [--kill-at N] [--watch table,table] [--wait] <connection string> <command> <arguments>
//   import-classification <workbook> <sheet>   the classification import (sheet chosen)
//   upload-outlets <tab-separated sheet>       the outlet batch upload
//   replace-user-classification <code> <text>  tblUserDef replaced by one row
//   redistribute-item-weights                  the global distribution of item weights
//   impute-outlet-weights                      the adjusted outlet weights of every area
//   impute-product-weights                     the product and variety weights of every outlet
//   global-impute-weights                      both, as the Utilities menu's command runs them
//   save-prices <tab-separated sheet>          prices as a window saves them: one line each of
//                                              code, outlet, yyyy-MM-dd date, price, flag
//   save-prices-one-by-one <sheet>             each line of such a sheet a save of its own, made
//                                              when a line comes on the standard input; after
//                                              it SAVED <n> (the line's number, from 1), or
//                                              REFUSED <n> after its MESSAGE; ends with the input
//                                              or the sheet
//   save-prices-rounds <sheet>                 the whole sheet saved as one save each time a line
//                                              comes on the standard input; after it SAVED <n>
//                                              (the round, from 1), or REFUSED <n> after its
//                                              MESSAGE; ends with the input
// --wait: after READY, waits for a line on the standard input before the command.
// --setting key=value: a setting the command reads (the settings are kept in memory).
// --lock-wait-ms <n>: the bound of the command's waits for another's hold (save_bound.h).
// A connect or first read that fails is told as the command's failure is (MESSAGE ERROR),
// and the run ends with DONE, never READY.

#include "engine/store/engine_context.h"
#include "engine/store/engine_host.h"
#include "engine/weights/item_weight_distribution.h"
#include "engine/weights/outlet_weight_imputation.h"
#include "engine/weights/product_weight_imputation.h"
#include "engine/zor_engine.h"
#include "platform/core/app_error.h"
#include "platform/db/connections.h"
#include "platform/db/save_bound.h"
#include "tests/support/memory_settings.h"
#include "tests/support/peak_memory.h"
#include "tests/support/scripted_worksheet.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace {

void say(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

class ChildHost final : public SilentHost {
public:
    void showMessage(const QString& text) override {
        say(QStringLiteral("MESSAGE ") + QString(text).replace(QLatin1Char('\n'), QLatin1String("\\n")));
    }
    void reportError(const AppError& error) override { showMessage(QStringLiteral("ERROR ") + error.description()); }
};

struct KillPoint {
    long long at = 0;  // 0: never
    long long seen = 0;
};

void killPoint(sqlite3_context* context, int, sqlite3_value**) {
    auto* point = static_cast<KillPoint*>(sqlite3_user_data(context));
    if (++point->seen == point->at) {
        say(QStringLiteral("KILLPOINT"));
        for (;;)
            ::pause();  // until the test kills the process
    }
    sqlite3_result_null(context);
}

// SQLite: every row change of a watched table calls killPoint, through triggers of this
// connection alone. PostgreSQL: the test put its own triggers on the server.
void watch(const QString& connection, const QStringList& tables, KillPoint* point) {
    QSqlDatabase db = Connections::pooled(connection, nullptr);
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    sqlite3* sqlite = *static_cast<sqlite3* const*>(handle.data());
    sqlite3_create_function_v2(sqlite, "vad_kill_point", 0, SQLITE_UTF8, point, killPoint, nullptr, nullptr, nullptr);
    for (const QString& table : tables)
        for (const char* change : {"INSERT", "UPDATE", "DELETE"})
            QSqlQuery(db).exec(QStringLiteral("CREATE TEMP TRIGGER vad_kill_%1_%2 AFTER %2 ON main.%1 FOR EACH ROW "
                                              "BEGIN SELECT vad_kill_point(); END")
                                   .arg(table, QLatin1String(change)));
}

QString backendId(const QString& connection) {
    QSqlQuery q(Connections::pooled(connection, nullptr));
    if (q.exec(QStringLiteral("SELECT pg_backend_pid()")) && q.next())
        return QLatin1Char(' ') + q.value(0).toString();
    return {};
}

QList<QVariantList> readSheet(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(ErrorNumber::FileAccess, QStringLiteral("cannot read ") + path);
    QList<QVariantList> rows;
    for (const QByteArray& line : file.readAll().split('\n')) {
        QVariantList row;
        for (const QByteArray& cell : line.split('\t'))
            row << QString::fromUtf8(cell);
        rows << row;
    }
    return rows;
}

QList<PriceObservation> readPrices(const QString& path) {
    QList<PriceObservation> prices;
    for (const QVariantList& row : readSheet(path))
        if (row.size() == 5)
            prices.append({row.at(0).toString(), row.at(1).toInt(),
                           QDate::fromString(row.at(2).toString(), Qt::ISODate), row.at(3).toDouble(),
                           row.at(4).toString()});
    return prices;
}

int run(QStringList args) {
    KillPoint point;
    QStringList watched;
    bool wait = false;
    MemorySettings settings;
    settings.install();
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--kill-at"))
            point.at = args.takeFirst().toLongLong();
        else if (option == QLatin1String("--watch"))
            watched = args.takeFirst().split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (option == QLatin1String("--wait"))
            wait = true;
        else if (option == QLatin1String("--lock-wait-ms"))
            setLockWaitMs(args.takeFirst().toInt());  // a test's shortened bound
        else if (option == QLatin1String("--setting")) {
            const QString setting = args.takeFirst();
            settings.preset(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
        }
    }
    if (args.size() < 2) {
        say(QStringLiteral("MESSAGE usage: vad-save-child [options] <connection string> <command> <arguments>"));
        return 2;
    }
    ChildHost host;
    NoWeightDatePrompt noWindow;  // the weight date comes with --setting
    EngineContext ctx;
    ctx.connString = args.takeFirst();
    ctx.dataSource = ctx.connString.contains(QLatin1String("Provider=PostgreSQL")) ? 2 : 1;
    ctx.host = &host;
    const QString command = args.takeFirst();
    const ZOREngine engine(ctx);

    try {
        // Connected as the program is: the engine's own kept connection, read once.
        int version = 0;
        engine.GetDBVersion(QStringLiteral("VAD"), version);
        watch(ctx.connString, watched, &point);
        say(QStringLiteral("READY") + (ctx.dataSource == 2 ? backendId(ctx.connString) : QString()));
        if (wait) {
            std::string line;
            std::getline(std::cin, line);
        }

        if (command == QLatin1String("import-classification") && args.size() == 2) {
            ScriptedWorksheet sheet;
            sheet.answer = args.at(1);
            engine.ImportClass(args.at(0), sheet);
        } else if (command == QLatin1String("upload-outlets") && args.size() == 1) {
            engine.SaveOutlet(readSheet(args.at(0)));
        } else if (command == QLatin1String("replace-user-classification") && args.size() == 2) {
            engine.SaveTableData({{}, {args.at(0), 1, args.at(1)}}, QStringLiteral("tblUserDef"));
        } else if (command == QLatin1String("redistribute-item-weights") && args.isEmpty()) {
            ItemWeightDistribution(ctx).RedistributeItemWeights(noWindow);
        } else if (command == QLatin1String("impute-outlet-weights") && args.isEmpty()) {
            OutletWeightImputation(ctx).ImputeAllEstWeights(noWindow);
        } else if (command == QLatin1String("impute-product-weights") && args.isEmpty()) {
            ProductWeightImputation(ctx).ImputeAllProdWeights(noWindow);
        } else if (command == QLatin1String("global-impute-weights") && args.isEmpty()) {
            globalImputeProductWeights(ctx, noWindow);
        } else if (command == QLatin1String("save-prices") && args.size() == 1) {
            engine.SavePrices(readPrices(args.at(0)));
        } else if (command == QLatin1String("save-prices-one-by-one") && args.size() == 1) {
            const QList<PriceObservation> prices = readPrices(args.at(0));
            std::string request;
            for (qsizetype n = 1; n <= prices.size() && std::getline(std::cin, request); ++n) {
                try {
                    engine.SavePrices({prices.at(n - 1)});
                    say(QStringLiteral("SAVED %1").arg(n));
                } catch (const AppError& e) {
                    host.showMessage(QStringLiteral("ERROR ") + e.description());
                    say(QStringLiteral("REFUSED %1").arg(n));
                }
            }
        } else if (command == QLatin1String("save-prices-rounds") && args.size() == 1) {
            const QList<PriceObservation> prices = readPrices(args.at(0));
            std::string request;
            for (int n = 1; std::getline(std::cin, request); ++n) {
                try {
                    engine.SavePrices(prices);
                    say(QStringLiteral("SAVED %1").arg(n));
                } catch (const AppError& e) {
                    host.showMessage(QStringLiteral("ERROR ") + e.description());
                    say(QStringLiteral("REFUSED %1").arg(n));
                }
            }
        } else {
            say(QStringLiteral("MESSAGE unknown command ") + command);
            return 2;
        }
    } catch (const AppError& e) {
        host.showMessage(QStringLiteral("ERROR ") + e.description());
    }
    if (ctx.dataSource == 1)
        say(QStringLiteral("POINTS %1").arg(point.seen));
    say(QStringLiteral("PEAK_KB %1").arg(PeakResidentKb()));
    say(QStringLiteral("DONE"));
    Connections::release();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return run(app.arguments().mid(1));
}
