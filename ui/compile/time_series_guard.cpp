#include "ui/compile/time_series_guard.h"

#include "engine/zor_engine.h"
#include "shell/user_prompts.h"

namespace TimeSeriesGuard {

bool IsTimeSeriesReportReady(const EngineContext& context) {
    if (!ZOREngine(context).getTSRDates().isEmpty())
        return true;
    UserPrompts::inform(QStringLiteral("Time Series Report is not ready."));
    return false;
}

}  // namespace TimeSeriesGuard
