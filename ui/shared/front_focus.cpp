#include "ui/shared/front_focus.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>
#include <utility>

namespace {

// A control the user can type into now.
bool usable(const QWidget* control) { return control && control->isVisible() && control->isEnabled(); }

// A button that runs a command when clicked, not a field the user works in.
bool commandButton(const QWidget* control) {
    return qobject_cast<const QPushButton*>(control) || qobject_cast<const QToolButton*>(control);
}

// The field a control with the focus belongs to: the grid for the editor of one of its
// cells, which goes once the edit ends.
QWidget* fieldOf(QWidget* control) {
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget())
        if (auto* grid = qobject_cast<QAbstractItemView*>(w))
            return grid;
    return control;
}

}  // namespace

FrontFocus::FrontFocus(QWidget& window) : QObject(&window), window_(window) {
    window_.installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (!now || now == &window_ || !window_.isAncestorOf(now))
            return;
        // Also a field Qt hands the focus to (the grid as its cell editor closes).
        if (!commandButton(now))
            field_ = fieldOf(now);
        // A control that goes with the focus hands it on by itself, straight or through the
        // window's frame: the user's control stays the one to come back to, and takes the
        // focus back when it shows again.
        if (last_ && !usable(last_) && old && (old == last_ || old == window_.parentWidget()))
            handedTo(now);
        else
            workingIn(now);
    });
}

void FrontFocus::startIn(QWidget& control) { workingIn(&control); }

void FrontFocus::workingIn(QWidget* control) {
    if (last_ != control) {
        if (last_)
            last_->removeEventFilter(this);
        control->installEventFilter(this);
    }
    last_ = control;
    handedTo(nullptr);
}

void FrontFocus::handedTo(QWidget* control) {
    if (handedTo_ && handedTo_ != last_)
        handedTo_->removeEventFilter(this);
    handedTo_ = control;
    if (control)
        control->installEventFilter(this);
}

bool FrontFocus::inFront() const {
    const auto* sub = qobject_cast<QMdiSubWindow*>(window_.parentWidget());
    return sub && sub->mdiArea() && sub->mdiArea()->currentSubWindow() == sub;
}

bool FrontFocus::focusLost() const {
    const QWidget* now = window_.window()->focusWidget();
    return now == &window_ || !usable(now);
}

bool FrontFocus::focusHandedOff() const {
    return handedTo_ && window_.window()->focusWidget() == handedTo_ && usable(last_);
}

void FrontFocus::takeFocusBack() {
    if (usable(last_))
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
    if ((std::exchange(parked_, false) || inFront()) && focusLost() && usable(last_))
        last_->setFocus(Qt::OtherFocusReason);
}

bool FrontFocus::eventFilter(QObject* watched, QEvent* event) {
    if (watched == last_ && event->type() == QEvent::Show && focusHandedOff())
        last_->setFocus(Qt::OtherFocusReason);
    // Typed into or clicked, the control Qt handed the focus to is where the user works now.
    if (watched == handedTo_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress))
        workingIn(handedTo_);
    // The window put into the main area: its frame, given the focus as the window shows,
    // hands it on.
    if (watched == &window_ && event->type() == QEvent::ParentChange && window_.parentWidget())
        window_.parentWidget()->installEventFilter(this);
    if (watched == window_.parentWidget() && event->type() == QEvent::FocusIn && usable(last_))
        last_->setFocus(Qt::OtherFocusReason);
    // The main window's activation reaches its child windows before Qt hands out the focus.
    if (watched == &window_ && event->type() == QEvent::WindowActivate && inFront()) {
        const QWidget* now = window_.window()->focusWidget();
        const QWidget* sub = window_.parentWidget();
        // A control hidden while the main window was inactive (a box up) keeps its place as
        // the focus widget, and Qt would hand the focus on past it into another window.
        if (!usable(now) || (now != sub && !sub->isAncestorOf(now)))
            takeFocusBack();
        else if (commandButton(now) && usable(field_))
            field_->setFocus(Qt::ActiveWindowFocusReason);
    }
    return QObject::eventFilter(watched, event);
}
