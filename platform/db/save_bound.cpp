#include "platform/db/save_bound.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<int> g_lockWaitMs{kLockWaitSeconds * 1000};

// The command under way, while a CommandBound lives on any thread.
struct Command {
    std::mutex lock;
    int depth = 0;
    CommandBound::Duration spent{};
    bool serverSilent = false;
};

Command& command() {
    static Command c;
    return c;
}

}  // namespace

int lockWaitMs() { return g_lockWaitMs; }
void setLockWaitMs(int ms) { g_lockWaitMs = ms; }

CommandBound::CommandBound() {
    Command& c = command();
    const std::scoped_lock lock(c.lock);
    if (c.depth++ == 0) {
        c.spent = {};
        c.serverSilent = false;
    }
}

CommandBound::~CommandBound() {
    Command& c = command();
    const std::scoped_lock lock(c.lock);
    --c.depth;
}

std::optional<CommandBound::Duration> CommandBound::spend(Duration waited) {
    Command& c = command();
    const std::scoped_lock lock(c.lock);
    if (c.depth == 0)
        return std::nullopt;
    c.spent += waited;
    return std::chrono::duration_cast<Duration>(std::chrono::milliseconds(lockWaitMs())) - c.spent;
}

void CommandBound::serverWentSilent() {
    Command& c = command();
    const std::scoped_lock lock(c.lock);
    if (c.depth > 0)
        c.serverSilent = true;
}

bool CommandBound::serverWasSilent() {
    Command& c = command();
    const std::scoped_lock lock(c.lock);
    return c.depth > 0 && c.serverSilent;
}
