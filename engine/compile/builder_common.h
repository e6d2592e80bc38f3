#pragma once

#include "engine/compile/compile_request.h"
#include "engine/compile/monthly_prices.h"
#include "engine/store/engine_host.h"
#include "platform/core/free_memory.h"

#include <QElapsedTimer>
#include <functional>
#include <memory>

// Places one monthly price in a row of the price chain by its month; shared by the
// builders. Imputed prices (or a missing flag) count only when they are included.
struct ChainMonths {
    int base, prev, curr;  // month numbers, as the monthly price rows carry them
    bool chained = false;
    bool includeImputed = false;

    explicit ChainMonths(const CompileRequest& request);
    void place(const MonthlyPriceRow& record, PriceChainRow& row, bool placeBase) const;
    // By region the base price is read when chained too, whatever the imputed option
    // (the chain link then replaces the base by the stored index).
    void placeByRegion(const MonthlyPriceRow& record, PriceChainRow& row) const;
};

// Where a build says which of its stages runs ("Compiling the data, please wait ..."):
// the compilation window shows it over its preview. Empty: nobody is told.
using BuildCaption = std::function<void(const QString& caption)>;

// Runs a builder's price query for the request's three months, noting in stats how
// many rows it gave and how long it took.
MonthlyPriceRows readBuildPrices(BuildStats& stats, const CompileRequest& request,
                                 const std::function<MonthlyPriceRows(const QList<QDate>&)>& query);

// The status text, progress value, yield and cancel test of a builder's record loop,
// done once per batch of records.
class BuildLoop {
public:
    BuildLoop(EngineHost& host, const QString& caption, const QString& text, int records);
    // False when the user cancelled. status() makes the status text, only when shown.
    bool step(int index, const std::function<QString()>& status);

private:
    EngineHost& host_;
    std::unique_ptr<ProgressSink> progress_;
    QElapsedTimer shown_;  // since the status and the bar were last shown
};
