#include "app/status_rest.h"

#include "app/main_window.h"
#include "platform/core/transaction_gate.h"
#include "shell/status_texts.h"
#include "ui/shared/child_window.h"
#include "ui/shared/progress_window.h"

#include <QApplication>
#include <QLabel>
#include <QThread>

namespace {

const QString kReady = QStringLiteral("Ready...");
// How long a command still under way is left before the line is looked at again.
constexpr int kCheckAgainMs = 100;

// A box, dialog or chooser waits for the user (the progress window is no modal one).
bool userAsked() { return QApplication::activeModalWidget() != nullptr; }

// Whether the program waits for the user: nothing the user started is still under way.
bool commandDone() {
    if (userAsked() || TransactionGate::depth() > 0 || ProgressWindowShowing())
        return false;
    for (const ChildWindow* window : ChildWindow::openInstances<ChildWindow>())
        if (window->isBusy())
            return false;
    return true;
}

}  // namespace

StatusRest::StatusRest(MainWindow& main) : main_(main) {
    check_.setSingleShot(true);
    QObject::connect(&check_, &QTimer::timeout, this, [this] { restIfDone(); });
    if (qApp)
        qApp->installEventFilter(this);
}

StatusRest::~StatusRest() {
    if (qApp)
        qApp->removeEventFilter(this);
}

void StatusRest::written(const QString& text) {
    // A text the command leaves for the user is no text of its work.
    written_ = StatusTexts::staysAtRest(text) ? kReady : text;
    shelved_ = false;
    // The first look comes once the event that runs the command has been handled.
    if (text != kReady && QThread::currentThread() == check_.thread() && !check_.isActive())
        check_.start(0);
}

void StatusRest::waiting(const QString& text) {
    const QString shown = main_.panel(1)->text();
    if (!text.isEmpty()) {
        if (wait_.isEmpty())
            beforeWait_ = shown;
        wait_ = text;
        show(text);
        return;
    }
    // The wait is over: the line reads again what it read before, unless another text
    // came meanwhile.
    if (!wait_.isEmpty() && shown == wait_)
        show(beforeWait_);
    wait_.clear();
}

bool StatusRest::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && written_ != kReady && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow() && !check_.isActive())
        check_.start(0);
    return false;
}

void StatusRest::show(const QString& text) { main_.setStatusText(text); }

void StatusRest::restIfDone() {
    if (written_ == kReady || !wait_.isEmpty())
        return;
    const QString shown = main_.panel(1)->text();
    if (userAsked()) {
        // Nothing runs while the user is asked: the command's text waits for its work.
        if (shown == written_) {
            show(kReady);
            shelved_ = true;
        }
        check_.start(kCheckAgainMs);
        return;
    }
    if (!commandDone()) {
        if (shelved_ && shown == kReady)
            show(written_);
        shelved_ = false;
        check_.start(kCheckAgainMs);
        return;
    }
    // A text another part of the main window wrote since is not the command's.
    if (shown == written_)
        show(kReady);
    written_ = kReady;
    shelved_ = false;
}
