#include "app/app_host.h"

#include "app/main_window.h"
#include "ui/shared/frm_progbar.h"

#include <QCoreApplication>

void AppHost::setStatus(const QString& text) { main_.setStatusText(text); }

std::unique_ptr<ProgressSink> AppHost::openProgress(const QString& caption, const QString& text) {
    return OpenProgressWindow(*this, caption, text, &main_);
}

void AppHost::yield() { QCoreApplication::processEvents(); }
