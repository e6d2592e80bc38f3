#pragma once

#include "engine/compile/index_result.h"
#include "engine/store/engine_core.h"

// The constant-weight re-imputation: the aggregates' indices recomputed with the
// weights the builder gave every price row, priced or not.
class ReImpute : public virtual EngineCore {
public:
    // indexArray the calculator's result, iResult the price chain the calculator was
    // given, ImputeFormula 2 or 5, compileMethod 2 by outlet, else 0. Returns the
    // re-imputed copy; flags and LTPR(t-1) stay as they were. A row whose LTPR(t-1) is
    // 0 keeps the calculator's STPR. Errors: source "ReImputeFinalIndexErr, ZOREngine".
    IndexResult ReImputeFinal(const IndexResult& indexArray, const PriceChain& iResult, int ImputeFormula,
                              int compileMethod = 0) const;
};
