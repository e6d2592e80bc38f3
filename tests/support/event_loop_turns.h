#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

// Counts the turns of this thread's event loop while it lives, running atEach at every
// one: a timer of no interval fires once at every turn.
class EventLoopTurns {
public:
    explicit EventLoopTurns(std::function<void()> atEach = {}) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this, atEach = std::move(atEach)] {
            ++turns_;
            if (atEach)
                atEach();
        });
        timer_.start();
    }
    int count() const { return turns_; }

private:
    QTimer timer_;
    int turns_ = 0;
};
