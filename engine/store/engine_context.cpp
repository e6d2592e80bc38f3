#include "engine/store/engine_context.h"

#include "engine/store/engine_host.h"

EngineContext& EngineContext::global() {
    static EngineContext context;
    return context;
}

EngineHost& EngineContext::hostOrSilent() const {
    static SilentHost silent;
    return host ? *host : silent;
}
