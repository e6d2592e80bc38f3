#pragma once

#include "engine/compile/compile_request.h"
#include "engine/compile/monthly_prices.h"
#include "engine/store/engine_host.h"
#include "platform/core/free_memory.h"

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

// A builder's record loop under its progress display: the records go through body in a
// work beside the event loop (whileStepping, a turn per batch of records), while the
// status text of the record reached and the bar follow at a pace and a close of the
// display stops the loop.
class BuildLoop {
public:
    BuildLoop(EngineHost& host, const QString& caption, const QString& text, int records);
    // body(i) for i from 0 on, until it answers false or every record has been through.
    // status(i) makes the status text of record i, on this thread, only when shown: it
    // may read only what body leaves alone. False when the user cancelled; a loop that
    // is not stoppable goes on to the end all the same.
    bool run(const std::function<bool(int)>& body, const std::function<QString(int)>& status, bool stoppable = true);

private:
    EngineHost& host_;
    int records_;
    std::unique_ptr<ProgressSink> progress_;
};
