#include "app/app_host.h"

#include "app/main_window.h"
#include "shell/user_prompts.h"
#include "platform/core/identity.h"
#include "ui/shared/progress_window.h"

#include <QCoreApplication>

void AppHost::setStatus(const QString& text) { main_.setStatusText(text); }

std::unique_ptr<ProgressSink> AppHost::openProgress(const QString& caption, const QString& text) {
    return OpenProgressWindow(*this, caption, text, &main_);
}

void AppHost::yield() { QCoreApplication::processEvents(); }

void AppHost::showMessage(const QString& text) { UserPrompts::inform(text); }

QString AppHost::userName() const { return GetNetworkUserName(); }
QString AppHost::machineName() const { return CurrentMachineName(); }
