#pragma once

// How long one save may wait, in all, for the records another user's save holds: on a
// server for all its row and table locks together, on a file for the file's write lock
// (the connection's busy wait).
constexpr int kLockWaitSeconds = 10;
