/*
 * Starts the two weights runs, giving each a DefaultWeightDateQuestion that lives on the stack for
 * that call only, so a run must not keep a reference to it.
 */
#include "ui/weights/weight_commands.h"

#include "engine/weights/item_weight_distribution.h"
#include "engine/weights/product_weight_imputation.h"
#include "ui/weights/default_weight_date_picker.h"

namespace WeightCommands {

void redistributeItemWeights(const EngineContext& context) {
    DefaultWeightDateQuestion weightDate(context);
    ItemWeightDistribution(context).RedistributeItemWeights(weightDate);
}

void globalImputeWeights(const EngineContext& context) {
    DefaultWeightDateQuestion weightDate(context);
    globalImputeProductWeights(context, weightDate);
}

}  // namespace WeightCommands
