#include "tests/support/screen/desktop_focus.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

DesktopFocus::DesktopFocus(QWidget& mainWindow) : main_(&mainWindow) {
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
        if (now)
            return;
        QTimer::singleShot(0, this, [this] {
            if (main_ && main_->isVisible() && !QApplication::activeWindow() && !QApplication::activeModalWidget()) {
                ++handedBack;
                QApplication::setActiveWindow(main_);
            }
        });
    });
}
