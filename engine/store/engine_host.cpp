/*
 * Out-of-line answers of the windowless host, each independent of the others: progress is
 * discarded and an error is reduced to text.
 */
#include "engine/store/engine_host.h"

#include "platform/core/app_error.h"
#include "platform/core/identity.h"

#include <QDir>
#include <QUuid>

std::unique_ptr<ProgressSink> SilentHost::openProgress(const QString&, const QString&) {
    return std::make_unique<SilentProgress>();
}

// Only the description reaches showMessage, which a subclass may override.
void SilentHost::reportError(const AppError& error) { showMessage(error.description()); }

QString SilentHost::userName() const { return GetNetworkUserName(); }
QString SilentHost::machineName() const { return CurrentMachineName(); }

QString SilentHost::temporaryFileName(const QString& extension) {
    // The random UUID keeps names apart; no file is created, and the extension must bring its own
    // dot.
    return QDir::tempPath() + QStringLiteral("/vad-") + QUuid::createUuid().toString(QUuid::WithoutBraces) + extension;
}
