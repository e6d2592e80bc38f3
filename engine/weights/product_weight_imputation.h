#pragma once

#include "engine/store/engine_context.h"
#include "engine/weights/weight_run.h"

// Product and variety weights from the adjusted outlet weights (modZORVMain), for the
// compiled outlets at the default weight date: an outlet's adjusted weight is divided
// over its products in proportion to their shares (in equal parts when their shares
// are all 0), each product's weight over its varieties in proportion to theirs (in
// equal parts when one of them weighs 0 or their shares are all 0); the shares become
// equal parts 1/k of the outlet's k products and 1/j of a product's j varieties.
class ProductWeightImputation {
public:
    explicit ProductWeightImputation(const EngineContext& context);

    // The weight date is asked through the prompt when the setting is empty. The data
    // set is the pre-compile check's. An outlet whose product shares add up to
    // more than 1, or a product whose varieties' shares do (both within 1e-9, so that
    // the equal parts of an earlier run pass), is left as it is and named in the closing
    // message, which then does not claim success. A row without a share or adjusted
    // weight, or with one below 0 (which would spread), ends the run with its outlet
    // named, nothing written. The data set is read beside the event
    // loop under the run's progress display: closed then, the run ends cancelled with
    // nothing written.
    WeightRunOutcome ImputeAllProdWeights(WeightDatePrompt& prompt) const;

private:
    const EngineContext& context_;
};

// "Global Impute Product Weights": the adjusted outlet weights, then the product and
// variety weights from them, in one transaction: a failure, a stop or a kill anywhere
// leaves both as they were. The outlet list and the product data set are read beside
// the event loop before it; the weight date is asked through the prompt when the
// setting is empty.
WeightRunOutcome globalImputeProductWeights(const EngineContext& context, WeightDatePrompt& prompt);
