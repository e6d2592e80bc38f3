#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class MainWindow;

// The status line tells what the program does now. What a command or a picker writes
// there through the engine's host is its own while it runs; while a box, dialog or
// chooser waits for the user the line reads "Ready..." (nothing runs then), the command's
// text coming back if its work goes on after; once the program waits for the user again
// (no window busy, no box or chooser open, no turn of the event loop under way for the
// engine) the line reads "Ready..." again, however the command ended. A statement that
// waits beside the windows (a lock another user holds, a connect) names its wait there
// while it lasts. A text the main window writes itself (the start menu's word on an empty
// database) stays, and so does one a command leaves for the user at its end (StatusTexts).
class StatusRest : public QObject {
public:
    explicit StatusRest(MainWindow& main);
    ~StatusRest() override;

    // The host wrote text into the status line.
    void written(const QString& text);
    // A statement waits, named by text; an empty text: the wait is over.
    void waiting(const QString& text);

protected:
    // A box or dialog shows or goes: the line is looked at once the event is handled.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restIfDone();
    void show(const QString& text);

    MainWindow& main_;
    QString written_;       // the last text written through the host
    bool shelved_ = false;  // the command's text gave way to a box that waits for the user
    QString beforeWait_;    // what the line read before a statement's wait named itself
    QString wait_;          // the wait's text while one lasts
    QTimer check_;
};
