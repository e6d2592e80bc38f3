#pragma once

// The file-lock calls SQLite makes, counted below the library (a file system of its own
// over the system's, made the default while one lives): how often a connection asked for
// a lock and was refused, whoever asked, the program's busy wait or SQLite itself. A wait
// that sleeps between its asks makes a few a second; one that asks on and on, thousands.
// Connections opened while one lives are counted; make it before them.
class LockCalls {
public:
    LockCalls();
    ~LockCalls();
    LockCalls(const LockCalls&) = delete;
    LockCalls& operator=(const LockCalls&) = delete;

    // The lock calls refused (busy) since the last reset.
    long long refused() const;
    void reset();
};
