/*
 * Makes new SQLite database files by copying a template from the data folder. CreateFileDatabase
 * checks the typed name and folder, adds an extension where there is none, turns down the template
 * and the database in use, and asks before it replaces a file. Then it lets go of the old file's
 * connections, removes the file and hands over to CopyTemplateDatabase, which refuses to
 * overwrite. What the checks turn down is told in a box and returned as an outcome; file system
 * failures are thrown as AppError.
 */
#include "ui/config/file_database.h"

#include "engine/admin/db_file_names.h"
#include "platform/core/app_error.h"
#include "platform/db/connection_string.h"
#include "platform/db/connections.h"
#include "shell/user_prompts.h"
#include "ui/config/config_texts.h"

#include <QFile>
#include <QFileInfo>

void CopyTemplateDatabase(const QString& dataFolder, const QString& target) {
    const QString source = dataFolder + TemplateDatabaseName;
    // Whatever stands at the name (a file, however unreadable, or a link) stays.
    const QFileInfo standing(target);
    // exists() follows a link and is false for one whose target is gone, so isSymLink() is asked
    // as well.
    if (standing.exists() || standing.isSymLink())
        throw AppError(ErrorNumber::FileAccess,
                       QStringLiteral("\"%1\" already exists and is not replaced.").arg(target));
    // Told in words: the general error's box would hide the cause.
    const QString folder = standing.absolutePath();
    if (!QFileInfo(folder).isDir())
        throw AppError(
            ErrorNumber::FileAccess,
            QStringLiteral("\"%1\" cannot be created: the folder \"%2\" does not exist.").arg(target, folder));
    // The copy runs on an object, not through the static QFile::copy, because errorString() must
    // give the cause afterwards.
    QFile file(source);
    if (!file.copy(target))
        throw AppError(ErrorNumber::FileAccess, QStringLiteral("The template \"%1\" cannot be copied to \"%2\": %3")
                                                    .arg(source, target, file.errorString()));
    // The copy keeps the template's permissions, as the archive's copies do; it is made
    // to be written, whatever the template allows its owner.
    QFile::setPermissions(target, QFile::permissions(source) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

namespace {
// An empty path matches nothing, so with no database in use (workingFile empty) the check in
// CreateFileDatabase lets the name pass.
bool sameDatabaseFile(const QString& a, const QString& b) {
    return !a.isEmpty() && !b.isEmpty() && DbFileNames::samePath(a, b);
}
}  // namespace

NewFileOutcome CreateFileDatabase(NewFileRequest& request) {
    const QString folder = request.folder.trimmed();
    QString name = request.name.trimmed();
    if (name.isEmpty()) {
        UserPrompts::show({QMessageBox::Information, kConfigTitle, QStringLiteral("Please enter new database name.")});
        return NewFileOutcome::Refused;
    }
    if (folder.isEmpty()) {
        UserPrompts::show({QMessageBox::Information, kConfigTitle,
                           QStringLiteral("Please select folder where SQLite database will be created.")});
        return NewFileOutcome::Refused;
    }
    // A name without a dot gets the extension and is written back to the request: "plant" becomes
    // "plant.db3". "plant.mdb" has another extension and is refused.
    if (!name.contains(QLatin1Char('.'))) {
        name += QStringLiteral(".db3");
        request.name = name;
    } else if (!name.contains(QStringLiteral(".db3"))) {
        UserPrompts::show({QMessageBox::Information, QString(), QStringLiteral("Invalid SQLite database name")});
        return NewFileOutcome::Refused;
    }
    // The folder must bring its own separator: "/data/" and "plant.db3" give "/data/plant.db3".
    const QString target = folder + name;
    if (sameDatabaseFile(target, request.dataFolder + TemplateDatabaseName)) {
        UserPrompts::show(
            {QMessageBox::Information, QString(),
             QStringLiteral("'%1' is used by the VAD compilation system, Please choose another db3 file name! ")
                 .arg(TemplateDatabaseName)});
        return NewFileOutcome::Refused;
    }
    // Overwriting the database in use would destroy the data being worked on: refused
    // before any question.
    if (sameDatabaseFile(target, request.workingFile)) {
        UserPrompts::show({QMessageBox::Information, kConfigTitle,
                           QStringLiteral("'%1' is the database in use and cannot be overwritten. "
                                          "Please choose another name.")
                               .arg(name)});
        return NewFileOutcome::Refused;
    }
    if (QFile::exists(target)) {
        const auto answer =
            UserPrompts::show({QMessageBox::Question, kConfigTitle,
                               QStringLiteral("Database file is already exist, do you want to overwrite it? "),
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No});
        // Any answer but Yes leaves the file alone, and the caller can tell this from a name that
        // was refused.
        if (answer != QMessageBox::Yes)
            return NewFileOutcome::KeptExisting;
        // The order matters: a connection still open would go on using the removed file, or on
        // Windows block its removal. The file must be gone before the copy, which throws where
        // something stands.
        Connections::release(FileConnectionString(target));
        if (!QFile::remove(target))
            throw AppError(ErrorNumber::FileAccess, QStringLiteral("The file \"%1\" cannot be replaced.").arg(target));
    }
    CopyTemplateDatabase(request.dataFolder, target);
    return NewFileOutcome::Created;
}
