#pragma once

#include "engine/compile/index_result.h"
#include "engine/store/engine_core.h"

// Texts of the calculators' refusals.
namespace CalcMessage {
// Bad input data: the description every calculator raises.
QString critical();
// A build the user cancelled reaches the calculator with no rows.
QString cancelled();
// A chained compilation whose previous month has no stored compilation.
QString noStoredPrevious();
}

// Raises the refusals for a chain a calculator cannot work on (a cancelled build, a
// chained build without its previous compilation), with the calculator's source.
void checkChainState(const PriceChain& chain, const QString& source);

// The calculator of a compilation by outlet.
class CalcOutlet : public virtual EngineCore {
public:
    // STPR, updated weight, index and LTPR(t-1) of every row (varieties, products,
    // outlets, the nation) with formula 1, 2 or 5; iFlag is filled with the imputed
    // flags of gap filling. The months are accepted and not used. Bad input data
    // raises "Critical input data error." with the source "CalcOutLet, ZOREngine".
    IndexResult CalcOutletMain(const PriceChain& inArr, const QString& bMonth, const QString& pMonth,
                               const QString& cMonth, int ImputeFormula, std::vector<ImputedFlags>& iFlag,
                               bool IsChained = false) const;
};
