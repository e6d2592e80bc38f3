#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

// The desktop's part in the focus while it lives: once a dialog, box, progress window or
// menu of the program closes and leaves no window of it active (the offscreen screen of
// the tests leaves none), the program's main window is made the active window again at
// the next turn of the event loop, as a desktop's window manager does, also in a turn
// that a command running beside the event loop makes. The main window
// then hands the focus to its focus control, which is where a window that lost it shows.
class DesktopFocus : public QObject {
public:
    explicit DesktopFocus(QWidget& mainWindow);

    // How often the main window was given the focus back so far.
    int handedBack = 0;

private:
    QPointer<QWidget> main_;
    QTimer turns_;
};
