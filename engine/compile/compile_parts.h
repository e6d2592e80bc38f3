#pragma once

// The parts of the engine that compile indices, gathered for the engine's base list.
#include "engine/compile/compilation_run.h"

class CompileParts : public virtual CompilationRun {};
