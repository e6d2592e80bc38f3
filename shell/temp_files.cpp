#include "shell/temp_files.h"

#include "platform/core/app_error.h"
#include "shell/data_folder.h"
#include "shell/file_paths.h"
#include "shell/user_prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TempFiles {
namespace {

QString g_prefix;
std::function<unsigned()> g_numberSource;

// Unpredictable, so nobody can name a file the program is about to write.
unsigned systemChosenNumber() {
    if (g_numberSource)
        return g_numberSource();
    return QRandomGenerator::system()->bounded(1u, 0x10000u);
}

AppError unusable(const QString& folder, const QString& why) {
    return AppError(ErrorNumber::FileAccess,
                    QStringLiteral("The program's temporary folder \"%1\" cannot be used: %2.").arg(folder, why));
}

// Makes the folder (0700) or checks the one there: a folder, not a link, of this
// process's user and closed to everyone else. A folder of ours with looser rights
// (an older version made it so) is closed.
void makePrivateFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        throw unusable(folder, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        throw unusable(folder, QString::fromLocal8Bit(std::strerror(errno)));
    if (S_ISLNK(st.st_mode))
        throw unusable(folder, QStringLiteral("it is a link"));
    if (!S_ISDIR(st.st_mode))
        throw unusable(folder, QStringLiteral("it is not a folder"));
    if (st.st_uid != ::geteuid())
        throw unusable(folder, QStringLiteral("it belongs to another user"));
    if ((st.st_mode & 0077) != 0 && ::chmod(path.constData(), 0700) != 0)
        throw unusable(folder, QStringLiteral("others may use it and its rights cannot be closed"));
}

// Creates a new empty file of the user's alone; false when anything stands at the name.
bool createExclusively(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The names GetTempFileNameText hands out, with the workbook extensions.
const QRegularExpression& ownWorkbookName() {
    static const QRegularExpression re(QStringLiteral("^~(X0|\\d{2})[0-9A-F]{5}\\.xlsx?$"));
    return re;
}

}  // namespace

QString TempFolder() {
    // The runtime folder is the user's own (Qt checks its owner and rights); the cache
    // folder lies in the user's home.
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        throw unusable(QStringLiteral("VAD"), QStringLiteral("the system names no runtime or cache folder"));
    QDir().mkpath(base);
    const QString folder = base + QStringLiteral("/VAD");
    makePrivateFolder(folder);
    return folder + QLatin1Char('/');
}

namespace {
// A path a fixed name is written at: a link standing there (or a plain file with other
// names too, a hard link) would be written through, and is removed first.
QString plainFileAt(const QString& path) {
    struct stat st {};
    const bool standing = ::lstat(QFile::encodeName(path).constData(), &st) == 0;
    if (standing && (!S_ISREG(st.st_mode) || st.st_nlink > 1) && !QFile::remove(path))
        throw unusable(path, QStringLiteral("something that is no plain file stands at that name"));
    return path;
}
}  // namespace

QString TempFilePath(const QString& name) { return plainFileAt(TempFolder() + name); }

QString PrintFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString PrintFilePath(const QString& name) { return plainFileAt(PrintFolder() + name); }

QString PageFolderFor(const QString& programDir) {
    const QString dir = QDir::cleanPath(programDir);
    if (!IsInstalledProgramFolder(dir) && QFileInfo(dir).isDir() &&
        ::access(QFile::encodeName(dir).constData(), W_OK) == 0)
        return dir + QLatin1Char('/');
    return PrintFolder();
}

QString PageFilePath(const QString& name) {
    return plainFileAt(PageFolderFor(QCoreApplication::applicationDirPath()) + name);
}

bool MakeTempFolder() {
    try {
        TempFolder();  // makes it for the user alone and checks it
        return true;
    } catch (const AppError&) {
        return false;
    }
}

void setTempNumberSource(std::function<unsigned()> source) { g_numberSource = std::move(source); }

QString TempNamePrefix() { return g_prefix.isEmpty() ? QStringLiteral("~X0") : g_prefix; }

QString CreateUniqueTempFile(const QString& folder, const QString& prefix, unsigned number) {
    const bool chosen = number == 0;
    unsigned n = chosen ? systemChosenNumber() : number;
    for (int tries = 0; tries < 0x10000; ++tries) {
        n &= 0xFFFF;
        if (n == 0)
            n = 1;
        const QString path = folder + prefix.left(3) + QString::number(n, 16).toUpper() + QStringLiteral(".tmp");
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        if (!chosen || !QFileInfo::exists(path))
            return {};
        ++n;
    }
    return {};
}

QString GetTempFileNameText(const QString& extension, const QString&) {
    if (g_prefix.isEmpty())
        g_prefix = QStringLiteral("~X0");
    QString folder;
    try {
        folder = TempFolder();
    } catch (const AppError& e) {
        UserPrompts::show({QMessageBox::Warning, QStringLiteral("ZEREduvo"),
                           QStringLiteral("Your temporary file area [") + e.description() +
                               QStringLiteral("] may be set to an invalid drive.")});
        return {};
    }
    for (int round = 0; round < 0x10000; ++round) {
        const QString prefix = g_prefix;
        const QString made = CreateUniqueTempFile(folder, prefix);
        if (made.isEmpty())
            return {};
        QFile::remove(made);
        const QString name = FilePaths::TrimAtNul(made).trimmed();
        QString number = name.mid(folder.size() + prefix.size());
        number.chop(4);  // ".tmp"
        const QString base = folder + prefix + number.rightJustified(5, QLatin1Char('0'));
        if (base.endsWith(QLatin1String("FFFF"))) {
            bool ok = false;
            int value = prefix.mid(1, 2).toInt(&ok);
            if (!ok)
                value = prefix.at(1).isDigit() ? prefix.mid(1, 1).toInt() : 0;
            g_prefix = prefix.left(1) + QStringLiteral("%1").arg(value + 1, 2, 10, QLatin1Char('0'));
        }
        QFile::remove(base + QStringLiteral(".tmp"));
        // Taken by the program's own file: the system is asked again.
        if (createExclusively(base + extension))
            return base + extension;
    }
    return {};
}

void DeleteTempWorkbooks() {
    QString folder;
    try {
        folder = TempFolder();
    } catch (const AppError&) {
        return;  // nothing of the program's can be there
    }
    const QDir dir(folder);
    if (!dir.exists())
        return;
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
        if (ownWorkbookName().match(f.fileName()).hasMatch())
            QFile::remove(f.absoluteFilePath());
    }
}

}  // namespace TempFiles
