#pragma once

// The engine runs on the thread of the windows, and its long operations yield to the
// event loop, where the user can start other commands. A command that starts there
// while a transaction of this thread is open would run on the same kept connection and
// so join that transaction, or wait on it for ever: it is refused with busyText(). The
// gate tells such a command from the transaction's own work: the host marks every turn
// of the event loop it runs for the engine, and a transaction records how deep in such
// turns it was opened.
namespace TransactionGate {

// While one lives, this thread runs other work of the user's (the event loop of a
// yield, a box the user answers).
class EventLoopTurn {
public:
    EventLoopTurn();
    ~EventLoopTurn();
    EventLoopTurn(const EventLoopTurn&) = delete;
    EventLoopTurn& operator=(const EventLoopTurn&) = delete;
};

// How many turns of the event loop this thread is in now.
int depth();

// While one lives, a statement of this thread runs on a thread beside the event loop
// (besideTheWindows), on the connection of this thread: a command started in a turn of
// that wait is refused, as it is while a transaction is open below it.
class StatementBeside {
public:
    StatementBeside();
    ~StatementBeside();
    StatementBeside(const StatementBeside&) = delete;
    StatementBeside& operator=(const StatementBeside&) = delete;
};

// Whether a statement of this thread runs beside the event loop below the turn it is in now.
bool statementBesideBelow();

// The text of a command refused because another one holds a transaction open.
const char* busyText();

}  // namespace TransactionGate
