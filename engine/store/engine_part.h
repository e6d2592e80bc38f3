#pragma once

#include "engine/store/engine_core.h"

// The engine made of the parts a caller uses, for a file that needs one concern of it
// (EnginePart<NotesStore>(context).GetNotes(...)): it includes only that part's header,
// and a change to another part does not rebuild it. ZOREngine is the engine of every part.
template <class... Parts>
class EnginePart final : public Parts... {
public:
    explicit EnginePart(const EngineContext& context) : EngineCore(context) {}
    // The engine keeps the context by reference: a temporary one would be gone before
    // the first call.
    explicit EnginePart(EngineContext&&) = delete;
};
