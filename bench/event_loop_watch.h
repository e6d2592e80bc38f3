#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// Measures how long the event loop of the thread it lives in went without running: a
// fine timer notes every turn of the loop that reaches it (a nested loop of a modal
// window or of a yield counts as well), and the longest gap between two of them is the
// longest stretch in which the windows could neither paint nor take a click.
class EventLoopWatch : public QObject {
public:
    EventLoopWatch();

    // Starts a new measurement from now.
    void restart();
    // The longest stretch so far, the one still running included, in seconds.
    double longestStretch() const;

private:
    void tick();

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 lastTurn_ = 0;
    qint64 longest_ = 0;
};

// The process's figures: processor time of all its threads, its resident size now and
// its peak resident size.
double ProcessorSeconds();
double ResidentMegabytes();
double PeakMegabytes();
