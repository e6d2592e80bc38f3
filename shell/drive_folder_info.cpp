/*
 * Answers questions about volumes, folders and files through Qt's storage and file classes, and
 * makes, finds and deletes files. Several methods write back into their reference arguments, so
 * callers inside the class pass copies where the original must survive. The existence checks build
 * on each other: File_Exist() asks Drive_Exist(), Type_Of_Drive() and Folder_Exist() before it
 * looks for the file. Do_Pattern_Search() leaves its results in folders_, files_ and folderCount_,
 * which each new search clears.
 */
#include "shell/drive_folder_info.h"

#include "shell/file_paths.h"
#include "shell/temp_files.h"
#include "shell/user_prompts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <sys/stat.h>

namespace {

const QString kSlash = QStringLiteral("/");

// Attribute letters of an entry: D folder, R read-only, H hidden, A archive (a file).
int attributesOf(const QFileInfo& info) {
    int value = 0;
    if (info.isDir())
        value |= 16;
    else
        value |= 32;
    if (!info.isWritable())
        value |= 1;
    if (info.fileName().startsWith(QLatin1Char('.')))
        value |= 2;
    return value;
}

}  // namespace

// The name has at most eight characters, the closing "_" included: a length of 8 or more gives
// seven random letters, a length of 3 gives two, such as "QK_". From 2 upwards intLength comes
// back as the number of letters, so pass a variable that may change. Below 1 the name is empty.
QString DriveFolderInfo::Create_Temp_Name(int& intLength) const {
    QRandomGenerator random(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()));
    if (intLength < 1)
        return {};
    if (intLength == 1)
        return QStringLiteral("_");
    intLength = std::min(intLength, 8) - 1;
    QString name;
    for (int i = 0; i < intLength; ++i)
        name += QChar(u'A' + random.bounded(26));
    return name + QLatin1Char('_');
}

bool DriveFolderInfo::Get_Disk_Space(const QString& strPath, double& dblTotalSpace, double& dblFreeSpace,
                                     double& dblUsedSpace) const {
    try {
        // Zeroed before the checks, so a path that is empty or on no ready volume leaves three
        // zeros beside the false.
        dblTotalSpace = dblFreeSpace = dblUsedSpace = 0;
        if (strPath.trimmed().isEmpty())
            return false;
        const QStorageInfo volume(strPath.trimmed());
        if (!volume.isValid() || !volume.isReady())
            return false;
        dblTotalSpace = static_cast<double>(volume.bytesTotal());
        dblFreeSpace = static_cast<double>(volume.bytesFree());
        dblUsedSpace = dblTotalSpace - dblFreeSpace;
        return true;
    } catch (...) {
        return false;
    }
}

// Gives 0 for an empty text, 1 for no valid volume, 2 for one mounted under the media folders, 4
// for a network file system, 5 for a disc, 6 for one held in memory and 3 for the rest. On a valid
// volume strDriveLtr is replaced by its mount point.
int DriveFolderInfo::Type_Of_Drive(QString& strDriveLtr) const {
    if (strDriveLtr.trimmed().isEmpty())
        return 0;
    const QStorageInfo volume(strDriveLtr.trimmed());
    if (!volume.isValid()) {
        strDriveLtr = strDriveLtr.trimmed();
        return 1;
    }
    strDriveLtr = volume.rootPath();
    // The file system is tested before the mount point, so a disc mounted under /media/ gives 5,
    // not 2.
    const QString type = QString::fromLatin1(volume.fileSystemType()).toLower();
    if (type.startsWith(QLatin1String("nfs")) || type.contains(QLatin1String("cifs")) ||
        type.contains(QLatin1String("smb")) || type.contains(QLatin1String("sshfs")))
        return 4;
    if (type == QLatin1String("iso9660") || type == QLatin1String("udf"))
        return 5;
    if (type == QLatin1String("tmpfs") || type == QLatin1String("ramfs"))
        return 6;
    if (volume.rootPath().startsWith(QLatin1String("/media/")) ||
        volume.rootPath().startsWith(QLatin1String("/run/media/")))
        return 2;
    return 3;
}

bool DriveFolderInfo::Drive_Exist(const QString& strTmpSource) const {
    // An absolute local path: network paths ("//host/...") are no drive.
    if (!strTmpSource.startsWith(kSlash) || strTmpSource.startsWith(QLatin1String("//")))
        return false;
    // The roots come as one text with a NUL after each, as Available_Drives() joins them.
    const QStringList roots = Available_Drives().split(QChar(0), Qt::SkipEmptyParts);
    for (const QString& root : roots)
        if (strTmpSource.startsWith(root))
            return true;
    return false;
}

bool DriveFolderInfo::File_Exist(const QString& strSearchItem) const {
    const QString item = strSearchItem.trimmed();
    if (item.isEmpty() || !Drive_Exist(item))
        return false;
    // Type_Of_Drive() overwrites its argument, and item is still needed below.
    QString drive = item;
    const int type = Type_Of_Drive(drive);
    if (type < 1 || type > 6)
        return false;
    const int lastSlash = item.lastIndexOf(QLatin1Char('/'));
    // A slash at position 0 means the entry lies directly in the root, which needs no folder
    // check.
    if (lastSlash > 0) {
        QString folder = item.left(lastSlash + 1);
        if (!Folder_Exist(folder))
            return false;
    }
    const QFileInfo info(item);
    if (info.exists())
        return true;
    // A name with wildcards exists when at least one entry of its folder matches, folders and
    // hidden entries included. A file whose real name holds "*" or "?" was already found above.
    const QString name = info.fileName();
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')))
        return !QDir(info.path())
                    .entryList({name}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                    .isEmpty();
    return false;
}

QString DriveFolderInfo::Available_Drives() const {
    QString drives;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid())
            continue;
        drives += volume.rootPath();
        drives += QChar(0);
    }
    return drives;
}

// An existing strTEMP_Folder is used as it is; otherwise a new folder under the system's temporary
// folder is made and written back. A blank strPrefix is replaced by two random letters and "_",
// also for the caller to see.
QString DriveFolderInfo::Create_A_Temp_File(QString& strTEMP_Folder, QString& strTEMP_File, QString& strPrefix) const {
    QString folder = strTEMP_Folder;
    if (!folder.trimmed().isEmpty() && QFileInfo(folder.trimmed()).isDir()) {
        folder = Add_Trailing_Slash(folder);
    } else {
        int length = 8;
        folder = Add_Trailing_Slash(QDir::tempPath()) + Create_Temp_Name(length);
        QDir().mkpath(folder);
        folder = Add_Trailing_Slash(folder);
        strTEMP_Folder = folder;
    }
    if (strPrefix.trimmed().isEmpty()) {
        int length = 3;
        strPrefix = Create_Temp_Name(length);
    }
    strTEMP_File = TempFiles::CreateUniqueTempFile(folder, strPrefix);
    return strTEMP_File;
}

// Trims the caller's text and takes one trailing slash off it, whatever the answer.
bool DriveFolderInfo::Folder_Exist(QString& strFolder) const {
    strFolder = Remove_Trailing_Slash(strFolder.trimmed());
    if (strFolder.isEmpty())
        return false;
    return QFileInfo(strFolder).isDir();
}

// Takes off one slash at most, so "/" becomes empty; Folder_Exist() therefore answers false for
// the root.
QString DriveFolderInfo::Remove_Trailing_Slash(const QString& strPath) const {
    QString p = strPath.trimmed();
    if (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

QString DriveFolderInfo::Add_Trailing_Slash(const QString& strPath) const {
    const QString p = strPath.trimmed();
    return p.endsWith(QLatin1Char('/')) ? p : p + kSlash;
}

// Searches breadth first: folders_ is both the result and the queue, growing while the loop walks
// it. A blank path asks the user first and turns into "/" on Yes; on any other answer the lists
// stay empty.
void DriveFolderInfo::Do_Pattern_Search(QString& strPath, const QString& strPattern) {
    folders_.clear();
    files_.clear();
    folderCount_ = 0;
    if (strPath.trimmed().isEmpty()) {
        const auto answer = UserPrompts::show(
            {QMessageBox::Critical, QStringLiteral("Path Missing"),
             QStringLiteral("Need fully qualified path else the root folder / will become the starting point.  "
                            "Do you want to continue?"),
             QMessageBox::Yes | QMessageBox::No, QMessageBox::No});
        if (answer != QMessageBox::Yes)
            return;
        strPath = kSlash;
    }
    QString pattern = strPattern;
    // A pattern without wildcards matches anywhere in the name: "report" becomes "*report*".
    if (!pattern.contains(QLatin1Char('*')) && !pattern.contains(QLatin1Char('?')))
        pattern = QLatin1Char('*') + pattern + QLatin1Char('*');
    const QString root = QStorageInfo(strPath).rootPath();
    folders_ << Add_Trailing_Slash(strPath);
    // Goes by index and reads the size anew each time, because the folders appended below must be
    // visited too and appending can move the list's storage.
    for (int next = 0; next < folders_.size(); ++next) {
        const QDir dir(folders_[next]);
        ++folderCount_;
        for (const QFileInfo& f : dir.entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::System)) {
            // Tested before adding, so files_ never holds more than kMaxFiles. The files found up
            // to then stay available after the warning.
            if (files_.size() >= kMaxFiles) {
                UserPrompts::show({QMessageBox::Warning, QStringLiteral("Too many files"),
                                   QStringLiteral("File count has exceeded ") +
                                       QLocale(QLocale::English).toString(kMaxFiles) +
                                       QStringLiteral("\nCannot continue.")});
                return;
            }
            FoundFile found;
            found.name = f.fileName();
            // The folder is stored without the volume's mount point: on a volume mounted at
            // "/data", "/data/in/" becomes "/in/".
            found.folder = Add_Trailing_Slash(f.absolutePath()).mid(root.size());
            found.size = f.size();
            found.attributes = Attribute_String(attributesOf(f));
            found.created = f.birthTime().toString();
            found.accessed = f.lastRead().toString();
            found.written = f.lastModified().toString();
            files_ << found;
        }
        // Linked folders are not entered, since a link to a folder above would make the search go
        // round in circles. The pattern is left out here, so folders are searched whatever their
        // names.
        for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
            if (!sub.isSymLink())
                folders_ << Add_Trailing_Slash(sub.absoluteFilePath());
    }
}

// Combinations without a case of their own give an empty text.
QString DriveFolderInfo::Attribute_String(int lngValue) const {
    switch (lngValue) {
    case 1: return QStringLiteral("R");
    case 2: return QStringLiteral("H");
    case 3: return QStringLiteral("RH");
    case 4: return QStringLiteral("S");
    case 5: return QStringLiteral("RS");
    case 6: return QStringLiteral("HS");
    case 7: return QStringLiteral("RHS");
    case 16: return QStringLiteral("D");
    case 17: return QStringLiteral("DR");
    case 18: return QStringLiteral("DH");
    case 19: return QStringLiteral("DRH");
    case 20: return QStringLiteral("DS");
    case 23: return QStringLiteral("DRHS");
    case 32: return QStringLiteral("A");
    case 33: return QStringLiteral("RA");
    case 34: return QStringLiteral("HA");
    case 35: return QStringLiteral("RHA");
    case 39: return QStringLiteral("RHSA");
    case 48: return QStringLiteral("DA");
    case 49: return QStringLiteral("DRA");
    case 50: return QStringLiteral("DHA");
    case 51: return QStringLiteral("DRHA");
    case 52: return QStringLiteral("DSA");
    case 53: return QStringLiteral("DRSA");
    case 54: return QStringLiteral("DHSA");
    case 55: return QStringLiteral("DRHSA");
    default: return {};
    }
}

// Without a usable volume the name and the type come back as 260 spaces, while strDriveLtr and
// strVolSN keep what they held.
void DriveFolderInfo::Get_Volume_Info(QString& strDriveLtr, QString& strVolName, QString& strFileSysType,
                                      QString& strVolSN) const {
    const QStorageInfo volume(strDriveLtr.trimmed().isEmpty() ? QString() : strDriveLtr.trimmed());
    struct stat st {};
    if (!volume.isValid() || ::stat(QFile::encodeName(volume.rootPath()).constData(), &st) != 0) {
        strVolName = QString(260, QLatin1Char(' '));
        strFileSysType = QString(260, QLatin1Char(' '));
        return;
    }
    strDriveLtr = Add_Trailing_Slash(volume.rootPath());
    strVolName = volume.name().trimmed().isEmpty() ? QStringLiteral("No_Label") : volume.name();
    strFileSysType = QString::fromLatin1(volume.fileSystemType());
    // The serial is the device number of the mount point, cut to 32 bits and shown as two groups
    // of four hex digits: 0x801 gives "0000-0801".
    const quint32 serial = static_cast<quint32>(st.st_dev);
    strVolSN = QStringLiteral("%1-%2")
                   .arg(serial >> 16, 4, 16, QLatin1Char('0'))
                   .arg(serial & 0xFFFF, 4, 16, QLatin1Char('0'))
                   .toUpper();
}

QString DriveFolderInfo::Remove_Nulls(const QString& strInput) const { return FilePaths::TrimAtNul(strInput); }

// Deletes the contents first, then the folder itself. The caller's text loses its trailing slash.
// The first file that cannot be removed ends the work on its folder, with whatever went before
// already deleted.
bool DriveFolderInfo::DelTree32(QString& strPathToDel) const {
    try {
        if (strPathToDel.endsWith(QLatin1Char('/')))
            strPathToDel.chop(1);
        // The root of the system is never emptied.
        if (strPathToDel.isEmpty())
            return false;
        const QDir dir(strPathToDel);
        if (!dir.exists())
            return false;
        QStringList entries;
        for (const QFileInfo& f :
             dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            entries << f.absoluteFilePath();
        for (QString path : entries) {
            const QFileInfo f(path);
            // isDir() follows links, so the link test keeps the recursion out of a linked folder;
            // the link itself is removed as a file.
            if (f.isDir() && !f.isSymLink()) {
                DelTree32(path);
            } else {
                QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                if (!QFile::remove(path))
                    return false;
            }
        }
        // rmdir takes an empty folder only, so a subfolder that could not be deleted makes this
        // false as well, although the recursive call's answer is not looked at.
        return QDir().rmdir(strPathToDel);
    } catch (...) {
        return false;
    }
}

// Finds out by trying: a folder counts as restricted unless a small file can be created, written
// and removed in it. A blank path counts as restricted.
bool DriveFolderInfo::IsThisRestricted(const QString& strPath) const {
    if (strPath.trimmed().isEmpty())
        return true;
    const QString file = Add_Trailing_Slash(strPath) + QStringLiteral("_Test.$$$");
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write("x\n") != 2)
        return true;
    f.close();
    return !QFile::remove(file);
}

QString DriveFolderInfo::Shrink_2_Fit(const QString& strInText, int intMaxLen) const {
    const QString text = strInText.trimmed();
    if (text.size() <= intMaxLen)
        return text;
    // Starting at 2 skips a leading "/" or "//", so the head is "/home/" or "//host/". Without a
    // later slash there is nothing to cut between, and the text comes back whole.
    const int headEnd = text.indexOf(QLatin1Char('/'), 2);
    if (headEnd < 0)
        return text;
    const QString head = text.left(headEnd + 1);
    QString tail = text.mid(headEnd);  // begins with "/"
    // Drops leading folders until the text fits. "/home/user/projects/data/file.txt" at 25: the
    // tail "/projects/data/file.txt" makes 6 + 3 + 23 = 32, too long; "/data/file.txt" makes 6 + 3
    // + 14 = 23, giving "/home/.../data/file.txt". The last name is never cut, so a long one can
    // leave the result above intMaxLen.
    do {
        const int next = tail.indexOf(QLatin1Char('/'), 1);
        if (next < 0)
            break;
        tail = tail.mid(next);
    } while (head.size() + 3 + tail.size() > intMaxLen);
    return head + QStringLiteral("...") + tail;
}
