/*
 * Answers each guard by running a store's query on the given context and testing its result for
 * emptiness; nothing is kept here between calls.
 */
#include "shell/data_guards.h"

#include "engine/queries/outlet_weights.h"
#include "engine/store/engine_part.h"
#include "engine/store/outlet_search.h"

namespace DataGuards {

bool hasOutlets(const EngineContext& context) {
    return !EnginePart<OutletSearch>(context).GetEst(OutletSearch::All, QStringLiteral("NONE")).isEmpty();
}

bool hasWeightDate(const EngineContext& context) {
    return !EnginePart<OutletWeightStore>(context).GetWeightDate().isEmpty();
}

}  // namespace DataGuards
