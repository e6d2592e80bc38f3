#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <memory>

// Measures how long the event loop of the thread it lives in went without running: a
// fine timer notes every turn of the loop that reaches it (a nested loop of a modal
// window or of a yield counts as well), and the longest gap between two of them is the
// longest stretch in which the windows could neither paint nor take a click. Asked to,
// it also notes where that thread was meanwhile: its stack every 50 ms of a stretch
// beyond 100 ms, the longest stretch's given at the end.
class EventLoopWatch : public QObject {
public:
    explicit EventLoopWatch(bool sampleStretches = false);
    ~EventLoopWatch() override;

    // Starts a new measurement from now.
    void restart();
    // The longest stretch so far, the one still running included, in seconds.
    double longestStretch() const;
    // The stacks taken during the longest stretch, each as "at 0.150 s:" and its frames,
    // innermost first; empty unless asked for.
    QStringList whereTheLongestStretchWent() const;

private:
    void tick();

    QTimer timer_;
    QElapsedTimer clock_;
    std::atomic<qint64> lastTurn_{0};
    qint64 longest_ = 0;
    qint64 longestStart_ = 0;
    class Sampler;
    std::unique_ptr<Sampler> sampler_;
};

// The process's figures: processor time of all its threads, its resident size now and
// its peak resident size.
double ProcessorSeconds();
double ResidentMegabytes();
double PeakMegabytes();
