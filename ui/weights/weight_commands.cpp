#include "ui/weights/weight_commands.h"

#include "engine/weights/item_weight_distribution.h"
#include "engine/weights/product_weight_imputation.h"

namespace WeightCommands {

void redistributeItemWeights(const EngineContext& context) {
    ItemWeightDistribution(context).RedistributeItemWeights();
}

void globalImputeWeights(const EngineContext& context) { globalImputeProductWeights(context); }

}  // namespace WeightCommands
