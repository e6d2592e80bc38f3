#pragma once

#include "engine/store/engine_context.h"

// Adds to a generated register what the weights runs work from: one area per weights
// area code of its outlets, an item weight in every area for every level-6 item its
// products fall under (numbered area after area, as a saved sheet), and sample groups
// 1 to 6 in turn. Returns the number of item weights written.
int generateWeightData(const EngineContext& ctx);
