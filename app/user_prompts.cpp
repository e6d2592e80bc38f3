/*
 * Shows message boxes and opens URLs for the program. A handler, once set, takes the call in place
 * of Qt and its answer is returned as it is; with none set, the real box or desktop is used.
 */
#include "app/user_prompts.h"

#include <QApplication>
#include <QDesktopServices>

namespace UserPrompts {
namespace {
BoxHandler g_boxes;
UrlHandler g_urls;
}  // namespace

QMessageBox::StandardButton show(const Box& box) {
    if (g_boxes)
        return g_boxes(box);
    // An empty title, as inform() passes, becomes the application's name.
    QMessageBox m(box.icon, box.title.isEmpty() ? QApplication::applicationName() : box.title, box.text, box.buttons,
                  QApplication::activeWindow());
    if (box.defaultButton != QMessageBox::NoButton)
        m.setDefaultButton(box.defaultButton);
    return static_cast<QMessageBox::StandardButton>(m.exec());
}

void inform(const QString& text) { show(Box{QMessageBox::NoIcon, {}, text}); }

bool openWithDesktop(const QUrl& url) {
    if (g_urls)
        return g_urls(url);
    return QDesktopServices::openUrl(url);
}

void setBoxHandler(BoxHandler handler) { g_boxes = std::move(handler); }
void setUrlHandler(UrlHandler handler) { g_urls = std::move(handler); }

}  // namespace UserPrompts
