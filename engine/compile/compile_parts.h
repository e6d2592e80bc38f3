#pragma once

// The parts of the engine that compile indices, gathered for the engine's base list.
#include "engine/compile/calc_region.h"
#include "engine/compile/compilation_run.h"

class CompileParts : public virtual CompilationRun, public virtual CalcRegion {};
