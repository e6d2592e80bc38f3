#pragma once

#include <QString>
#include <QTimer>

class MainWindow;

// The status line at rest. What a command or a picker writes there through the engine's
// host is its own while it runs; once the program waits for the user again (no window
// busy, no box or chooser open, no turn of the event loop under way for the engine) the
// line reads "Ready..." again, however the command ended. A text the main window writes
// itself (the start menu's word on an empty database) stays, and so does one a command
// leaves for the user at its end (StatusTexts).
class StatusRest {
public:
    explicit StatusRest(MainWindow& main);

    // The host wrote text into the status line.
    void written(const QString& text);

private:
    void restIfDone();

    MainWindow& main_;
    QString written_;  // the last text written through the host
    QTimer check_;
};
