/*
 * Finds the longest gap between two turns of a thread's event loop and, when asked, what that
 * thread was executing meanwhile. A 2 ms timer runs tick on the watched thread, which stamps
 * lastTurn_ and remembers the longest gap with its start. The sampler's own thread reads that
 * stamp and signals the watched thread once it is too old; the handler leaves the stack in
 * globals, from which the sampler copies it into a map. That map is keyed by the stretch's start,
 * the same value longestStart_ holds, so the report can look its stacks up.
 */
#include "bench/event_loop_watch.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <execinfo.h>
#include <map>
#include <mutex>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

// The stack of the watched thread, taken in its signal handler.
constexpr int kFrames = 48;
void* g_frames[kFrames];
// -1 means that no stack has arrived yet. The release store in the handler pairs with the acquire
// loads in run, so a depth seen there guarantees that the frames are complete.
std::atomic<int> g_depth{-1};

void takeStack(int) { g_depth.store(backtrace(g_frames, kFrames), std::memory_order_release); }

const int kSignal = SIGRTMIN + 5;

}  // namespace

// A thread that, while the watched thread's loop stands still beyond 100 ms, takes that
// thread's stack every 50 ms, keyed by the stretch it belongs to (its start).
class EventLoopWatch::Sampler {
public:
    // Must run on the thread to be watched, since pthread_self() is taken here. Both references
    // are read from the sampling thread until it is joined.
    Sampler(const std::atomic<qint64>& lastTurn, const QElapsedTimer& clock)
        : lastTurn_(lastTurn), clock_(clock), watched_(pthread_self()) {
        void* prime[2];
        backtrace(prime, 2);  // loads what backtrace needs before any signal comes
        struct sigaction action {};
        action.sa_handler = takeStack;
        action.sa_flags = SA_RESTART;
        sigaction(kSignal, &action, nullptr);
        // Started last: until the handler is installed the signal's default action would end the
        // process, and the thread also uses members declared after thread_.
        thread_ = std::thread([this] { run(); });
    }
    ~Sampler() {
        stop_ = true;
        thread_.join();
    }

    struct Stack {
        qint64 at;  // ns into the stretch
        std::vector<void*> frames;
    };
    std::vector<Stack> stacksOf(qint64 stretchStart) const {
        const std::lock_guard lock(mutex_);
        const auto found = stacks_.find(stretchStart);
        return found == stacks_.end() ? std::vector<Stack>{} : found->second;
    }

private:
    void run() {
        qint64 lastSample = 0;
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const qint64 start = lastTurn_.load();
            const qint64 now = clock_.nsecsElapsed();
            // With the last turn at 1000 ms, a poll at 1090 ms passes, one at 1100 ms samples, and
            // the next sample waits until at least 1150 ms.
            if (now - start < 100'000'000 || now - lastSample < 50'000'000)
                continue;
            // Reset before the signal, or the wait below would take the previous sample's depth
            // for the answer.
            g_depth = -1;
            pthread_kill(watched_, kSignal);
            for (int i = 0; i < 200 && g_depth.load(std::memory_order_acquire) < 0; ++i)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            const int depth = g_depth.load(std::memory_order_acquire);
            // If the loop turned during the wait, the stack may belong to a later stretch and is
            // dropped. lastSample stays as it was, so the next poll may try again.
            if (depth <= 0 || lastTurn_.load() != start)
                continue;
            lastSample = now;
            const std::lock_guard lock(mutex_);
            stacks_[start].push_back({now - start, std::vector<void*>(g_frames, g_frames + depth)});
        }
    }

    const std::atomic<qint64>& lastTurn_;
    const QElapsedTimer& clock_;
    pthread_t watched_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::map<qint64, std::vector<Stack>> stacks_;
};

EventLoopWatch::EventLoopWatch(bool sampleStretches) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(2);
    connect(&timer_, &QTimer::timeout, this, &EventLoopWatch::tick);
    // lastTurn_ begins at 0, the clock's own start, so the first gap counts from here.
    clock_.start();
    timer_.start();
    if (sampleStretches)
        sampler_ = std::make_unique<Sampler>(lastTurn_, clock_);
}

// sampler_ is declared last and so destroyed first: its thread is joined while lastTurn_ and
// clock_ still exist.
EventLoopWatch::~EventLoopWatch() = default;

// Points longestStart_ at the stretch now beginning, so its stacks are found even if no tick comes
// before the report. Older stacks stay in the sampler under their own starts.
void EventLoopWatch::restart() {
    lastTurn_ = clock_.nsecsElapsed();
    longest_ = 0;
    longestStart_ = lastTurn_;
}

// Ticks at 10, 12 and 262 ms leave a longest gap of 250 ms starting at 12 ms. Of equal gaps the
// first is kept.
void EventLoopWatch::tick() {
    const qint64 now = clock_.nsecsElapsed();
    if (now - lastTurn_ > longest_) {
        longest_ = now - lastTurn_;
        longestStart_ = lastTurn_;
    }
    lastTurn_ = now;
}

double EventLoopWatch::longestStretch() const { return std::max(longest_, clock_.nsecsElapsed() - lastTurn_) / 1e9; }

QStringList EventLoopWatch::whereTheLongestStretchWent() const {
    if (!sampler_)
        return {};
    const std::vector<Sampler::Stack> stacks = sampler_->stacksOf(longestStart_);
    // Each frame as an offset into its file, named by addr2line once per file.
    QHash<void*, QString> names;
    std::map<QString, std::vector<void*>> byFile;
    for (const Sampler::Stack& s : stacks)
        for (void* frame : s.frames) {
            Dl_info info{};
            if (!names.contains(frame) && dladdr(frame, &info) && info.dli_fname) {
                // The empty name marks the frame as seen, so a frame shared by many stacks is
                // looked up once. Frames outside any loaded file get no entry and print as "?".
                names.insert(frame, QString());
                byFile[QString::fromLocal8Bit(info.dli_fname)].push_back(frame);
            }
        }
    for (const auto& [file, frames] : byFile) {
        Dl_info info{};
        dladdr(frames.front(), &info);
        QStringList arguments{QStringLiteral("-f"), QStringLiteral("-C"), QStringLiteral("-s"), QStringLiteral("-e"),
                              file};
        // A return address points behind its call, so one byte is taken off to land inside it:
        // offset 0x11a5 is asked for as 0x11a4.
        for (void* frame : frames)
            arguments << QStringLiteral("0x%1").arg(
                quintptr(static_cast<char*>(frame) - static_cast<char*>(info.dli_fbase)) - 1, 0, 16);
        QProcess addr2line;
        addr2line.start(QStringLiteral("addr2line"), arguments);
        addr2line.waitForFinished(60000);
        const QStringList lines = QString::fromLocal8Bit(addr2line.readAllStandardOutput()).split(QLatin1Char('\n'));
        for (size_t i = 0; i < frames.size() && 2 * i + 1 < size_t(lines.size()); ++i)
            names[frames[i]] =
                lines[int(2 * i)].left(160) + QStringLiteral(" (") + lines[int(2 * i + 1)] + QLatin1Char(')');
    }
    QStringList out;
    for (const Sampler::Stack& s : stacks) {
        out << QStringLiteral("at %1 s:").arg(s.at / 1e9, 0, 'f', 3);
        for (size_t i = 2; i < s.frames.size(); ++i)  // the handler's own frames left out
            out << QStringLiteral("    ") + names.value(s.frames[i], QStringLiteral("?"));
    }
    return out;
}

double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

namespace {

// A "Name:   1234 kB" line of the process's status.
double statusMegabytes(const char* name) {
    // "VmRSS:   204800 kB" gives 200. The colon in the key keeps a longer name with the same
    // beginning from matching; an unreadable file or an absent line gives 0.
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
