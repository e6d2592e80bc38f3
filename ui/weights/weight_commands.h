#pragma once

struct EngineContext;

// The weights commands of the Utilities menu. Each run shows its progress, messages and
// errors through the engine's host, and asks for a missing weight date in the default
// weight date window.
namespace WeightCommands {

// "Global Distribute Item Weights".
void redistributeItemWeights(const EngineContext& context);
// "Global Impute Product Weights": the adjusted outlet weights, then, however that ended,
// the product and variety weights from them.
void globalImputeWeights(const EngineContext& context);

}  // namespace WeightCommands
