/*
 * Counts the EventLoopTurn objects alive on the calling thread: the constructor adds one, the
 * destructor takes it away, and depth() reads the thread's own count.
 */
#include "engine/store/transaction_gate.h"

namespace TransactionGate {
namespace {
thread_local int t_depth = 0;
}  // namespace

EventLoopTurn::EventLoopTurn() { ++t_depth; }
EventLoopTurn::~EventLoopTurn() { --t_depth; }

int depth() { return t_depth; }

const char* busyText() {
    return "Another command is working on the database right now (a compilation or a save). Nothing was "
           "done: wait until it has finished, then try again.";
}

}  // namespace TransactionGate
