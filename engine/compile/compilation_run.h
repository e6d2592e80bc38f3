#pragma once

#include "engine/compile/builder_outlet.h"
#include "engine/compile/builder_product.h"
#include "engine/compile/builder_region.h"
#include "engine/compile/calc_outlet.h"
#include "engine/compile/calc_product.h"
#include "engine/compile/calc_region.h"
#include "engine/compile/reimpute.h"
#include "engine/compile/report_store.h"

// The wall time of each stage of a compilation run, in seconds, over all its passes.
struct StageTimes {
    double queries = 0, build = 0, calculation = 0, store = 0;
};

// What a compilation run hands back for the report window.
struct CompilationOutcome {
    PriceChain chain;    // of the last pass
    IndexResult result;  // of the last pass, re-imputed where asked
    ReportTable report;  // the report array with its flags
    // "No data is available for compilation": the three months hold no price row (decided
    // before any progress display opens), or a pass had no result. Nothing is stored.
    bool noData = false;
    // By region, with no price row in the months: the windows show "Price data is not
    // ready for the compiling period" (CalcMessage::noPriceData()) and stop. noData is
    // set with it, so that a caller that only knows noData stops too.
    bool noPriceData = false;
    int passes = 0;
    int priceRowsRead = 0;
    SaveReportOutcome saved;  // of the last save; prices written over all passes
    StageTimes times;
};

// The compilation run: builder, calculator, optional constant-weight re-imputation,
// the report and its store, and the two-step loop. The compilation window and the
// benchmark call it.
class CompilationRun
    : public virtual BuilderOutlet
    , public virtual BuilderRegion
    , public virtual BuilderProduct
    , public virtual CalcOutlet
    , public virtual CalcRegion
    , public virtual CalcProduct
    , public virtual ReImpute
    , public virtual ReportStore {
public:
    // caption hears the stages of each pass's build (BuildCaption).
    CompilationOutcome RunCompilation(const CompileRequest& request, const BuildCaption& caption = {}) const;

    // The builder and calculator of the request's method.
    PriceChain BuildPriceChain(const CompileRequest& request, const BuildCaption& caption = {}) const;
    IndexResult Calculate(const PriceChain& chain, const CompileRequest& request,
                          std::vector<ImputedFlags>& flags) const;

private:
    // The one or two passes of a run, each built, calculated and stored.
    void runPasses(const CompileRequest& request, const BuildCaption& caption, CompilationOutcome& outcome) const;
};

// Refuses months that are no months, a current month not after the previous one and a
// base month after the previous one, before anything is read or stored.
void CheckCompileMonths(const CompileRequest& request);
