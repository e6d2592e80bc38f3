#include "engine/store/stepped_work.h"

#include "engine/store/native_sql.h"
#include "platform/core/app_error.h"
#include "platform/core/transaction_gate.h"
#include "platform/db/save_bound.h"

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
// taking seconds. What it hears is its command's too: a trip begun once the server had
// left a question of the command unanswered counts its silence from that question.
class ServerProbe {
public:
    ServerProbe(std::function<bool()> answers, CommandBound::Handle command, QString server)
        : state_(std::make_shared<State>()) {
        runLeftAlone(
            [state = state_, answers = std::move(answers), command = std::move(command), server = std::move(server)] {
                std::unique_lock lock(state->mutex);
                while (!state->stop) {
                    const auto asked = std::chrono::steady_clock::now();
                    lock.unlock();
                    const bool answered = answers();
                    std::optional<std::chrono::steady_clock::time_point> since;
                    if (answered)
                        CommandBound::serverAnswered(command, server);
                    else
                        since = CommandBound::serverUnanswered(command, server, asked);
                    lock.lock();
                    // Silent from the first question left unanswered, the command's where its
                    // server had left one unanswered before: never longer than it was.
                    if (answered)
                        state->silentSince.reset();
                    else if (!state->silentSince)
                        state->silentSince = since;
                    state->changed.wait_for(lock, std::chrono::seconds(1), [&] { return state->stop; });
                }
            });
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
        if (!state_->silentSince)
            return 0;
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                     *state_->silentSince)
            .count();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool stop = false;
        std::optional<std::chrono::steady_clock::time_point> silentSince;
    };
    std::shared_ptr<State> state_;
};

// Breaks into the statement; a request that may wait goes from a thread of its own, left
// to end by itself.
void breakInto(const StatementWait& on) {
    if (!on.interrupt)
        return;
    if (std::function<void()> request = on.interrupt())
        runLeftAlone(std::move(request));
}

QString waitingText(const StatementWait& wait, qint64 ms) {
    const QString on = wait.server.isEmpty() ? QStringLiteral("the database")
                                             : QStringLiteral("the database server %1").arg(wait.server);
    const QString why = wait.why.isEmpty() ? QStringLiteral("the database may be busy") : wait.why;
    return QStringLiteral("Waiting for %1 (%2) for %3 s: %4. Close this window to stop the command.")
        .arg(on, wait.what)
        .arg(ms / 1000)
        .arg(why);
}

const QLatin1String kSilenceSays(" has not answered for ");

AppError silenceError(const QString& server) {
    return AppError(ErrorNumber::Connection,
                    QStringLiteral("The database server %1%2%3 seconds, so the command "
                                   "was stopped; nothing more of it was stored. Try again once the server "
                                   "answers.")
                        .arg(server, kSilenceSays)
                        .arg(serverSilenceMs() / 1000));
}

AppError cancelledError() {
    return AppError(ErrorNumber::Cancelled, QStringLiteral("The command was stopped while it waited for the database; "
                                                           "nothing more of it was stored."));
}

using Clock = std::chrono::steady_clock;

qint64 msSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// A cancel request not heard by then is taken as lost (a frozen server): the stop then
// shuts the socket, so that the command ends within a second of it (with a work's grace).
constexpr int kCutAfterCancelMs = 500;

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

// A round trip as the wait sees it.
struct RoundTrip::Trip {
    StatementWait wait;
    Clock::time_point began = Clock::now();
    std::atomic<long long> heard{0};
    // The waiting thread's own, under the watch's lock:
    long long heardSeen = 0;
    Clock::time_point quietSince = began;
    std::optional<ServerProbe> probe;
    std::optional<Clock::time_point> brokenInto;
    bool cut = false;
};

// The round trips of one wait beside the windows, made on the threads it waits for, and
// what the waiting thread does with them after each turn: the one place where a wait on
// the database is named, broken into, cut and bounded.
class RoundTrip::Watch {
public:
    // A stop breaks into the trips under way graceMs after it: a work that checks its stop
    // between statements ends its statement by itself first.
    explicit Watch(int graceMs) : graceMs_(graceMs) {}
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    void add(const std::shared_ptr<Trip>& trip) {
        const std::lock_guard lock(mutex_);
        trips_.push_back(trip);
    }
    void remove(const Trip* trip) {
        const std::lock_guard lock(mutex_);
        std::erase_if(trips_, [&](const std::shared_ptr<Trip>& t) { return t.get() == trip; });
    }

    // On the waiting thread after a turn. stop: the command is to stop: each trip under way
    // then is broken into after the grace, and cut a moment later; a trip begun after the
    // stop (a work's wrap-up) is left to end. A trip whose server has been silent for the
    // bound is cut.
    void look(bool stop) {
        const std::lock_guard lock(mutex_);
        if (stop && !stopAt_)
            stopAt_ = Clock::now();
        const bool breakIn = stopAt_ && msSince(*stopAt_) >= graceMs_;
        for (const std::shared_ptr<Trip>& trip : trips_) {
            const long long heard = trip->heard.load(std::memory_order_relaxed);
            if (heard != trip->heardSeen) {
                trip->heardSeen = heard;
                trip->quietSince = Clock::now();
            }
            if (!trip->probe && trip->wait.serverAnswers && msSince(trip->began) >= kProbeAfterMs)
                trip->probe.emplace(trip->wait.serverAnswers, CommandBound::current(), trip->wait.server);
            if (breakIn && !trip->brokenInto && trip->began <= *stopAt_) {
                trip->brokenInto = Clock::now();
                brokeIn_ = true;
                breakInto(trip->wait);
            }
            if (trip->cut || !trip->wait.cut)
                continue;
            const bool stopUnheard = trip->brokenInto && msSince(*trip->brokenInto) >= kCutAfterCancelMs;
            const bool serverSilent = trip->probe && trip->probe->silentMs() >= serverSilenceMs();
            // The command's server was silent past its bound already: what the command
            // still asks (its rollback) has a grace, not a silence of its own.
            const bool silentBefore =
                CommandBound::serverWasSilent() && msSince(trip->quietSince) >= CommandBound::kGraceAfterSilenceMs;
            if (!stopUnheard && !serverSilent && !silentBefore)
                continue;
            if (!stopUnheard && !silentServer_)
                silentServer_ = trip->wait.server;
            if (serverSilent)
                CommandBound::serverWentSilent();
            trip->wait.cut();
            trip->cut = true;
        }
    }

    // Breaks into every trip and cuts those not ended a moment later: the wait is left.
    void endAll(const std::function<bool(int)>& endedWithin) {
        {
            const std::lock_guard lock(mutex_);
            stopAt_ = Clock::now() - std::chrono::milliseconds(graceMs_);
        }
        look(true);
        if (endedWithin(kCutAfterCancelMs))
            return;
        {
            const std::lock_guard lock(mutex_);
            for (const std::shared_ptr<Trip>& trip : trips_)
                if (!trip->cut && trip->wait.cut) {
                    trip->wait.cut();
                    trip->cut = true;
                }
        }
    }

    // The trip that has heard nothing the longest, and for how long; none: -1.
    qint64 quietest(StatementWait& wait) {
        const std::lock_guard lock(mutex_);
        qint64 longest = -1;
        for (const std::shared_ptr<Trip>& trip : trips_) {
            const qint64 quiet = msSince(trip->quietSince);
            if (quiet > longest) {
                longest = quiet;
                wait = trip->wait;
            }
        }
        return longest;
    }

    // The server of a trip cut for its silence.
    std::optional<QString> silentServer() {
        const std::lock_guard lock(mutex_);
        return silentServer_;
    }
    // Whether a stop broke into a trip: what the trip raised then is the stop's.
    bool brokeIn() {
        const std::lock_guard lock(mutex_);
        return brokeIn_;
    }

private:
    static constexpr int kProbeAfterMs = 100;
    const int graceMs_;
    std::optional<Clock::time_point> stopAt_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Trip>> trips_;
    std::optional<QString> silentServer_;
    bool brokeIn_ = false;
};

namespace {

// The watch of the wait that runs this thread's work.
thread_local RoundTrip::Watch* t_watch = nullptr;

struct WatchedBy {
    explicit WatchedBy(RoundTrip::Watch* watch) : was(std::exchange(t_watch, watch)) {}
    ~WatchedBy() { t_watch = was; }
    WatchedBy(const WatchedBy&) = delete;
    WatchedBy& operator=(const WatchedBy&) = delete;
    RoundTrip::Watch* was;
};

// A progress window that names the wait, opened once a trip has heard nothing for
// showAfterMs, and closed again once none waits so long. Opening it keeps a stop asked
// before.
class WaitShown {
public:
    WaitShown(EngineHost& host, RoundTrip::Watch& watch, int showAfterMs)
        : host_(host), watch_(watch), showAfterMs_(showAfterMs) {}
    void update() {
        StatementWait wait;
        const qint64 quiet = watch_.quietest(wait);
        if (quiet < showAfterMs_) {
            if (closes_ && progress_) {
                progress_.reset();
                named_.reset();
            }
            return;
        }
        const QString text = waitingText(wait, quiet);
        if (progress_) {
            progress_->setText(text);
            return;
        }
        const bool stopAsked = host_.cancelRequested();
        progress_ = host_.openProgress(QStringLiteral("Waiting for the database"), text);
        named_.emplace(NamedWait{&host_});
        named_->name(wait);
        if (stopAsked)
            host_.setCancel(true);
    }
    // A wait on one statement shows until the statement ends.
    void keepOpen() { closes_ = false; }

private:
    EngineHost& host_;
    RoundTrip::Watch& watch_;
    const int showAfterMs_;
    bool closes_ = true;
    std::unique_ptr<ProgressSink> progress_;
    std::optional<NamedWait> named_;  // the status line's, while the progress window shows
};

}  // namespace

RoundTrip::RoundTrip(const std::function<StatementWait()>& wait) : watch_(t_watch) {
    if (!watch_)
        return;
    trip_ = std::make_shared<Trip>();
    if (wait)
        trip_->wait = wait();
    watch_->add(trip_);
}

RoundTrip::~RoundTrip() {
    if (watch_)
        watch_->remove(trip_.get());
}

void RoundTrip::heard() {
    if (trip_)
        trip_->heard.fetch_add(1, std::memory_order_relaxed);
}

bool onTheWindowsThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool roundTripsWatchedHere() { return t_watch != nullptr; }
bool inAStatementWait() { return t_statementDepth > 0; }
bool turnForTheTime() { return inAStatementWait() || inATimedTurn(); }

bool toldServerSilent(const AppError& error) {
    return error.number() == ErrorNumber::Connection &&
           error.description().startsWith(QLatin1String("The database server ")) &&
           error.description().contains(kSilenceSays);
}

int serverSilenceMs() { return g_serverSilenceMs; }
void setServerSilenceMs(int ms) { g_serverSilenceMs = ms; }

bool whileStepping(EngineHost& host, int batch, const std::vector<SteppedWork>& works,
                   const std::function<bool()>& turned) {
    // A run is one command: the file waits of its works and side connections share a bound.
    const CommandBound waits;
    const CommandBound::Handle command = CommandBound::current();
    constexpr int kGraceMs = 200;
    RoundTrip::Watch watch(kGraceMs);
    std::vector<SteppedWork> watched;
    for (const SteppedWork& work : works)
        watched.push_back([&watch, &work, &command](WorkSteps& steps) {
            const WatchedBy by(&watch);
            const CommandBound::WorkingFor forIt(command);
            work(steps);
        });
    constexpr int kShowQuietMs = 1000;
    WaitShown shown(host, watch, kShowQuietMs);
    bool stop = false;
    bool goOn = false;
    // The user's stop breaks into the round trips under way whether the works heed it or
    // not (a read that is not stopped between its rows still ends within a second).
    const auto stopped = [&] { return stop || host.cancelRequested(); };
    try {
        goOn = runBeside(
            [&] {
                host.yield();
                watch.look(stopped());
                shown.update();
            },
            batch, watched,
            [&] {
                stop = turned();
                if (stopped())
                    watch.look(true);
                return stop;
            });
    } catch (...) {
        if (const std::optional<QString> server = watch.silentServer())
            throw silenceError(*server);
        if (watch.brokeIn())
            throw cancelledError();
        throw;
    }
    if (const std::optional<QString> server = watch.silentServer())
        throw silenceError(*server);
    // Works that went on to their end although a round trip of theirs was broken into
    // have no whole result.
    if (goOn && watch.brokeIn())
        throw cancelledError();
    return goOn;
}

void besideTheWindows(EngineHost* host, const std::function<StatementWait()>& wait,
                      const std::function<void()>& statement) {
    if (!host || !onTheWindowsThread()) {
        const RoundTrip trip(wait);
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
    RoundTrip::Watch watch(0);
    // The statement's waits are its command's, on whichever thread it runs.
    const CommandBound::Handle command = CommandBound::current();
    const std::function<void()> job = [&] {
        const WatchedBy by(&watch);
        const CommandBound::WorkingFor forIt(command);
        statement();
    };
    thread.start(job);
    constexpr int kGlanceMs = 100, kTurnMs = 100, kShowMs = 200;
    if (!thread.ended(kGlanceMs)) {
        // The statement as a whole is a trip of its own, whatever its driver does.
        std::optional<RoundTrip> whole;
        {
            const WatchedBy by(&watch);
            whole.emplace(wait);
        }
        const TransactionGate::StatementBeside beside;
        // A statement begun once the command was stopped (its wrap-up) that does not end
        // at once is cut at once: the stop's second is already running.
        const bool stoppedBefore = host->cancelRequested();
        WaitShown shown(*host, watch, kShowMs - kGlanceMs);  // the trip began after the glance
        shown.keepOpen();
        bool cancelled = false;
        // A turn that raises (it should not) still waits for the statement, broken into.
        struct Finish {
            StatementThread& thread;
            RoundTrip::Watch& watch;
            ~Finish() {
                if (thread.ended(0))
                    return;
                watch.endAll([&](int ms) { return thread.ended(ms); });
                thread.ended(std::numeric_limits<int>::max());
            }
        } finish{thread, watch};
        do {
            host->yield();
            if (!cancelled && host->cancelRequested())
                cancelled = true;
            if (cancelled && stoppedBefore)
                watch.endAll([](int) { return false; });
            else
                watch.look(cancelled);
            shown.update();
        } while (!thread.ended(kTurnMs));
        if (const std::optional<QString> server = watch.silentServer(); server && !cancelled)
            throw silenceError(*server);
        if (cancelled)
            throw cancelledError();
    }
    if (const std::exception_ptr error = thread.error())
        std::rethrow_exception(error);
}

Connections::ConnectWait connectingBeside(EngineHost* host) {
    return [host](const DatabaseTarget& target, const std::function<void()>& waitForIt,
                  const std::function<void()>& giveUp) {
        const QString server = QStringLiteral("%1:%2").arg(target.host).arg(target.port);
        besideTheWindows(
            host,
            [&] {
                StatementWait wait;
                wait.what = QStringLiteral("connecting");
                wait.server = server;
                wait.why = QStringLiteral("the server may be busy, or out of reach; it is given up after its "
                                          "connect timeout");
                wait.interrupt = [giveUp]() -> std::function<void()> {
                    giveUp();
                    return {};
                };
                // The connect's part past the network's (the session's first settings) has
                // no timeout of its own: a server silent for the bound gives it up too.
                wait.cut = giveUp;
                wait.serverAnswers = serverAnswersAt(target);
                return wait;
            },
            waitForIt);
    };
}
