#pragma once

#include <QtGlobal>
#include <functional>

class ThrowawayPgServer;

// A command run while the whole server is frozen from a moment of it on: moment ms after
// the start, from a thread of its own whatever the command does then (0 and before:
// before the start), and, where the user closes, its showing progress window closed at
// the first turn of the event loop half a second after the freeze, as the user does.
// The server stays frozen: the caller thaws it. Times in ms from the command's start;
// -1 where it did not come (a freeze after the command's end did not). afterClose: the
// ms from the close to the end on the windows' thread's own clock (ThreadClock), what a
// bound on the close holds whatever else the machine runs.
struct FrozenRun {
    qint64 frozenAt = -1;
    qint64 closedAt = -1;
    qint64 ended = -1;
    qint64 afterClose = -1;
};
FrozenRun RunFrozenFrom(ThrowawayPgServer& server, qint64 moment, bool closes, const std::function<void()>& command);
