#include "engine/store/engine_host.h"

#include "platform/core/app_error.h"
#include "platform/core/identity.h"

std::unique_ptr<ProgressSink> EngineHost::openProgress(const QString&, const QString&) {
    return std::make_unique<SilentProgress>();
}

QString EngineHost::userName() const { return GetNetworkUserName(); }
QString EngineHost::machineName() const { return CurrentMachineName(); }

void EngineHost::reportError(const AppError& error) { showMessage(error.description()); }
