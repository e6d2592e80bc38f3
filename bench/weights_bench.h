#pragma once

#include "engine/store/engine_context.h"

// compile-bench weights: the item-weight distribution, then the global imputation of
// outlet and product weights, each timed beside the baseline of the same register (one
// plain read of the product rows and one bulk write of as many product-weight rows).
// Returns the program's exit code.
int runWeightsBench(EngineContext ctx);
