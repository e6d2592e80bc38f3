#include "engine/compile/compilation_run.h"

#include "engine/compile/calc_common.h"
#include "engine/store/native_sql.h"
#include "engine/store/stepped_work.h"

#include <QElapsedTimer>
#include <optional>

namespace {

double seconds(QElapsedTimer& clock) {
    const double s = clock.nsecsElapsed() / 1e9;
    clock.restart();
    return s;
}

}  // namespace

void CheckCompileMonths(const CompileRequest& request) {
    const QString source = QStringLiteral("RunCompilation, ZOREngine");
    for (const QString& month : {request.baseMonth, request.prevMonth, request.currMonth})
        if (!monthToDate(month).isValid())
            throw AppError(ErrorNumber::InvalidArgument,
                           QStringLiteral("\"%1\" is not a month of the form MM/yyyy.").arg(month), source);
    const QDate base = monthToDate(request.baseMonth);
    const QDate prev = monthToDate(request.prevMonth);
    const QDate curr = monthToDate(request.currMonth);
    if (curr <= prev)
        throw AppError(ErrorNumber::InvalidArgument,
                       QStringLiteral("The current month %1 must come after the previous month %2. Nothing was "
                                      "compiled or stored.")
                           .arg(request.currMonth, request.prevMonth),
                       source);
    if (base > prev)
        throw AppError(ErrorNumber::InvalidArgument,
                       QStringLiteral("The base month %1 must not come after the previous month %2. Nothing was "
                                      "compiled or stored.")
                           .arg(request.baseMonth, request.prevMonth),
                       source);
}

PriceChain CompilationRun::BuildPriceChain(const CompileRequest& request, const BuildCaption& caption) const {
    CheckCompileMonths(request);
    if (request.method == CompileMethod::Outlet)
        return BldEstProdPrice(request);
    if (request.method == CompileMethod::Region)
        return BldLocProdPrice(request, caption);
    return BldProProdPrice(request, caption);
}

IndexResult CompilationRun::Calculate(const PriceChain& chain, const CompileRequest& request,
                                      std::vector<ImputedFlags>& flags) const {
    if (request.method == CompileMethod::Outlet)
        return CalcOutletMain(chain, request.baseMonth, request.prevMonth, request.currMonth, request.formula, flags,
                              request.chained);
    if (request.method == CompileMethod::Region)
        return CalcLocMain(chain, request.baseMonth, request.prevMonth, request.currMonth, request.formula, flags,
                           request.chained);
    return CalcProdMain(chain, request.baseMonth, request.prevMonth, request.currMonth, request.formula, flags,
                        request.chained);
}

CompilationOutcome CompilationRun::RunCompilation(const CompileRequest& request, const BuildCaption& caption) const {
    // Its reads, builders, calculation and save are one command: one bound for their waits.
    const CommandBound waits;
    CheckCompileMonths(request);
    CompilationOutcome outcome;
    // Months without a price have no data for any method, which is said before anything
    // else is asked of them; by region the windows say it in the builder's words.
    if (!HasPriceRows(
            {monthToDate(request.baseMonth), monthToDate(request.prevMonth), monthToDate(request.currMonth)})) {
        outcome.noData = true;
        outcome.noPriceData = request.method == CompileMethod::Region;
        return outcome;
    }
    // The second pass of a two-step imputation is chained on the previous month: make
    // sure it can run before the first pass writes anything.
    if (request.twoStep && monthToDate(request.baseMonth) != monthToDate(request.prevMonth) &&
        !HasStoredCompilation(request.prevMonth, request.methodCode(), request.formula))
        throw AppError(ErrorNumber::Refused,
                       QStringLiteral("The two-step imputation compiles a second time chained on %1, but no "
                                      "compilation of %1 with this method and formula is stored. Compile %1 "
                                      "first, or choose the previous month as the base month.")
                           .arg(request.prevMonth),
                       QStringLiteral("RunCompilation, ZOREngine"));
    if (!request.twoStep) {
        runPasses(request, caption, outcome);
        return outcome;
    }
    // Both passes, and the prices the first one imputes, are one transaction: a failure
    // or a second pass without data leaves the stored set and the prices as they were.
    struct NothingKept {};
    try {
        inTransaction([&](Transaction&) {
            runPasses(request, caption, outcome);
            if (outcome.noData)
                throw NothingKept{};
        });
    } catch (const NothingKept&) {
        outcome.saved = {};
    }
    return outcome;
}

void CompilationRun::runPasses(const CompileRequest& request, const BuildCaption& caption,
                               CompilationOutcome& outcome) const {
    CompileRequest pass = request;
    int pricesWritten = 0;
    QStringList skipped;
    QElapsedTimer clock;
    for (bool secondPass = false;; secondPass = true) {
        pass.chained = request.chained || secondPass;
        ++outcome.passes;
        clock.start();
        PriceChain chain = BuildPriceChain(pass, caption);
        const double buildTime = seconds(clock);
        GiveBackFreedMemory();
        outcome.times.queries += chain.stats.querySeconds;
        outcome.times.build += buildTime - chain.stats.querySeconds;
        outcome.priceRowsRead += chain.stats.priceRows;
        if (chain.state == ChainState::NoPriceData) {
            outcome.noPriceData = outcome.noData = true;
            return;
        }

        IndexResult result;
        ReportTable report;
        const bool last = !request.twoStep || secondPass;
        // Whether the pass had a result, then calculated and stored.
        auto calculateAndSave = [&](Transaction* tx) {
            std::vector<ImputedFlags> flags;
            // The calculation and the report table need no database: they run beside the
            // event loop, which keeps the windows painting, while the database removes on
            // the transaction's own handle the set this pass replaces (other commands are
            // refused while the transaction is open).
            std::optional<NativeHandle> handle;
            QList<SqlStatement> removal;
            if (tx) {
                handle.emplace(tx->database(), tx->dialect());
                removal = setRemoval(*tx, pass.currMonth, request.methodCode(), request.formula);
            }
            bool hasResult = false;
            whileStepping(host(), 0,
                          {[&](WorkSteps&) {
                               if (handle)
                                   nativeExec(*handle, removal);
                           },
                           [&](WorkSteps&) {
                               result = Calculate(chain, pass, flags);
                               if (chain.isEmpty() || result.isEmpty())
                                   return;
                               hasResult = true;
                               if (request.constantWeights && (request.formula == Formula::JevonsGeoLaspeyres ||
                                                               request.formula == Formula::JevonsLaspeyres))
                                   result = ReImputeFinal(result, chain, request.formula,
                                                          request.method == CompileMethod::Outlet ? 2 : 0);
                               GiveBackFreedMemory();
                               report = buildReportTable(chain, result);
                           }},
                          [] { return false; });
            // A stop during the calculation is told as the compilation's, never as a
            // save's that had not begun.
            if (host().cancelRequested()) {
                host().setCancel(false);
                throw AppError(ErrorNumber::Cancelled, CalcMessage::calculationCancelled());
            }
            if (!hasResult)
                return false;
            outcome.times.calculation += seconds(clock);
            outcome.saved = saveReport(report, pass.baseMonth, pass.prevMonth, pass.currMonth, request.methodCode(),
                                       request.formula, report.flags, !last, tx != nullptr);
            return true;
        };
        bool stored = false;
        if (chain.state == ChainState::Built && !chain.isEmpty()) {
            // The save's transaction opens before the calculation, so that the database
            // removes the set this pass replaces while the calculation runs. A pass
            // without a result takes the removal back.
            struct NoResult {};
            try {
                inTransaction([&](Transaction& tx) {
                    if (!calculateAndSave(&tx))
                        throw NoResult{};
                });
                stored = true;
            } catch (const NoResult&) {
            }
        } else {
            stored = calculateAndSave(nullptr);
        }
        if (!stored) {
            outcome.noData = true;
            return;
        }
        pricesWritten += outcome.saved.pricesWritten;
        skipped += outcome.saved.skippedPrices;
        outcome.times.store += seconds(clock);
        if (last) {
            outcome.saved.pricesWritten = pricesWritten;
            outcome.saved.skippedPrices = skipped;
            outcome.chain = std::move(chain);
            outcome.result = std::move(result);
            outcome.report = std::move(report);
            return;
        }
    }
}
