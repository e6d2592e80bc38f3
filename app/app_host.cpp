/*
 * Passes the engine's requests to the main window, message boxes and progress windows. While the
 * engine waits in yield() or in a box, a TransactionGate turn is held, so commands the user starts
 * there are judged against an open transaction. The cancel flag outlives the command it stopped
 * until an event filter clears it at the user's next click or key.
 */
#include "app/app_host.h"

#include "app/main_window.h"
#include "platform/core/app_error.h"
#include "platform/core/identity.h"
#include "platform/core/transaction_gate.h"
#include "shell/error_reporter.h"
#include "shell/temp_files.h"
#include "shell/user_prompts.h"
#include "ui/shared/progress_window.h"

#include <QCoreApplication>
#include <QEvent>

class AppHost::NewCommands : public QObject {
public:
    explicit NewCommands(AppHost& host) : host_(host) { QCoreApplication::instance()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // During yield() turns_ is at least 1, so a click handled there cannot wipe out a cancel
        // that the running command has yet to notice. Once it is back at 0, the next click clears
        // the flag before its receiver starts anything.
        if (host_.turns_ == 0 && !host_.closing_ &&
            (type == QEvent::MouseButtonPress || type == QEvent::KeyPress || type == QEvent::Shortcut))
            host_.cancel_ = false;
        return QObject::eventFilter(watched, event);
    }

private:
    AppHost& host_;
};

AppHost::AppHost(MainWindow& main) : main_(main), rest_(main), newCommands_(std::make_unique<NewCommands>(*this)) {}

// Defined here because unique_ptr needs the complete NewCommands to delete it.
AppHost::~AppHost() = default;

void AppHost::setStatus(const QString& text) {
    main_.setStatusText(text);
    rest_.written(text);
}

void AppHost::setWaiting(const QString& wait) { rest_.waiting(wait); }

std::unique_ptr<ProgressSink> AppHost::openProgress(const QString& caption, const QString& text) {
    return OpenProgressWindow(*this, caption, text, &main_);
}

// Each turn of the event loop the engine asks for is the user's: a writing command
// started there is refused while a transaction of the engine is open.
void AppHost::yield() {
    const TransactionGate::EventLoopTurn turn;
    // A counter and not a flag, since an event handled in one turn may lead to another yield(): 1,
    // 2, then back to 1 and 0.
    ++turns_;
    QCoreApplication::processEvents();
    --turns_;
}

void AppHost::showMessage(const QString& text) {
    if (closing_)
        return;
    const TransactionGate::EventLoopTurn turn;
    UserPrompts::inform(text);
}

void AppHost::showCritical(const QString& text) {
    if (closing_)
        return;
    const TransactionGate::EventLoopTurn turn;
    UserPrompts::show({QMessageBox::Critical, {}, text});
}

void AppHost::reportError(const AppError& error) {
    if (closing_)
        return;
    const TransactionGate::EventLoopTurn turn;
    ErrorReporter::ShowAppError(error.number(), error.source(), error.description());
}

QString AppHost::temporaryFileName(const QString& extension) { return TempFiles::GetTempFileNameText(extension); }

QString AppHost::userName() const { return GetNetworkUserName(); }
QString AppHost::machineName() const { return CurrentMachineName(); }
