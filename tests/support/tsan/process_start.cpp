// Linked into the test programs of the thread checker's tree only (build-tsan).
//
// QProcess starts a program with glibc's clone() and the flags of vfork (the child shares
// the parent's memory until it runs the program). Clang 14's thread checker takes every
// clone() for a fork: the child's bookkeeping then lands in the parent's memory, and the
// parent stops on a failed check of the checker itself ("CHECK failed: tsan_rtl.cpp ...
// thr->slot") at the first program a test starts. This clone() stands in for the
// checker's: a start with the flags of vfork is made as a real fork, which the checker
// follows, with the process descriptor asked for; every other clone goes to the checker.
// The child runs the same function to the same exec either way.

#include <csignal>
#include <cstdarg>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern "C" int __interceptor_clone(int (*fn)(void*), void* stack, int flags, void* arg, pid_t* parentTid, void* tls,
                                   pid_t* childTid);

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...) {
    va_list rest;
    va_start(rest, arg);
    pid_t* parentTid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    pid_t* childTid = va_arg(rest, pid_t*);
    va_end(rest);
    // What fork() makes, but for memory: the signal at the child's end is SIGCHLD (the
    // low byte), and a process descriptor may be asked for.
    const int asVfork = CLONE_VM | CLONE_VFORK | SIGCHLD;
    if ((flags & ~CLONE_PIDFD) != asVfork)
        return __interceptor_clone(fn, stack, flags, arg, parentTid, tls, childTid);
    const pid_t child = fork();
    if (child == 0)
        _exit(fn(arg));
    if (child > 0 && (flags & CLONE_PIDFD)) {
        const long descriptor = syscall(SYS_pidfd_open, child, 0);
        if (descriptor < 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
            return -1;
        }
        *reinterpret_cast<int*>(parentTid) = int(descriptor);
    }
    return child;
}
