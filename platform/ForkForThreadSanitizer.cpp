// Built under the thread sanitizer only (see platform/CMakeLists.txt).
//
// QProcess starts a program through clone() with CLONE_VM | CLONE_VFORK:
// the child runs in the parent's memory until it executes the program. The
// sanitizer's clone() interceptor treats every clone() as a fork(): it
// readies its own state for a child, and the child's half of that, meant
// for a copy, runs on the parent's very memory. The parent then holds
// itself for a forked child ("starting new threads after multi-threaded
// fork", with the parent's own pid) and its order between threads goes
// wrong: after a test had started Xvfb, the kiosk and xdotool some dozens
// of times, a picture task handed over through ThreadHandover, and even
// through one mark shared by every task, was reported as racing with the
// window built before it. Called by that interceptor, this clone() drops
// the two flags, so the child is the copy the sanitizer takes it for; the
// child does what it did (only programs started, no memory written back).
#include <cerrno>
#include <cstdarg>

#include <dlfcn.h>
#include <sched.h>

extern "C" int clone(int (*childMain)(void *), void *stack, int flags, void *argument, ...)
{
    va_list more;
    va_start(more, argument);
    // Read whether or not the caller passed them, as glibc's clone() does:
    // the flags say which are used.
    auto *parentTid = va_arg(more, pid_t *);
    void *tls = va_arg(more, void *);
    auto *childTid = va_arg(more, pid_t *);
    va_end(more);

    constexpr int kVforkLike = CLONE_VM | CLONE_VFORK;
    if ((flags & kVforkLike) == kVforkLike && !(flags & CLONE_THREAD))
        flags &= ~kVforkLike;
    using Clone = int (*)(int (*)(void *), void *, int, void *, ...);
    static const auto systemClone = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    if (!systemClone) {
        errno = ENOSYS;
        return -1;
    }
    return systemClone(childMain, stack, flags, argument, parentTid, tls, childTid);
}
