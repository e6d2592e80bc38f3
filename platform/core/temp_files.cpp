/*
 * Makes the user's temporary folder on demand and reserves a name in it by creating the file.
 */
#include "platform/core/temp_files.h"

#include "platform/core/app_error.h"
#include "platform/core/identity.h"

#include <QDir>
#include <QTemporaryFile>

QString ProgramTempFolder() {
    const QString folder = QDir(QDir::tempPath()).filePath(QStringLiteral("ZEREduvo-") + GetNetworkUserName());
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(folder))
        throw AppError(ErrorNumber::General,
                       QStringLiteral("Your temporary file area [") + folder.toUpper() +
                           QStringLiteral("] may be set to an invalid drive."),
                       QStringLiteral("GetTempFileNameText"));
    return folder;
}

QString GetTempFileNameText(const QString& extension) {
    QTemporaryFile file(QDir(ProgramTempFolder()).filePath(QStringLiteral("~X0XXXXXX") + extension));
    // Without this the file would be deleted when the local object goes, and its name would be
    // free again.
    file.setAutoRemove(false);
    if (!file.open())
        throw AppError(ErrorNumber::General, file.errorString(), QStringLiteral("GetTempFileNameText"));
    return file.fileName();
}
