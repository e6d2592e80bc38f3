#pragma once

#include <QElapsedTimer>
#include <QFile>

// Milliseconds of this thread's own time: wall time less the time the thread stood ready
// to run while the machine ran other work (the kernel's run-queue wait). A pause of the
// event loop measured on it counts what the thread did or waited on, not a busy machine's
// share-out; where the kernel keeps no such count it is plain wall time. Read it on the
// thread that started it.
class ThreadClock {
public:
    void start() {
        wall_.start();
        readyAtStart_ = readyNs();
    }
    bool isValid() const { return wall_.isValid(); }
    qint64 elapsed() const { return wall_.elapsed() - (readyNs() - readyAtStart_) / 1000000; }

    // A worker this thread waits for stands ready too on a busy machine: its run-queue wait
    // so far, read on this thread by its id (gettid) or on the worker itself. 0 where the
    // kernel keeps no such count or the thread has ended.
    static qint64 readyNsOfThread(qint64 tid) {
        return readyNs(QStringLiteral("/proc/self/task/%1/schedstat").arg(tid));
    }
    static qint64 readyNsOfThisThread() { return readyNs(); }

private:
    // /proc/thread-self/schedstat: time on the CPU, time waiting on a run queue (both in ns),
    // and the count of time slices.
    static qint64 readyNs(const QString& path = QStringLiteral("/proc/thread-self/schedstat")) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = file.readAll().split(' ');
        return fields.size() >= 2 ? fields[1].toLongLong() : 0;
    }

    QElapsedTimer wall_;
    qint64 readyAtStart_ = 0;
};

// How many times longer the program's own code takes in this tree than as built to ship:
// the sanitizers check every memory access of it (the address checker about twice, the
// thread checker five times and more). A bound on the windows' thread's own work in a turn
// scales with it; a bound on a wait (the turn's beat, a server's silence) does not.
constexpr int TreeSlowness() {
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
    return 6;
#elif __has_feature(address_sanitizer)
    return 3;
#else
    return 1;
#endif
#else
    return 1;
#endif
}
