#pragma once

#include "tests/support/qstring_printer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QObject>
#include <QString>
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

// Runs act on the next modal window of type W once it shows; gives up after 10 s so
// that no test can hang on a dialog.
template <class W>
void whenModal(std::function<void(W*)> act) {
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
        W* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w && clock->elapsed() < 10000)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (w)
            act(w);
        else if (QWidget* other = QApplication::activeModalWidget())
            other->close();
    });
    timer->start(20);
}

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
