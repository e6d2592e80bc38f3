#include "ui/shared/front_focus.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <utility>

FrontFocus::FrontFocus(QWidget& window) : QObject(&window), window_(window) {
    window_.installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now != &window_ && window_.isAncestorOf(now))
            last_ = now;
    });
}

bool FrontFocus::inFront() const {
    const auto* sub = qobject_cast<QMdiSubWindow*>(window_.parentWidget());
    return sub && sub->mdiArea() && sub->mdiArea()->currentSubWindow() == sub;
}

bool FrontFocus::focusLost() const {
    const QWidget* now = window_.window()->focusWidget();
    return !now || now == &window_ || !now->isVisible() || !now->isEnabled();
}

void FrontFocus::takeFocusBack() {
    if (last_ && last_->isVisible() && last_->isEnabled())
        last_->setFocus(Qt::ActiveWindowFocusReason);
    else
        window_.setFocus(Qt::ActiveWindowFocusReason);
}

void FrontFocus::busyBegins() {
    const QWidget* now = window_.window()->focusWidget();
    parked_ = now && now != &window_ && window_.isAncestorOf(now);
    if (parked_)
        window_.setFocus(Qt::OtherFocusReason);
}

void FrontFocus::busyEnds() {
    // A window behind others takes nothing: the focus it never had would bring it forward.
    if ((std::exchange(parked_, false) || inFront()) && focusLost() && last_ && last_->isVisible() &&
        last_->isEnabled())
        last_->setFocus(Qt::OtherFocusReason);
}

bool FrontFocus::eventFilter(QObject* watched, QEvent* event) {
    // The main window's activation reaches its child windows before Qt hands out the focus.
    if (watched == &window_ && event->type() == QEvent::WindowActivate && inFront()) {
        const QWidget* now = window_.window()->focusWidget();
        const QWidget* sub = window_.parentWidget();
        const bool inWindow = now && (now == sub || sub->isAncestorOf(now)) && now->isEnabled();
        if (!inWindow)
            takeFocusBack();
    }
    return QObject::eventFilter(watched, event);
}
