/*
 * Queries the stored report dates afresh at each call and keeps no state; an empty list alone
 * makes it inform the user and return false.
 */
#include "ui/compile/time_series_guard.h"

#include "engine/queries/time_series.h"
#include "engine/store/engine_part.h"
#include "shell/user_prompts.h"

namespace TimeSeriesGuard {

bool IsTimeSeriesReportReady(const EngineContext& context) {
    if (!EnginePart<TimeSeriesQueries>(context).getTSRDates().isEmpty())
        return true;
    UserPrompts::inform(QStringLiteral("Time Series Report is not ready."));
    return false;
}

}  // namespace TimeSeriesGuard
