#pragma once

struct EngineContext;

// The reads behind the guards of the start menu and of the compilation: both raise an
// AppError when the database cannot be read, so a failure is never taken for "no data".
namespace DataGuards {

bool hasOutlets(const EngineContext& context);     // at least one outlet is stored
bool hasWeightDate(const EngineContext& context);  // at least one outlet weight date is stored

}  // namespace DataGuards
