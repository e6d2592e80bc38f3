#pragma once

#include "engine/store/table_store.h"
#include "engine/compile/compile_parts.h"

// The one engine class: every procedure that needs data makes its own, calls it and
// lets it go. It is put together from one part per concern; it keeps no state between
// calls but the outlet record.
class ZOREngine final : public TableStore,
                        public CompileParts {
public:
    explicit ZOREngine(const EngineContext& context = EngineContext::global()) : EngineCore(context) {}
};
