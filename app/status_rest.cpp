#include "app/status_rest.h"

#include "app/main_window.h"
#include "platform/core/transaction_gate.h"
#include "shell/status_texts.h"
#include "ui/shared/child_window.h"

#include <QApplication>
#include <QLabel>
#include <QThread>

namespace {

const QString kReady = QStringLiteral("Ready...");
// How long a command still under way is left before the line is looked at again.
constexpr int kCheckAgainMs = 100;

// Whether the program waits for the user: nothing the user started is still under way.
bool commandDone() {
    if (QApplication::activeModalWidget() || TransactionGate::depth() > 0)
        return false;
    for (const ChildWindow* window : ChildWindow::openInstances<ChildWindow>())
        if (window->isBusy())
            return false;
    return true;
}

}  // namespace

StatusRest::StatusRest(MainWindow& main) : main_(main) {
    check_.setSingleShot(true);
    QObject::connect(&check_, &QTimer::timeout, [this] { restIfDone(); });
}

void StatusRest::written(const QString& text) {
    // A text the command leaves for the user is no text of its work.
    written_ = StatusTexts::staysAtRest(text) ? kReady : text;
    // The first look comes once the event that runs the command has been handled.
    if (text != kReady && QThread::currentThread() == check_.thread() && !check_.isActive())
        check_.start(0);
}

void StatusRest::restIfDone() {
    if (written_ == kReady)
        return;
    if (!commandDone()) {
        check_.start(kCheckAgainMs);
        return;
    }
    // A text another part of the main window wrote since is not the command's.
    if (main_.panel(1)->text() == written_)
        main_.setStatusText(kReady);
    written_ = kReady;
}
