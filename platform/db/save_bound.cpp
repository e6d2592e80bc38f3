#include "platform/db/save_bound.h"

#include "platform/core/transaction_gate.h"

#include <QHash>
#include <atomic>
#include <mutex>
#include <utility>

struct CommandBound::Command {
    std::mutex lock;
    Duration spent{};
    bool serverSilent = false;
    // By server: since when it has answered none of the command's questions.
    QHash<QString, TimePoint> unansweredSince;
};

namespace {

std::atomic<int> g_lockWaitMs{kLockWaitSeconds * 1000};

// The command this thread works for, and the depth in the event loop's turns it began at.
thread_local CommandBound::Handle t_command;
thread_local int t_turn = 0;

}  // namespace

int lockWaitMs() { return g_lockWaitMs; }
void setLockWaitMs(int ms) { g_lockWaitMs = ms; }

CommandBound::CommandBound() : was_(t_command), wasTurn_(t_turn) {
    // A command started in a turn of the event loop below another is the user's next
    // command, not a part of the one that turns.
    if (!t_command || TransactionGate::depth() > t_turn) {
        t_command = std::make_shared<Command>();
        t_turn = TransactionGate::depth();
    }
}

CommandBound::~CommandBound() {
    t_command = std::move(was_);
    t_turn = wasTurn_;
}

CommandBound::Handle CommandBound::current() { return t_command; }

CommandBound::WorkingFor::WorkingFor(Handle command) : was_(t_command), wasTurn_(t_turn) {
    t_command = std::move(command);
    t_turn = TransactionGate::depth();
}

CommandBound::WorkingFor::~WorkingFor() {
    t_command = std::move(was_);
    t_turn = wasTurn_;
}

std::optional<CommandBound::Duration> CommandBound::spend(Duration waited) {
    Command* c = t_command.get();
    if (!c)
        return std::nullopt;
    const std::scoped_lock lock(c->lock);
    c->spent += waited;
    return std::chrono::duration_cast<Duration>(std::chrono::milliseconds(lockWaitMs())) - c->spent;
}

CommandBound::TimePoint CommandBound::serverUnanswered(const Handle& command, const QString& server, TimePoint asked) {
    if (!command)
        return asked;
    const std::scoped_lock lock(command->lock);
    auto since = command->unansweredSince.find(server);
    if (since == command->unansweredSince.end())
        since = command->unansweredSince.insert(server, asked);
    return *since;
}

void CommandBound::serverAnswered(const Handle& command, const QString& server) {
    if (!command)
        return;
    const std::scoped_lock lock(command->lock);
    command->unansweredSince.remove(server);
}

void CommandBound::serverWentSilent() {
    if (Command* c = t_command.get()) {
        const std::scoped_lock lock(c->lock);
        c->serverSilent = true;
    }
}

bool CommandBound::serverWasSilent() {
    Command* c = t_command.get();
    if (!c)
        return false;
    const std::scoped_lock lock(c->lock);
    return c->serverSilent;
}
