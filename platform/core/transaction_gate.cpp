/*
 * Counts event loop turns and notes the depth each statement beside the loop began at. Both are
 * per thread, and the guards must end in reverse order of their making, since the last entry is
 * popped.
 */
#include "platform/core/transaction_gate.h"

#include <vector>

namespace TransactionGate {
namespace {
thread_local int t_depth = 0;
thread_local std::vector<int> t_besideAt;  // the depth each statement beside began at
}  // namespace

StatementBeside::StatementBeside() { t_besideAt.push_back(t_depth); }
StatementBeside::~StatementBeside() { t_besideAt.pop_back(); }

bool statementBesideBelow() {
    // A statement begun at depth 0 is below a command at depth 1, but not below code still at 0.
    for (const int at : t_besideAt)
        if (at < t_depth)
            return true;
    return false;
}

EventLoopTurn::EventLoopTurn() { ++t_depth; }
EventLoopTurn::~EventLoopTurn() { --t_depth; }

int depth() { return t_depth; }

const char* busyText() {
    return "Another command is working on the database right now (a compilation or a save). Nothing was "
           "done: wait until it has finished, then try again.";
}

}  // namespace TransactionGate
