/*
 * Answers lookups on the shell's shared values, falling back to a silent host or an empty path.
 */
#include "engine/store/engine_context.h"

#include "engine/store/engine_host.h"
#include "platform/core/app_error.h"
#include "platform/db/database_target.h"

EngineContext& EngineContext::global() {
    static EngineContext context;
    return context;
}

EngineHost& EngineContext::hostOrSilent() const {
    static SilentHost silent;
    return host ? *host : silent;
}

QString EngineContext::workingFile() const {
    if (connString.trimmed().isEmpty())
        return {};
    // An AppError from reading the string ends as a server does: it is dropped and the empty path
    // returned.
    try {
        const DatabaseTarget live = DatabaseTarget::fromConnectionString(connString);
        if (live.kind == DatabaseTarget::Kind::File)
            return live.file;
    } catch (const AppError&) {
    }
    return {};
}
