#include "shell/user_prompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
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

// A box's text as it fits the screen: the lines that take at most half the screen's
// height (a line wider than the box's text counted for every line it wraps onto), then
// "and N more" for the lines left out. The whole text then goes into the box's details,
// which scroll; the box and its buttons stay on the screen.
void fitToScreen(QMessageBox& m, const QString& text) {
    const QWidget* parent = m.parentWidget();
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QFontMetrics metrics(m.font());
    // The width a message box wraps its text at, at most.
    const int lineWidth = std::max(1, std::min(room.width() / 2, 500));
    const int mostLines = std::max(3, room.height() / 2 / std::max(1, metrics.lineSpacing()));
    const QStringList lines = text.split(QLatin1Char('\n'));
    int used = 0;
    int kept = 0;
    for (const QString& line : lines) {
        const int wraps = std::max(1, (metrics.horizontalAdvance(line) + lineWidth - 1) / lineWidth);
        if (used + wraps > mostLines - 1)
            break;
        used += wraps;
        ++kept;
    }
    if (kept == lines.size())
        return;
    QStringList shown = lines.mid(0, kept);
    if (kept == 0) {
        // One line longer than the room: its beginning.
        shown << metrics.elidedText(lines.first(), Qt::ElideRight, lineWidth * (mostLines - 1));
        kept = 1;
    }
    if (lines.size() > kept)
        shown << QStringLiteral("and %1 more").arg(lines.size() - kept);
    m.setText(shown.join(QLatin1Char('\n')));
    m.setDetailedText(text);
}

// A text whose lines set their parts apart by tabs (a report of figures) shows them in
// columns: tab stops in a proportional font leave figures after labels of different
// widths at different places.
void tabsAsColumns(QMessageBox& m, const QString& text) {
    if (!text.contains(QLatin1Char('\t')) || !m.detailedText().isEmpty())
        return;
    QString rows;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QStringList parts = line.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        rows += QStringLiteral("<tr>");
        for (int p = 0; p < parts.size(); ++p)
            rows += QStringLiteral("<td%1>%2</td>")
                        .arg(p + 1 == parts.size() && parts.size() < 2 ? QStringLiteral(" colspan=\"2\"") : QString(),
                             parts.at(p).trimmed().toHtmlEscaped());
        rows += QStringLiteral("</tr>");
    }
    m.setTextFormat(Qt::RichText);
    m.setText(QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">%1</table>").arg(rows));
}

}  // namespace

int titleWidth(const QDialog& dialog) {
    // Title bars show the title in a bold font; their icon and buttons take about as much
    // as eight average characters on each side.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int wanted = metrics.horizontalAdvance(dialog.windowTitle()) + 16 * metrics.averageCharWidth();
    const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    return std::min(wanted, screen ? screen->availableGeometry().width() * 9 / 10 : wanted);
}

namespace {

// Holds a dialog at least as wide as its title when it shows, whatever size its maker
// fixed after asking for it (a size fixed from a layout's hint knows no minimum width).
class TitleWidthHold : public QObject {
public:
    // Found again by its name: the class has no meta-object of its own for findChild to tell.
    static constexpr const char* kName = "titleWidthHold";

    explicit TitleWidthHold(QDialog& dialog) : QObject(&dialog) {
        setObjectName(QLatin1String(kName));
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QDialog*>(watched)) {
                const int width = titleWidth(*dialog);
                if (dialog->width() < width) {
                    if (dialog->maximumWidth() < width)
                        dialog->setMaximumWidth(width);
                    dialog->setMinimumWidth(width);
                    dialog->resize(width, dialog->height());
                }
            }
        return false;
    }
};

}  // namespace

void wideAsTitle(QDialog& dialog) {
    const int width = titleWidth(dialog);
    if (!dialog.findChild<QObject*>(QLatin1String(TitleWidthHold::kName), Qt::FindDirectChildrenOnly))
        new TitleWidthHold(dialog);
    dialog.setMinimumWidth(std::max(dialog.minimumWidth(), width));
    // A box or question that sizes itself by its layout (a question lays itself out when
    // first measured) is held open by an empty row as wide as the title.
    (void)dialog.minimumSizeHint();
    QLayout* layout = dialog.layout();
    if (!layout)
        return;
    const QMargins margins = layout->contentsMargins();
    auto* row =
        new QSpacerItem(width - margins.left() - margins.right(), 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    if (auto* grid = qobject_cast<QGridLayout*>(layout))
        grid->addItem(row, grid->rowCount(), 0, 1, grid->columnCount());
    else
        layout->addItem(row);
}

QMessageBox::StandardButton show(const Box& box) {
    if (g_boxes)
        return g_boxes(box);
    QMessageBox m(box.icon, box.title.isEmpty() ? QApplication::applicationName() : box.title, box.text, box.buttons,
                  QApplication::activeWindow());
    fitToScreen(m, box.text);
    tabsAsColumns(m, box.text);
    if (!box.details.isEmpty())
        m.setDetailedText(box.details);
    if (box.defaultButton != QMessageBox::NoButton)
        m.setDefaultButton(box.defaultButton);
    wideAsTitle(m);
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
    wideAsTitle(dialog);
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

void tellWrittenFile(const QString& path) {
    show({QMessageBox::Information,
          {},
          QStringLiteral("The file was written to \"%1\". No program of the desktop opens it: open it from there "
                         "with a program that reads it.")
              .arg(QDir::toNativeSeparators(path))});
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
