#include "bench/event_loop_watch.h"

#include <QFile>
#include <algorithm>
#include <sys/resource.h>

EventLoopWatch::EventLoopWatch() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(2);
    connect(&timer_, &QTimer::timeout, this, &EventLoopWatch::tick);
    clock_.start();
    timer_.start();
}

void EventLoopWatch::restart() {
    lastTurn_ = clock_.nsecsElapsed();
    longest_ = 0;
}

void EventLoopWatch::tick() {
    const qint64 now = clock_.nsecsElapsed();
    longest_ = std::max(longest_, now - lastTurn_);
    lastTurn_ = now;
}

double EventLoopWatch::longestStretch() const { return std::max(longest_, clock_.nsecsElapsed() - lastTurn_) / 1e9; }

double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

namespace {

// A "Name:   1234 kB" line of the process's status.
double statusMegabytes(const char* name) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(name) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

}  // namespace

double ResidentMegabytes() { return statusMegabytes("VmRSS"); }
double PeakMegabytes() { return statusMegabytes("VmHWM"); }
