#pragma once

#include "engine/store/engine_context.h"

// The size of a synthetic register.
struct RegisterSize {
    int outlets = 100;
    int varietiesPerOutlet = 20;
    int months = 12;
};

// Makes the database hold the schema, the reference tables and a synthetic register:
// outlets with products of two varieties each, weights that sum properly, a
// placeholder price on every product row and a price per variety and month from
// 01/2002 with realistic movements and a few percent of gaps and imputed prices.
// Returns the number of price rows written.
long long generateRegister(const EngineContext& ctx, const RegisterSize& size);
