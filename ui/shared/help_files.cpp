/*
 * Turns help numbers and file names into paths and opens them on the desktop. Each Show or Open
 * function ends in openFile, which tells the user about a failure; an empty path stands for "no
 * such help" and ends in that message too.
 */
#include "ui/shared/help_files.h"

#include "shell/user_prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace HelpFiles {
namespace {

// A file that is missing or cannot be opened is said plainly, with the reason, rather
// than left to the desktop.
bool openFile(const QString& path, const QString& fragment = {}) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        UserPrompts::inform(QStringLiteral("The help file \"%1\" cannot be found.")
                                .arg(path.isEmpty() ? QStringLiteral("(none)") : QDir::toNativeSeparators(path)));
        return false;
    }
    // The result is the reason for failure, so empty means the file was opened.
    const QString why = UserPrompts::openFileWithDesktop(path, fragment);
    if (why.isEmpty())
        return true;
    UserPrompts::inform(
        QStringLiteral("The help file \"%1\" cannot be opened: %2.").arg(QDir::toNativeSeparators(path), why));
    return false;
}

}  // namespace

QString HelpFolder() { return QCoreApplication::applicationDirPath() + QStringLiteral("/REZ_Iziv"); }

QString GetHelpFile(int helpFile) {
    return helpFile == 1 ? HelpFolder() + QStringLiteral("/REZ_Iziv.html") : QString();
}

void ShowHelpContents(int helpFile) { openFile(GetHelpFile(helpFile)); }

void ShowHelpContext(int helpFile, int contextId) {
    // The context number becomes the page's fragment: 12 gives "topic12".
    openFile(GetHelpFile(helpFile), QStringLiteral("topic%1").arg(contextId));
}

bool OpenHelpDocument(const QString& fileName, bool inHelpFolder) {
    // An empty name stays empty instead of becoming the bare folder path, so the message says
    // "(none)".
    const QString path = fileName.isEmpty() ? QString()
                         : inHelpFolder     ? HelpFolder() + QLatin1Char('/') + fileName
                                            : fileName;
    return openFile(path);
}

// Page 1 alone has a document; another number passes an empty name and gets the message.
void ShowHelpPage(int page) { OpenHelpDocument(page == 1 ? QStringLiteral("REZ_Iziv.htm") : QString(), true); }

}  // namespace HelpFiles
