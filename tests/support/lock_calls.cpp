/*
 * Puts a layer between SQLite and the system's file access that hands each file call on unchanged
 * and counts the xLock calls answered with busy. The constructor copies the default VFS, replaces
 * its open and makes the copy the default; files opened through it carry this file's method table.
 * The count and both VFS records are global, so one LockCalls may live at a time: a second would
 * find the counting VFS as the default and forward to itself.
 */
#include "tests/support/lock_calls.h"

#include <atomic>
#include <cstring>
#include <sqlite3.h>

namespace {

std::atomic<long long> g_refused{0};
sqlite3_vfs* g_system = nullptr;
sqlite3_vfs g_counting{};

// A file of the counting system: the system's own file follows it in memory.
struct CountedFile {
    // Must stay the first member: SQLite knows only a pointer to this base, and realOf() casts it
    // back to the whole struct.
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<CountedFile*>(f)->real(); }

int fileClose(sqlite3_file* f) { return realOf(f)->pMethods->xClose(realOf(f)); }
int fileRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    return realOf(f)->pMethods->xRead(realOf(f), b, n, o);
}
int fileWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    return realOf(f)->pMethods->xWrite(realOf(f), b, n, o);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 s) { return realOf(f)->pMethods->xTruncate(realOf(f), s); }
int fileSync(sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); }
int fileSize(sqlite3_file* f, sqlite3_int64* s) { return realOf(f)->pMethods->xFileSize(realOf(f), s); }
int fileLock(sqlite3_file* f, int level) {
    const int rc = realOf(f)->pMethods->xLock(realOf(f), level);
    // The low byte holds the primary result code, so extended ones count as well:
    // SQLITE_BUSY_RECOVERY is 261, and 261 & 0xff is 5, SQLITE_BUSY.
    if ((rc & 0xff) == SQLITE_BUSY)
        g_refused.fetch_add(1, std::memory_order_relaxed);
    return rc;
}
int fileUnlock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xUnlock(realOf(f), level); }
int fileReserved(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int fileControl(sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int fileSector(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int fileDevice(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
int fileShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** p) {
    return realOf(f)->pMethods->xShmMap(realOf(f), page, size, extend, p);
}
int fileShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void fileShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int fileShmUnmap(sqlite3_file* f, int del) { return realOf(f)->pMethods->xShmUnmap(realOf(f), del); }
int fileFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
    return realOf(f)->pMethods->xFetch(realOf(f), o, n, p);
}
int fileUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return realOf(f)->pMethods->xUnfetch(realOf(f), o, p); }

// Version 3 tells SQLite that the shared-memory methods and the fetch pair are present. The
// entries are positional and must keep the order of sqlite3_io_methods.
const sqlite3_io_methods kMethods = {3,          fileClose,  fileRead,    fileWrite,      fileTruncate, fileSync,
                                     fileSize,   fileLock,   fileUnlock,  fileReserved,   fileControl,  fileSector,
                                     fileDevice, fileShmMap, fileShmLock, fileShmBarrier, fileShmUnmap, fileFetch,
                                     fileUnfetch};

int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* counted = reinterpret_cast<CountedFile*>(f);
    // SQLite calls xClose only on a file whose pMethods is set, even after a failed open. The
    // outer file therefore follows the inner one: null until the system's open has set its own
    // methods, whatever the result code.
    counted->base.pMethods = nullptr;
    const int rc = g_system->xOpen(g_system, name, counted->real(), flags, outFlags);
    if (counted->real()->pMethods)
        counted->base.pMethods = &kMethods;
    return rc;
}

}  // namespace

LockCalls::LockCalls() {
    g_system = sqlite3_vfs_find(nullptr);
    // The copy keeps the system's own functions for all but opening, such as deleting files and
    // telling the time.
    g_counting = *g_system;
    g_counting.zName = "vad-lock-calls";
    // SQLite allocates this many bytes for each file, so it must cover the wrapper and the
    // system's file behind it.
    g_counting.szOsFile = int(sizeof(CountedFile)) + g_system->szOsFile;
    g_counting.xOpen = open;
    sqlite3_vfs_register(&g_counting, 1);
    g_refused = 0;
}

LockCalls::~LockCalls() {
    sqlite3_vfs_unregister(&g_counting);
    // Registering a VFS that is already known only makes it the default again.
    sqlite3_vfs_register(g_system, 1);
}

long long LockCalls::refused() const { return g_refused.load(); }
void LockCalls::reset() { g_refused = 0; }
