/*
 * A zero-interval timer hands activation back to the main window whenever no window, dialog or
 * popup of the program is active.
 */
#include "tests/support/screen/desktop_focus.h"

#include <QApplication>
#include <QWidget>

DesktopFocus::DesktopFocus(QWidget& mainWindow) : main_(&mainWindow) {
    // Looked at in every turn of the event loop.
    connect(&turns_, &QTimer::timeout, this, [this] {
        // main_ turns null once the main window is destroyed.
        if (main_ && main_->isVisible() && !QApplication::activeWindow() && !QApplication::activeModalWidget() &&
            !QApplication::activePopupWidget()) {
            ++handedBack;
            QApplication::setActiveWindow(main_);
        }
    });
    turns_.start(0);
}
