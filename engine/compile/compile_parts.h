#pragma once

// The parts of the engine that compile indices, gathered for the engine's base list.
#include "engine/compile/builder_outlet.h"
#include "engine/compile/calc_outlet.h"

class CompileParts : public virtual BuilderOutlet, public virtual CalcOutlet {};
