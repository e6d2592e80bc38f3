#pragma once

struct EngineContext;

namespace CompilationGuard {

// True when the database holds an outlet weight date; otherwise the user has been told
// why ("No data is available for compilation!", or the database error as it is) and
// the caller opens nothing.
bool IsDataAvailable(const EngineContext& context);

}  // namespace CompilationGuard
