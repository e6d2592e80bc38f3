#include "app/app_host.h"

#include "app/main_window.h"
#include "engine/store/transaction_gate.h"
#include "platform/core/app_error.h"
#include "platform/core/identity.h"
#include "shell/command_ids.h"
#include "shell/commands.h"
#include "shell/error_reporter.h"
#include "shell/temp_files.h"
#include "shell/user_prompts.h"
#include "ui/classification/import_sheet_picker.h"
#include "ui/compile/compile_window.h"
#include "ui/shared/excel_export.h"
#include "ui/shared/progress_window.h"
#include "ui/validation/active_product_rows.h"

#include <QCoreApplication>
#include <QUrl>

void AppHost::setStatus(const QString& text) { main_.setStatusText(text); }

void AppHost::setBuildCaption(const QString& text) {
    if (auto* window = main_.findChild<CompileWindow*>())
        window->showBuildCaption(text);
}

std::unique_ptr<ProgressSink> AppHost::openProgress(const QString& caption, const QString& text) {
    return OpenProgressWindow(*this, caption, text, &main_);
}

// Each turn of the event loop the engine asks for is the user's: a writing command
// started there is refused while a transaction of the engine is open.
void AppHost::yield() {
    const TransactionGate::EventLoopTurn turn;
    QCoreApplication::processEvents();
}

void AppHost::showMessage(const QString& text) {
    const TransactionGate::EventLoopTurn turn;
    UserPrompts::inform(text);
}

void AppHost::showCritical(const QString& text) {
    const TransactionGate::EventLoopTurn turn;
    UserPrompts::show({QMessageBox::Critical, {}, text});
}

void AppHost::reportError(const AppError& error) {
    const TransactionGate::EventLoopTurn turn;
    ErrorReporter::ShowAppError(error.number(), error.source(), error.description());
}

// Until its window is built, the check answers "not available" and nothing is confirmed.
bool AppHost::chooseDefaultWeightDate() {
    const TransactionGate::EventLoopTurn turn;
    return Commands::check(CheckId::SetDefaultWeightDate);
}

void AppHost::showActiveProductList(const std::vector<ActiveProductRow>& rows, const QString& searchText) {
    Commands::run(CommandId::ActiveProductList, activeProductArgument({searchText, rows}));
}

std::optional<QString> AppHost::chooseWorksheet(const QStringList& sheetNames) {
    return ImportSheetPicker::choose(sheetNames, &main_);
}

QString AppHost::temporaryFileName(const QString& extension) { return TempFiles::GetTempFileNameText(extension); }

void AppHost::showWorkbook(const QString& path) {
    gExcelFile() = path;
    if (!UserPrompts::openWithDesktop(QUrl::fromLocalFile(path)))
        ErrorReporter::ShowAppError(ErrorNumber::FileAccess, QStringLiteral("ExportClass, ZOREngine"),
                                    QStringLiteral("The workbook ") + path +
                                        QStringLiteral(
                                            " was written but cannot be opened with the desktop's program."));
}
void AppHost::openNewOutletWindow() { Commands::run(CommandId::OutletWindow); }

QString AppHost::userName() const { return GetNetworkUserName(); }
QString AppHost::machineName() const { return CurrentMachineName(); }
