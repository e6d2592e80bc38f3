/*
 * Yes-or-no checks that each run one engine query and test for returned rows.
 */
#include "app/data_guards.h"

#include "engine/zor_engine.h"

namespace DataGuards {

bool hasOutlets() { return !ZOREngine().GetEst(OutletSearch::All, QStringLiteral("NONE")).isEmpty(); }

bool hasWeightDate() { return !ZOREngine().GetWeightDate().isEmpty(); }

}  // namespace DataGuards
