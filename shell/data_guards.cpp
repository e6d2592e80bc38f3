#include "shell/data_guards.h"

#include "engine/zor_engine.h"

namespace DataGuards {

bool hasOutlets(const EngineContext& context) {
    return !ZOREngine(context).GetEst(OutletSearch::All, QStringLiteral("NONE")).isEmpty();
}

bool hasWeightDate(const EngineContext& context) { return !ZOREngine(context).GetWeightDate().isEmpty(); }

}  // namespace DataGuards
