#pragma once

#include "engine/store/engine_context.h"
#include "engine/weights/weight_run.h"

// The global redistribution of the item weights by area (modItemWeight), started by
// "Global Distribute Item Weights" and by the worksheet's save of an item-weight sheet.
class ItemWeightDistribution {
public:
    explicit ItemWeightDistribution(const EngineContext& context);

    // At the default weight date (asked through the prompt when it is empty; no date
    // chosen, nothing happens; a date that is no date is refused before any table is
    // touched):
    // 1. tblProdWeight is emptied and seeded again from tblProd, in one transaction.
    // 2. Each area's item weights, in the order they were saved (GetItemWeight), go in
    //    equal parts to the varieties of that area's compiled outlets whose codes begin
    //    with the item's code (weight W/n, share W/n/100); where item codes overlap, the
    //    item later in that order leaves its values. The user may cancel between items.
    //    An item without a weight, or with one below 0, stops the run: its message names
    //    the item, never the success message.
    // 3. Each outlet's products weigh the sum of their varieties (an empty weight
    //    counting 0), their shares the part of the outlet's total, each variety the
    //    share 1/k of its product's k varieties; the total becomes the outlet weight and
    //    adjusted weight. An outlet whose total is 0 is left as it is.
    // The run is one transaction: cancelled, stopped by a failed write or an error, the
    // weights stay as they were before it. Progress, status texts and messages go
    // through the host; an error that ends the run goes to the error reporter
    // ("RedistributeItemWeights, modItemWeight").
    WeightRunOutcome RedistributeItemWeights(WeightDatePrompt& prompt) const;

private:
    const EngineContext& context_;
};
