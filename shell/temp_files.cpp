#include "shell/temp_files.h"

#include "platform/core/identity.h"
#include "shell/file_paths.h"
#include "shell/user_prompts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace TempFiles {
namespace {

QString g_prefix;
std::function<unsigned()> g_numberSource;

unsigned systemChosenNumber() {
    if (g_numberSource)
        return g_numberSource();
    return static_cast<unsigned>(QDateTime::currentMSecsSinceEpoch() & 0xFFFF);
}

// The names GetTempFileNameText hands out, with the workbook extensions.
const QRegularExpression& ownWorkbookName() {
    static const QRegularExpression re(QStringLiteral("^~(X0|\\d{2})[0-9A-F]{5}\\.xlsx?$"));
    return re;
}

}  // namespace

QString TempFolder() {
    QString user = GetNetworkUserName();
    user.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    return QDir::tempPath() + QStringLiteral("/VAD-") + user + QLatin1Char('/');
}

bool MakeTempFolder() {
    const QString folder = TempFolder().trimmed();
    if (!QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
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
    const QString folder = TempFolder().trimmed();
    for (int round = 0; round < 0x10000; ++round) {
        if (!MakeTempFolder())
            UserPrompts::show({QMessageBox::Warning, QStringLiteral("ZEREduvo"),
                               QStringLiteral("Your temporary file area [") + folder.toUpper() +
                                   QStringLiteral("] may be set to an invalid drive.")});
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
        if (QFileInfo::exists(base + extension)) {
            QFile::remove(base + QStringLiteral(".tmp"));
            continue;
        }
        QFile::remove(base + QStringLiteral(".tmp"));
        return (base + extension).trimmed();
    }
    return {};
}

void DeleteTempWorkbooks() {
    const QDir dir(TempFolder().trimmed());
    if (!dir.exists())
        return;
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden)) {
        if (ownWorkbookName().match(f.fileName()).hasMatch())
            QFile::remove(f.absoluteFilePath());
    }
}

}  // namespace TempFiles
