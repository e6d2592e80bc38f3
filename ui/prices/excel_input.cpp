/*
 * Gives the user a temporary copy of the data input workbook to fill in, after a confirmation. A
 * No or a missing workbook returns early, while a failed copy is thrown as an AppError and shown
 * by the catch at the end. If the desktop does not open the copy, the user is told of the written
 * file instead.
 */
#include "ui/prices/excel_input.h"

#include "engine/store/engine_context.h"
#include "platform/core/app_error.h"
#include "shell/error_reporter.h"
#include "shell/temp_files.h"
#include "shell/user_prompts.h"

#include <QFile>
#include <QUrl>

namespace {
const QString Source = QStringLiteral("CreateExcelInput, modZORVMain");
}

void CreateExcelInput(const EngineContext& context) {
    const QMessageBox::StandardButton answer =
        UserPrompts::show({QMessageBox::NoIcon,
                           {},
                           QStringLiteral("You are about to create Excel template for data input. ") +
                               QLatin1Char('\n') + QStringLiteral("Do you want to continue?"),
                           QMessageBox::Yes | QMessageBox::No});
    if (answer != QMessageBox::Yes)
        return;
    const QString workbook = context.accessLoc + QStringLiteral("DIZ DataInput.xlsx");
    if (!QFile::exists(workbook)) {
        UserPrompts::inform(QStringLiteral("VAD Data Input Template does not exist!"));
        return;
    }
    try {
        // The user works on a copy; the shipped workbook stays empty for the next time.
        const QString copy = TempFiles::GetTempFileNameText(QStringLiteral(".xlsx"));
        // QFile::copy does not overwrite, so the file under the temporary name has to be removed
        // first; remove fails when there is none, which counts as an error too.
        if (copy.isEmpty() || !QFile::remove(copy) || !QFile::copy(workbook, copy)) {
            if (!copy.isEmpty())
                QFile::remove(copy);
            throw AppError(ErrorNumber::FileAccess,
                           QStringLiteral("The data input workbook cannot be copied to the temporary folder."));
        }
        // QFile::copy takes the permissions along, so a read-only workbook would otherwise give a
        // copy the user cannot save.
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!UserPrompts::openWithDesktop(QUrl::fromLocalFile(copy),
                                          [copy](const QString&) { UserPrompts::tellWrittenFile(copy); }))
            UserPrompts::tellWrittenFile(copy);
    } catch (const AppError& e) {
        ErrorReporter::ShowAppError(e.number(), Source, e.description());
    }
}
