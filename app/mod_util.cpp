/*
 * Answers small questions about paths, dates and names, and manages the names of temporary
 * workbooks. For a new name, GetTempFileNameText lets CreateUniqueTempFile claim a number with a
 * .tmp file, then builds the workbook name from prefix and number. DeleteTempWorkbooks later
 * recognises such names by the pattern in ownWorkbookName, so the naming and the pattern must
 * change together. The current prefix and the replaceable number source are globals shared by the
 * calls.
 */
#include "app/mod_util.h"

#include "app/user_prompts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace modUtil {
namespace {

QString g_prefix;
std::function<unsigned()> g_numberSource;

unsigned systemChosenNumber() {
    if (g_numberSource)
        return g_numberSource();
    // Keeps the low 16 bits of the clock in milliseconds, a value from 0 to 65535 that starts over
    // about every 65.5 seconds.
    return static_cast<unsigned>(QDateTime::currentMSecsSinceEpoch() & 0xFFFF);
}

// The names GetTempFileNameText hands out, with the workbook extensions.
const QRegularExpression& ownWorkbookName() {
    // The prefix is "~X0" or "~" with two digits, followed by exactly five upper-case hexadecimal
    // digits, as in "~X00003F.xls" or "~0100A2C.xlsx".
    static const QRegularExpression re(QStringLiteral("^~(X0|\\d{2})[0-9A-F]{5}\\.xlsx?$"));
    return re;
}

}  // namespace

QString StripQuotes(const QString& text) {
    QString t = text.trimmed();
    // The length test keeps a single quote character from being taken for both ends of a pair.
    // Spaces inside the quotes stay, since trimming came first.
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        t = t.mid(1, t.size() - 2);
    return t;
}

bool FileExists(const QString& path) {
    QString p = StripQuotes(path);
    if (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    // Wildcards are refused before the disk is asked, so a pattern does not count as a file even
    // if a file bears that very name.
    if (p.isEmpty() || p.contains(QLatin1Char('*')) || p.contains(QLatin1Char('?')))
        return false;
    const QFileInfo info(p);
    if (!info.isFile())
        return false;
    // Opening the file tests that it can really be read; the QFile closes it again when it goes
    // out of scope.
    QFile f(p);
    return f.open(QIODevice::ReadOnly);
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
    // at + 1 keeps the slash: "/a/b.txt" gives "/a/".
    return at < 0 ? QString() : path.left(at + 1);
}

// "AB12xy" gives 2; a text without digits gives its full length.
int CountTrailingNonDigits(const QString& text) {
    int n = 0;
    for (int i = text.size() - 1; i >= 0 && !text.at(i).isDigit(); --i)
        ++n;
    return n;
}

// The date is set to day 1 before the month is shifted, so month lengths do not matter: 31 March
// gives 1 February, and any day in January gives 1 December of the year before.
QDate FirstDayOfPreviousMonth(const QDate& date) { return QDate(date.year(), date.month(), 1).addMonths(-1); }

QDate FirstDayOfNextMonth(const QDate& date) { return QDate(date.year(), date.month(), 1).addMonths(1); }

QString TempFolder() {
    QString user = GetNetworkUserName();
    // The user name becomes part of a folder name, so other characters turn into "_". "a b/c"
    // gives "a_b_c", and a slash cannot add a folder level.
    user.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return QDir::tempPath() + QStringLiteral("/VAD-") + user + QLatin1Char('/');
}

void setTempNumberSource(std::function<unsigned()> source) { g_numberSource = std::move(source); }

QString TempNamePrefix() { return g_prefix.isEmpty() ? QStringLiteral("~X0") : g_prefix; }

// With number 0 a taken name leads on to the next number; a given number gets one try only.
QString CreateUniqueTempFile(const QString& folder, const QString& prefix, unsigned number) {
    const bool chosen = number == 0;
    unsigned n = chosen ? systemChosenNumber() : number;
    for (int tries = 0; tries < 0x10000; ++tries) {
        // Keeps the number within 1 to FFFF: after FFFF the sum is 10000 hexadecimal, which is
        // masked to 0 and then becomes 1.
        n &= 0xFFFF;
        if (n == 0)
            n = 1;
        const QString path = folder + prefix.left(3) + QString::number(n, 16).toUpper() + QStringLiteral(".tmp");
        QFile f(path);
        // NewOnly makes the test for an existing file and the creation one step, so two callers
        // cannot both get the same path.
        if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
        // If the open failed although no such file exists, the cause lies elsewhere, for instance
        // in a missing folder, and further numbers would not help.
        if (!chosen || !QFileInfo::exists(path))
            return {};
        ++n;
    }
    return {};
}

QString GetTempFileNameText(const QString& extension, const QString&) {
    if (g_prefix.isEmpty())
        g_prefix = QStringLiteral("~X0");
    const QString folder = TempFolder().trimmed();
    for (int round = 0; round < 0x10000; ++round) {
        // mkpath also succeeds when the folder is already there. After a failure the user is
        // warned, and the attempt below normally ends with an empty result.
        if (!QDir().mkpath(folder)) {
            UserPrompts::show({QMessageBox::Warning, QStringLiteral("ZEREduvo"),
                               QStringLiteral("Your temporary file area [") + folder.toUpper() +
                                   QStringLiteral("] may be set to an invalid drive.")});
        } else {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        // A copy, because g_prefix may move on below while this name must still be built with the
        // old prefix.
        const QString prefix = g_prefix;
        const QString made = CreateUniqueTempFile(folder, prefix);
        if (made.isEmpty())
            return {};
        QFile::remove(made);
        const QString name = TrimAtNul(made).trimmed();
        // Cuts the bare number out of the path and pads it to five digits: "~X03F.tmp" gives "3F",
        // then "0003F", and the base name "~X00003F".
        QString number = name.mid(folder.size() + prefix.size());
        number.chop(4);  // ".tmp"
        const QString base = folder + prefix + number.rightJustified(5, QLatin1Char('0'));
        // At the last number the prefix moves on for later names. "X0" is not a number and counts
        // as 0, so "~X0" is followed by "~01", then "~02".
        if (base.endsWith(QLatin1String("FFFF"))) {
            bool ok = false;
            int value = prefix.mid(1, 2).toInt(&ok);
            if (!ok)
                value = prefix.at(1).isDigit() ? prefix.mid(1, 1).toInt() : 0;
            g_prefix = prefix.left(1) + QStringLiteral("%1").arg(value + 1, 2, 10, QLatin1Char('0'));
        }
        // A workbook of that name is still there, so another round draws a new number.
        if (QFileInfo::exists(base + extension)) {
            QFile::remove(base + QStringLiteral(".tmp"));
            continue;
        }
        QFile::remove(base + QStringLiteral(".tmp"));
        return (base + extension).trimmed();
    }
    return {};
}

QString TrimAtNul(const QString& text) {
    const int at = text.indexOf(QChar(0));
    return at < 0 ? text : text.left(at);
}

QString GetMdbFileName(const QString& path) {
    if (path.isEmpty() || !path.contains(QLatin1String(".db3")))
        return {};
    // Without a slash lastIndexOf gives -1, so the whole text is returned.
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

// Major version 0 has no case in the table and falls to the default text.
QString GetWindowsVersionName() { return WindowsVersionName(0, 0, false); }

void DeleteTempWorkbooks() {
    const QDir dir(TempFolder().trimmed());
    if (!dir.exists())
        return;
    // Hidden files are listed too; files whose names do not fit the pattern stay.
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
        if (ownWorkbookName().match(f.fileName()).hasMatch())
            QFile::remove(f.absoluteFilePath());
    }
}

void RestoreWindowProc() {}

}  // namespace modUtil
