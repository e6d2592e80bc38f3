#pragma once

struct EngineContext;

namespace TimeSeriesGuard {

// modUtil.IsTimeSeriesReportReady: true when a compilation is stored; otherwise the user
// has been told "Time Series Report is not ready." and the caller opens nothing. A
// database error is raised to the caller as it is.
bool IsTimeSeriesReportReady(const EngineContext& context);

}  // namespace TimeSeriesGuard
