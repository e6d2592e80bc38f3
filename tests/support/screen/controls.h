#pragma once

#include "tests/support/qstring_printer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QRadioButton>
#include <QSize>
#include <QString>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <stdexcept>

// The control of that object name in a window, as the user finds it by its place;
// a missing control fails the test.
template <class T>
T* child(const QObject* window, const QString& name) {
    if (T* found = window->findChild<T*>(name))
        return found;
    throw std::runtime_error("no control named " + name.toStdString());
}

// A click of the left mouse button where the user's hand clicks a button: in its middle,
// on the box of a check box or option button (which may be wider than its text). The
// screen tests' record counts it (tests/support/clicks/button_record.h), where a click()
// called on the button would not be.
inline void clickWithMouse(QWidget* button) {
    QPoint at = button->rect().center();
    const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
    if (check || qobject_cast<QRadioButton*>(button)) {
        QStyleOptionButton option;
        option.initFrom(button);
        at = button->style()
                 ->subElementRect(check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &option,
                                  button)
                 .center();
    }
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

// The same on the button of that design name in a window.
inline void clickButton(const QObject* window, const QString& name) {
    clickWithMouse(child<QAbstractButton>(window, name));
}

// A menu item chosen as a person does: a click on the title of its menu in the menu bar,
// then, once the menu shows, one on the item. False when no menu of the bar shows it.
inline bool chooseFromMenuBar(QMenuBar* bar, QAction* item) {
    QMenu* menu = nullptr;
    for (QAction* title : bar->actions())
        if (title->isVisible() && title->menu() && title->menu()->actions().contains(item))
            menu = title->menu();
    if (!menu)
        return false;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    if (!QTest::qWaitForWindowExposed(menu))
        return false;
    const QPoint at = menu->actionGeometry(item).center();
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    return true;
}

// A click of the left mouse button in the middle of a control that waits in the queue,
// as one the user makes while the program still handles what came before: the
// control's window takes it at the next turn of the event loop, and drops it, as
// every window does, when a modal window has opened over it meanwhile.
inline void queueClick(QWidget* button) {
    QWidget* window = button->window();
    const QPointF at(button->mapTo(window, button->rect().center()));
    const QPointF global(button->mapToGlobal(button->rect().center()));
    QCoreApplication::postEvent(window->windowHandle(), new QMouseEvent(QEvent::MouseButtonPress, at, at, global,
                                                                        Qt::LeftButton, Qt::LeftButton, {}));
    QCoreApplication::postEvent(window->windowHandle(), new QMouseEvent(QEvent::MouseButtonRelease, at, at, global,
                                                                        Qt::LeftButton, Qt::NoButton, {}));
}

// The button a toolbar shows for an action, clicked with the mouse.
inline void clickToolButton(const QAction* action) {
    for (QObject* shown : action->associatedObjects())
        if (auto* button = qobject_cast<QAbstractButton*>(shown)) {
            clickWithMouse(button);
            return;
        }
    throw std::runtime_error("no button shows the action " + action->objectName().toStdString());
}

// The parent of the waits whenModal leaves: they end with the test that made them, so
// a wait whose dialog never came cannot act on (or close) a later test's dialog.
QObject& modalWaitsOfTheTest();

// Runs act on the next modal window of type W once it shows; gives up after 10 s (or at
// the end of the test) so that no test can hang on a dialog.
template <class W>
void whenModal(std::function<void(W*)> act) {
    auto* timer = new QTimer(&modalWaitsOfTheTest());
    QElapsedTimer clock;
    clock.start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
        W* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w && clock.elapsed() < 10000)
            return;
        timer->stop();
        timer->deleteLater();
        if (w)
            act(w);
        else if (QWidget* other = QApplication::activeModalWidget())
            other->close();
    });
    timer->start(20);
}

// While it lives, acts on every modal window of type W that shows (by default it cancels
// it) and counts them; unlike whenModal it ends with the test that made it, so a test
// can show that no such window opened.
template <class W>
class ModalWatch {
public:
    explicit ModalWatch(std::function<void(W*)> act = [](W* w) { w->reject(); }) : act_(std::move(act)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            W* w = qobject_cast<W*>(QApplication::activeModalWidget());
            if (!w || w == last_)
                return;
            last_ = w;
            ++seen;
            act_(w);
        });
        timer_.start(20);
    }
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

    int seen = 0;

private:
    std::function<void(W*)> act_;
    QTimer timer_;
    QPointer<W> last_;
};

// Drags with the left button held from one place of a widget to another, as the user's
// hand does: press, a move on the way, a move to the end, release.
inline void dragWithMouse(QWidget* widget, const QPoint& from, const QPoint& to) {
    auto send = [widget](QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// The sizes a window takes when the user drags it smaller, then larger, while it is
// neither maximised nor minimised.
inline QList<QSize> sizesAfterDragging(QWidget* window) {
    QList<QSize> sizes;
    for (const QSize& dragged : {QSize(300, 200), QSize(900, 650)}) {
        window->resize(dragged);
        sizes << window->size();
    }
    return sizes;
}
