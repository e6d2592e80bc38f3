/*
 * Shows an open or save dialog, or passes the request to an installed handler, which then answers
 * in place of every dialog until it is replaced by null.
 */
#include "shell/file_dialogs.h"

#include <QFileDialog>

namespace FileDialogs {
namespace {
Handler g_handler;
}  // namespace

Choice ask(QWidget* parent, const Request& request) {
    if (g_handler)
        return g_handler(request);
    const QString filters = request.filters.join(QStringLiteral(";;"));
    QString selected = request.filters.value(request.filter);
    const QString path = request.kind == Request::Kind::Open
                             ? QFileDialog::getOpenFileName(parent, request.title, request.start, filters, &selected)
                             : QFileDialog::getSaveFileName(parent, request.title, request.start, filters, &selected);
    // A filter text not in the list gives indexOf -1, which becomes 0.
    return {path, std::max(0, int(request.filters.indexOf(selected)))};
}

void setHandler(Handler handler) { g_handler = std::move(handler); }
Handler handler() { return g_handler; }

}  // namespace FileDialogs
