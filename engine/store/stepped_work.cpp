#include "engine/store/stepped_work.h"

#include "platform/core/app_error.h"
#include "platform/core/transaction_gate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <chrono>
#include <exception>
#include <limits>
#include <memory>
#include <thread>
#include <utility>

namespace {

// A thread kept for the statements of the windows' thread, one per depth of waits nested
// in each other's turns: a statement costs no new thread.
class StatementThread {
public:
    StatementThread() : thread_([this] { serve(); }) {}
    ~StatementThread() {
        {
            const std::lock_guard lock(mutex_);
            quit_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    StatementThread(const StatementThread&) = delete;
    StatementThread& operator=(const StatementThread&) = delete;

    void start(const std::function<void()>& job) {
        {
            const std::lock_guard lock(mutex_);
            job_ = &job;
            done_ = false;
            error_ = nullptr;
        }
        changed_.notify_all();
    }
    // Whether the job has ended within ms.
    bool ended(int ms) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return done_; });
    }
    std::exception_ptr error() {
        const std::lock_guard lock(mutex_);
        return error_;
    }

private:
    void serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [&] { return quit_ || job_; });
            if (quit_)
                return;
            const std::function<void()>* job = job_;
            lock.unlock();
            std::exception_ptr error;
            try {
                (*job)();
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            job_ = nullptr;
            error_ = error;
            done_ = true;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()>* job_ = nullptr;
    bool done_ = false;
    bool quit_ = false;
    std::exception_ptr error_;
    std::thread thread_;  // last: starts once the rest is made
};

thread_local std::vector<std::unique_ptr<StatementThread>> t_statementThreads;
thread_local size_t t_statementDepth = 0;

std::atomic<int> g_serverSilenceMs{30000};

// Asks the server, on a thread of its own, whether it answers, about once a second,
// until the wait ends; the thread is left to end by itself, a probe of a frozen server
// taking seconds.
class ServerProbe {
public:
    explicit ServerProbe(std::function<bool()> answers) : state_(std::make_shared<State>()) {
        std::thread([state = state_, answers = std::move(answers)] {
            std::unique_lock lock(state->mutex);
            while (!state->stop) {
                lock.unlock();
                const bool answered = answers();
                lock.lock();
                if (answered)
                    state->lastAnswer = std::chrono::steady_clock::now();
                state->changed.wait_for(lock, std::chrono::seconds(1), [&] { return state->stop; });
            }
        }).detach();
    }
    ~ServerProbe() {
        {
            const std::lock_guard lock(state_->mutex);
            state_->stop = true;
        }
        state_->changed.notify_all();
    }
    ServerProbe(const ServerProbe&) = delete;
    ServerProbe& operator=(const ServerProbe&) = delete;

    long long silentMs() const {
        const std::lock_guard lock(state_->mutex);
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                     state_->lastAnswer)
            .count();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool stop = false;
        std::chrono::steady_clock::time_point lastAnswer = std::chrono::steady_clock::now();
    };
    std::shared_ptr<State> state_;
};

// Breaks into the statement; a request that may wait goes from a thread of its own, left
// to end by itself.
void breakInto(const StatementWait& on) {
    if (!on.interrupt)
        return;
    if (std::function<void()> request = on.interrupt())
        std::thread(std::move(request)).detach();
}

QString waitingText(const StatementWait& wait, qint64 ms) {
    const QString on = wait.server.isEmpty() ? QStringLiteral("the database")
                                             : QStringLiteral("the database server %1").arg(wait.server);
    const QString why = wait.why.isEmpty() ? QStringLiteral("another user may hold the records this command needs, "
                                                            "or the server may be busy")
                                           : wait.why;
    return QStringLiteral("Waiting for %1 (%2) for %3 s: %4. Close this window to stop the command.")
        .arg(on, wait.what)
        .arg(ms / 1000)
        .arg(why);
}

// The status line's words for a wait.
QString waitingLine(const StatementWait& wait) {
    const QString on = wait.server.isEmpty() ? QStringLiteral("the database")
                                             : QStringLiteral("the database server %1").arg(wait.server);
    return QStringLiteral("Waiting for %1 (%2), please wait...").arg(on, wait.what);
}

// The wait named in the status line from its progress on, until it ends however it ends.
struct NamedWait {
    EngineHost* host;
    bool named = false;
    void name(const StatementWait& wait) {
        if (!std::exchange(named, true))
            host->setWaiting(waitingLine(wait));
    }
    ~NamedWait() {
        if (named)
            host->setWaiting({});
    }
};

}  // namespace

bool onTheWindowsThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool turnForTheTime() { return t_statementDepth > 0 || inATimedTurn(); }

int serverSilenceMs() { return g_serverSilenceMs; }
void setServerSilenceMs(int ms) { g_serverSilenceMs = ms; }

void besideTheWindows(EngineHost* host, const std::function<StatementWait()>& wait,
                      const std::function<void()>& statement) {
    if (!host || !onTheWindowsThread()) {
        statement();
        return;
    }
    if (t_statementThreads.size() <= t_statementDepth)
        t_statementThreads.push_back(std::make_unique<StatementThread>());
    StatementThread& thread = *t_statementThreads[t_statementDepth];
    struct Deeper {
        Deeper() { ++t_statementDepth; }
        ~Deeper() { --t_statementDepth; }
    } deeper;
    QElapsedTimer since;
    since.start();
    thread.start(statement);
    constexpr int kGlanceMs = 100, kTurnMs = 100, kShowMs = 200, kCutAfterCancelMs = 1000;
    if (!thread.ended(kGlanceMs)) {
        const StatementWait on = wait ? wait() : StatementWait{};
        const TransactionGate::StatementBeside beside;
        std::optional<ServerProbe> probe;
        if (on.serverAnswers)
            probe.emplace(on.serverAnswers);
        NamedWait named{host};
        std::unique_ptr<ProgressSink> progress;
        qint64 cancelledAt = -1;
        bool cut = false, silent = false;
        // A turn that raises (it should not) still waits for the statement, broken into.
        struct Finish {
            StatementThread& thread;
            const StatementWait& on;
            bool& cut;
            ~Finish() {
                if (thread.ended(0))
                    return;
                breakInto(on);
                if (on.cut && !thread.ended(kCutAfterCancelMs)) {
                    on.cut();
                    cut = true;
                }
                thread.ended(std::numeric_limits<int>::max());
            }
        } finish{thread, on, cut};
        do {
            host->yield();
            const qint64 ms = since.elapsed();
            if (!progress && ms >= kShowMs) {
                // Opening clears the cancel flag: a stop asked before still counts.
                const bool stopAsked = host->cancelRequested();
                progress = host->openProgress(QStringLiteral("Waiting for the database"), waitingText(on, ms));
                named.name(on);
                if (stopAsked)
                    host->setCancel(true);
            } else if (progress) {
                progress->setText(waitingText(on, ms));
            }
            if (cancelledAt < 0 && host->cancelRequested()) {
                cancelledAt = ms;
                breakInto(on);
            }
            if (!cut && on.cut &&
                ((cancelledAt >= 0 && ms - cancelledAt >= kCutAfterCancelMs) ||
                 (probe && probe->silentMs() >= serverSilenceMs()))) {
                silent = cancelledAt < 0;
                on.cut();
                cut = true;
            }
        } while (!thread.ended(kTurnMs));
        if (silent)
            throw AppError(ErrorNumber::Connection,
                           QStringLiteral("The database server %1 has not answered for %2 seconds, so the command "
                                          "was stopped; nothing more of it was stored. Try again once the server "
                                          "answers.")
                               .arg(on.server)
                               .arg(serverSilenceMs() / 1000));
        if (cancelledAt >= 0)
            throw AppError(ErrorNumber::Cancelled,
                           QStringLiteral("The command was stopped while it waited for the database; nothing more "
                                          "of it was stored."));
    }
    if (const std::exception_ptr error = thread.error())
        std::rethrow_exception(error);
}

Connections::ConnectWait connectingBeside(EngineHost* host) {
    return [host](const QString& server, const std::function<void()>& waitForIt, const std::function<void()>& giveUp) {
        besideTheWindows(
            host,
            [&] {
                StatementWait wait;
                wait.what = QStringLiteral("connecting");
                wait.server = server;
                wait.why = QStringLiteral("the server may be busy, or out of reach; it is given up after its "
                                          "connect timeout");
                wait.interrupt = [&]() -> std::function<void()> {
                    giveUp();
                    return {};
                };
                return wait;
            },
            waitForIt);
    };
}
