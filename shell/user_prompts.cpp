#include "shell/user_prompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>

namespace UserPrompts {
namespace {
BoxHandler g_boxes;
InputHandler g_inputs;
UrlHandler g_urls;
}  // namespace

QMessageBox::StandardButton show(const Box& box) {
    if (g_boxes)
        return g_boxes(box);
    QMessageBox m(box.icon, box.title.isEmpty() ? QApplication::applicationName() : box.title, box.text, box.buttons,
                  QApplication::activeWindow());
    if (box.defaultButton != QMessageBox::NoButton)
        m.setDefaultButton(box.defaultButton);
    return static_cast<QMessageBox::StandardButton>(m.exec());
}

void inform(const QString& text) { show(Box{QMessageBox::NoIcon, {}, text}); }

QString input(const Input& box) {
    if (g_inputs)
        return g_inputs(box);
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(),
                                               box.title.isEmpty() ? QApplication::applicationName() : box.title,
                                               box.prompt, QLineEdit::Normal, box.text, &ok);
    return ok ? text : QString();
}

bool openWithDesktop(const QUrl& url) {
    if (g_urls)
        return g_urls(url);
    return QDesktopServices::openUrl(url);
}

QString openFileWithDesktop(const QString& path, const QString& fragment) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return QStringLiteral("it does not exist");
    if (info.isDir())
        return QStringLiteral("it is a folder");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("it cannot be read (%1)").arg(file.errorString());
    file.close();
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    if (!fragment.isEmpty())
        url.setFragment(fragment);
    if (!openWithDesktop(url))
        return QStringLiteral("no program of the desktop opens it");
    return {};
}

void setBoxHandler(BoxHandler handler) { g_boxes = std::move(handler); }
void setInputHandler(InputHandler handler) { g_inputs = std::move(handler); }
void setUrlHandler(UrlHandler handler) { g_urls = std::move(handler); }
BoxHandler boxHandler() { return g_boxes; }
InputHandler inputHandler() { return g_inputs; }
UrlHandler urlHandler() { return g_urls; }

}  // namespace UserPrompts
