/*
 * Builds the text for a trapped error, appends it to a log file and shows it in a message box.
 * ShowAppError drives the flow: unless the user cancelled, it has WriteErrorLog append the line
 * made by ErrorLogLine, then shows ErrorBoxText. WriteErrorLog reports failure by throwing
 * AppError, which ShowAppError swallows, so a direct caller has to catch it.
 */
#include "shell/error_reporter.h"

#include "platform/core/app_error.h"
#include "shell/file_paths.h"
#include "shell/user_prompts.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

namespace ErrorReporter {

QString DefaultLogFile() { return FilePaths::GetProgramFilesFolder() + QStringLiteral("/log/ErrorLog.txt"); }

QString ErrorBoxText(int number, const QString& source, const QString& description) {
    // Number 0 drops source and description from the box; the log line still carries both.
    if (number == 0)
        return QStringLiteral(
            "General application error, try again.  If the problem persists,  please contact VAD team.");
    return QStringLiteral("ZUV Avavuzuzuze Error.\nError Message: ") + description +
           QStringLiteral("\nError Source: ") + source + QStringLiteral(". ");
}

QString ErrorLogLine(int number, const QString& description, const QString& source, const QString& kind) {
    // Only the first letter counts, in either case: "e" or an empty kind gives Error, "info" gives
    // Warning.
    const QString k = kind.isEmpty() || kind.at(0).toUpper() == QLatin1Char('E') ? QStringLiteral("Error")
                                                                                 : QStringLiteral("Warning");
    const QLocale locale = QLocale::system();
    return locale.toString(QDate::currentDate(), QLocale::ShortFormat) + QLatin1Char('@') +
           locale.toString(QTime::currentTime(), QLocale::LongFormat) + QStringLiteral(": ZUV Avavuzuzuze, ") + k +
           QStringLiteral(", in component: ") + source + QStringLiteral("; error ") + QString::number(number) +
           QStringLiteral(": ") +
           QString(description).replace(QRegularExpression(QStringLiteral("[\\r\\n]+")), QStringLiteral(" "));
}

void WriteErrorLog(int number, const QString& description, const QString& path, const QString& source,
                   const QString& kind) {
    const QString line = ErrorLogLine(number, description, source, kind);
    const QString file = path.isEmpty() ? DefaultLogFile() : path;
    // An empty per-user folder turns the default path into "/log/ErrorLog.txt". Stopping here
    // keeps a log folder from being made at the file system's root.
    if (file.startsWith(QLatin1String("/log/")))
        throw AppError(ErrorNumber::General, QStringLiteral("No folder for the error log is known."));
    // FileExists is also false for a file that exists but cannot be read. The second test keeps
    // such a file from being created anew, which NewOnly would refuse; appending needs only write
    // permission.
    if (!FilePaths::FileExists(file) && !QFile::exists(file)) {
        // The per-user data folder may not exist yet on a fresh account.
        const QString folder = FilePaths::GetFolderOfPath(file);
        if (!QDir(folder).exists() && !QDir().mkpath(folder))
            throw AppError(ErrorNumber::General, QStringLiteral("Cannot create the folder ") + folder);
        QFile create(file);
        if (!create.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw AppError(ErrorNumber::General, QStringLiteral("Cannot create ") + file);
    }
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly))
        throw AppError(ErrorNumber::General, QStringLiteral("Cannot open ") + file);
    // Compared in bytes after encoding, since a character may take several.
    const QByteArray bytes = (line + QStringLiteral("\r\n")).toLocal8Bit();
    if (f.write(bytes) != bytes.size())
        throw AppError(ErrorNumber::General, QStringLiteral("Cannot write to ") + file);
}

void ShowAppError(int number, const QString& source, const QString& description, bool log) {
    // The user stopped it: no fault to log, and no handler to name.
    if (number == ErrorNumber::Cancelled) {
        try {
            UserPrompts::show({QMessageBox::Information, {}, description});
        } catch (...) {
        }
        return;
    }
    if (log) {
        try {
            WriteErrorLog(number, description, {}, source, {});
        } catch (...) {
            // A lost log line must not hide the error from the user.
        }
    }
    try {
        UserPrompts::show(
            {QMessageBox::Warning, QStringLiteral("VAV Ozavudaziro"), ErrorBoxText(number, source, description)});
    } catch (...) {
    }
    // Override cursors stack and one restore removes just one, so the loop runs until none is
    // left.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

}  // namespace ErrorReporter
