#pragma once

// How long one save may wait, in all, for the records another user's save holds: on a
// server for all its row and table locks together, on a file for the file's write lock
// (the connection's busy wait).
constexpr int kLockWaitSeconds = 10;

// The bound above in ms, as the program runs it: kLockWaitSeconds, unless a test has
// shortened it for itself (set before the connections it bounds are opened).
int lockWaitMs();
void setLockWaitMs(int ms);
