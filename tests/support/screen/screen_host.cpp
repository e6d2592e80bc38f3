/*
 * Runs operations against real progress windows and finds, closes or escapes the one showing. A
 * yield is counted, lets pending events run, then calls the test's hook, which therefore sees
 * their effects.
 */
#include "tests/support/screen/screen_host.h"

#include "platform/core/transaction_gate.h"
#include "ui/shared/progress_window.h"

#include <QApplication>
#include <QTest>

std::unique_ptr<ProgressSink> ScreenHost::openProgress(const QString& caption, const QString& text) {
    progressLog << QStringLiteral("open ") + caption;
    return OpenProgressWindow(*this, caption, text);
}

void ScreenHost::yield() {
    countYield();
    // Held until yield() returns, so it also covers onYield.
    const TransactionGate::EventLoopTurn turn;
    QCoreApplication::processEvents();
    if (onYield)
        onYield(yields);
}

ProgressWindow* ShowingProgressWindow(const QString& caption) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ProgressWindow*>(w);
            p && p->isVisible() && (caption.isEmpty() || p->windowTitle() == caption))
            return p;
    return nullptr;
}

bool CloseShowingProgressWindow() {
    ProgressWindow* p = ShowingProgressWindow();
    // False too when the window refuses to close.
    return p && p->close();
}

bool EscapeShowingProgressWindow() {
    ProgressWindow* p = ShowingProgressWindow();
    if (p)
        QTest::keyClick(p, Qt::Key_Escape);
    // True means the key was sent, not that the window closed.
    return p;
}
