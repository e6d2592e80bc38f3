#include "engine/compile/compilation_run.h"

#include <QElapsedTimer>

namespace {

double seconds(QElapsedTimer& clock) {
    const double s = clock.nsecsElapsed() / 1e9;
    clock.restart();
    return s;
}

}  // namespace

PriceChain CompilationRun::BuildPriceChain(const CompileRequest& request) const {
    if (request.method == CompileMethod::Outlet)
        return BldEstProdPrice(request);
    if (request.method == CompileMethod::Region)
        return BldLocProdPrice(request);
    return BldProProdPrice(request);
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

CompilationOutcome CompilationRun::RunCompilation(const CompileRequest& request) const {
    for (const QString& month : {request.baseMonth, request.prevMonth, request.currMonth})
        if (!monthToDate(month).isValid())
            throw AppError(ErrorNumber::InvalidArgument,
                           QStringLiteral("\"%1\" is not a month of the form MM/yyyy.").arg(month));
    CompilationOutcome outcome;
    if (request.method == CompileMethod::Region &&
        !HasLocPriceRows(
            {monthToDate(request.baseMonth), monthToDate(request.prevMonth), monthToDate(request.currMonth)})) {
        outcome.noPriceData = outcome.noData = true;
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

    CompileRequest pass = request;
    int pricesWritten = 0;
    QStringList skipped;
    QElapsedTimer clock;
    for (bool secondPass = false;; secondPass = true) {
        pass.chained = request.chained || secondPass;
        ++outcome.passes;
        clock.start();
        PriceChain chain = BuildPriceChain(pass);
        const double buildTime = seconds(clock);
        giveBackFreedMemory();
        outcome.times.queries += chain.stats.querySeconds;
        outcome.times.build += buildTime - chain.stats.querySeconds;
        outcome.priceRowsRead += chain.stats.priceRows;
        if (chain.state == ChainState::NoPriceData) {
            outcome.noPriceData = outcome.noData = true;
            return outcome;
        }

        std::vector<ImputedFlags> flags;
        IndexResult result = Calculate(chain, pass, flags);
        if (chain.isEmpty() || result.isEmpty()) {
            outcome.noData = true;
            return outcome;
        }
        if (request.constantWeights &&
            (request.formula == Formula::JevonsGeoLaspeyres || request.formula == Formula::JevonsLaspeyres))
            result = ReImputeFinal(result, chain, request.formula, request.method == CompileMethod::Outlet ? 2 : 0);
        giveBackFreedMemory();
        ReportTable report = buildReportTable(chain, result);
        outcome.times.calculation += seconds(clock);

        const bool last = !request.twoStep || secondPass;
        outcome.saved = SaveReport(report, pass.baseMonth, pass.prevMonth, pass.currMonth, request.methodCode(),
                                   request.formula, report.flags, !last);
        pricesWritten += outcome.saved.pricesWritten;
        skipped += outcome.saved.skippedPrices;
        outcome.times.store += seconds(clock);
        if (last) {
            outcome.saved.pricesWritten = pricesWritten;
            outcome.saved.skippedPrices = skipped;
            outcome.chain = std::move(chain);
            outcome.result = std::move(result);
            outcome.report = std::move(report);
            return outcome;
        }
    }
}
