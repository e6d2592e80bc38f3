#pragma once

#include "engine/store/engine_context.h"
#include "engine/store/query_result.h"
#include "engine/weights/weight_run.h"
#include "engine/weights/weight_writer.h"

#include <optional>

// Adjusted outlet weights by sample group (modZORVMain): within an area, the weight of
// the outlets that do not report (status other than 5) passes to the reporting outlets
// of the same sample group. Group 1 (certainty): an active outlet gets its own weight
// over the group's active weight, times the group's weight. Groups 2 to 6: every active
// outlet gets (1/n) x T/A x T, n the group's outlets, T its weight and A its active
// weight. Inactive outlets get 0; an outlet in no group keeps its adjusted weight. An
// outlet weight below 0 in a group, which would spread into the others', stops the run
// with its outlet named and nothing changed.
class OutletWeightImputation {
public:
    explicit OutletWeightImputation(const EngineContext& context);

    // Every area at the default weight date (asked through the prompt when it is empty),
    // each once, with progress. An outlet deleted meanwhile is passed over. All or
    // nothing: an error (to the error reporter, "ImputeAllEstWeights, modZORVMain") or a
    // failed write leaves the adjusted weights of before.
    WeightRunOutcome ImputeAllEstWeights(WeightDatePrompt& prompt) const;

    // The area of one outlet at the weight date of the product window, run when the user
    // presses Enter in its weight box: the texts of its weight, date and outlet-number
    // boxes. An empty weight or date is asked for; a date or number that does not read
    // changes nothing, quietly, as does an outlet without an area.
    WeightRunOutcome ImputeEstWeight(const QString& txtEstWeight, const QString& txtWeightDate,
                                     const QString& txtEstSN) const;

    // The global run in its steps, for a command that joins it to more work in one
    // transaction (the product weights after it).
    struct Start {
        QueryResult outlets;  // every outlet, read beside the event loop
        QueryResult strata;   // every outlet's weight rows, read with them
        QDate weightDate;     // the default weight date
    };
    // The outlets and the weight date (asked through the prompt when the setting is
    // empty); none when there is nothing to do, the read was cancelled or the date
    // refused (outcome says which).
    std::optional<Start> start(WeightDatePrompt& prompt, WeightRunOutcome& outcome) const;
    // Every area's adjusted weights, written through writer inside the caller's
    // transaction, with progress. False when a write failed or a weight was refused (its
    // message shown): the caller rolls back.
    bool imputeEveryArea(const Start& run, WeightWriter& writer) const;
    // A writer that tells a failed write as "Saving Adjusted Weights error. ".
    WeightWriter writer() const;
    // The error source of the global run.
    static QString failureSource();

private:
    const EngineContext& context_;
};
