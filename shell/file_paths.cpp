/*
 * Helpers that take apart path texts, ask the system about files and name standard folders. They
 * keep no state between calls. FileExists builds on two of the others: StripQuotes cleans its
 * input and WhyUnreadable decides whether the file can be read.
 */
#include "shell/file_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace FilePaths {

QString StripQuotes(const QString& text) {
    QString t = text.trimmed();
    // A lone quote mark both starts and ends its text, so the length check leaves it as it is.
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        t = t.mid(1, t.size() - 2);
    return t;
}

bool FileExists(const QString& path) {
    QString p = StripQuotes(path);
    if (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    // A path of "/" is empty by now. Names with * or ? are refused as search patterns, although
    // Linux allows them in file names.
    if (p.isEmpty() || p.contains(QLatin1Char('*')) || p.contains(QLatin1Char('?')))
        return false;
    const QFileInfo info(p);
    return info.isFile() && WhyUnreadable(p).isEmpty();
}

QString WhyUnreadable(const QString& path) {
    // Asked of the system, never by opening the file: a process's locks on a file end
    // with the close of any descriptor it has of it, and the database file is one whose
    // locks the program's connections hold.
    if (::access(QFile::encodeName(path).constData(), R_OK) == 0)
        return {};
    // errno holds the reason only until another system call fails, so it is read at once.
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString GetProgramFilesFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString GetWindowsOrSystemFolder(bool systemFolder) {
    return systemFolder ? QStringLiteral("/usr/lib/") : QDir::rootPath();
}

QString GetFolderOfPath(const QString& path) {
    const int at = path.lastIndexOf(QLatin1Char('/'));
    return at < 0 ? QString() : path.left(at + 1);
}

// "AB12xy" gives 2; a text without digits gives its whole length.
int CountTrailingNonDigits(const QString& text) {
    int n = 0;
    for (int i = text.size() - 1; i >= 0 && !text.at(i).isDigit(); --i)
        ++n;
    return n;
}

QString TrimAtNul(const QString& text) {
    const int at = text.indexOf(QChar(0));
    return at < 0 ? text : text.left(at);
}

QString GetMdbFileName(const QString& path) {
    if (path.isEmpty() || !path.contains(QLatin1String(".db3")))
        return {};
    // Without a "/" lastIndexOf gives -1, so the cut starts at 0 and keeps the whole text.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString WindowsVersionName(int major, int minor, bool ntPlatform) {
    switch (major) {
    case 3: return ntPlatform ? QStringLiteral("Windows NT 3.x") : QStringLiteral("Windows 3.x");
    case 4:
        if (ntPlatform)
            return QStringLiteral("Windows NT 4.0");
        return minor == 0 ? QStringLiteral("Windows 95") : QStringLiteral("Windows 98");
    case 5:
        if (minor == 0)
            return QStringLiteral("Windows_2000");
        if (minor == 1)
            return QStringLiteral("Windows_XP");
        return {};
    case 6: return QStringLiteral("Windows_Vista");
    default: return QStringLiteral("Unknown Windows Version");
    }
}

// Major 0 matches no case and so takes the default name.
QString GetWindowsVersionName() { return WindowsVersionName(0, 0, false); }

}  // namespace FilePaths
