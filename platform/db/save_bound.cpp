#include "platform/db/save_bound.h"

#include <atomic>

namespace {
std::atomic<int> g_lockWaitMs{kLockWaitSeconds * 1000};
}

int lockWaitMs() { return g_lockWaitMs; }
void setLockWaitMs(int ms) { g_lockWaitMs = ms; }
