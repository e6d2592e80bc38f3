#include "shell/user_prompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <algorithm>

namespace UserPrompts {
namespace {
BoxHandler g_boxes;
InputHandler g_inputs;
UrlHandler g_urls;

// Qt starts the desktop's launcher for a file and forgets it, so a launcher that finds
// no program for the file fails unseen. Started here, its end is watched.
bool launchWatched(const QString& launcher, const QUrl& url, const LateFailure& failedLater) {
    auto* process = new QProcess(qApp);
    process->setProgram(launcher);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(process, &QProcess::finished, process,
                     [process, failedLater](int exitCode, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if ((status != QProcess::NormalExit || exitCode != 0) && failedLater)
                             failedLater(kNoDesktopProgram);
                     });
    process->start();
    if (process->waitForStarted())
        return true;
    delete process;
    return false;
}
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
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(box.title.isEmpty() ? QApplication::applicationName() : box.title);
    dialog.setLabelText(box.prompt);
    dialog.setTextValue(box.text);
    // Wide enough to show the proposed text (a path) whole, within the screen.
    if (auto* edit = dialog.findChild<QLineEdit*>()) {
        const int screen = dialog.screen() ? dialog.screen()->availableGeometry().width() : 1024;
        const int wanted = edit->fontMetrics().horizontalAdvance(box.text) + 4 * edit->fontMetrics().averageCharWidth();
        edit->setMinimumWidth(std::min(wanted, screen * 3 / 4));
    }
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

bool openWithDesktop(const QUrl& url, const LateFailure& failedLater) {
    if (g_urls)
        return g_urls(url);
    if (url.isLocalFile())
        if (const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open")); !launcher.isEmpty())
            return launchWatched(launcher, url, failedLater);
    return QDesktopServices::openUrl(url);
}

QString openFileWithDesktop(const QString& path, const QString& fragment, const LateFailure& failedLater) {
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
    if (!openWithDesktop(url, failedLater))
        return kNoDesktopProgram;
    return {};
}

void setBoxHandler(BoxHandler handler) { g_boxes = std::move(handler); }
void setInputHandler(InputHandler handler) { g_inputs = std::move(handler); }
void setUrlHandler(UrlHandler handler) { g_urls = std::move(handler); }
BoxHandler boxHandler() { return g_boxes; }
InputHandler inputHandler() { return g_inputs; }
UrlHandler urlHandler() { return g_urls; }

}  // namespace UserPrompts
