// A preloaded library that numbers the moments a program makes its files
// durable or visible (each write, rename, link and sync of a regular file
// or a folder) and kills the program with SIGKILL at a chosen one. Tests use it
// to stop a program at every such moment in turn and look at what it left.
//
// Set in the environment of the program under test:
//   LD_PRELOAD=<this library>
//   VITRANA_CRASH_COUNTER=<file>  the shared count, 8 bytes, made by the test
//                                 (any content it starts from); without it
//                                 the library does nothing. Children that
//                                 inherit the environment count on in it.
//   VITRANA_CRASH_AT=<n>          SIGKILL just before the n-th call (1 is
//                                 the first); unset or 0 only counts.
//   VITRANA_CRASH_IGNORE=<a>:<b>  calls on a path containing one of these
//                                 are neither counted nor killed at.
//   VITRANA_CRASH_ONLY=<a>:<b>    only calls on a path containing one of
//                                 these are counted.
//   VITRANA_CRASH_LOG=<file>      one line per counted call: number, call,
//                                 path; the line of the killing call is
//                                 written before the kill.
//   VITRANA_CRASH_GROUP=1         the kill takes the process group: a
//                                 program and the children it runs (the
//                                 catalogue sync and its ostree) go at once.
// Writes to pipes, sockets, event counters and terminals are not counted:
// they make nothing durable, and Qt's event loop makes a great many. A
// link counts because QSaveFile writes an unnamed file and links it in.
//
// Calls that glibc makes internally (stdio's own writes) do not pass
// through here; the program's and its libraries' calls do.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

using WriteFn = ssize_t (*)(int, const void *, size_t);
using PwriteFn = ssize_t (*)(int, const void *, size_t, off_t);
using Pwrite64Fn = ssize_t (*)(int, const void *, size_t, off64_t);
using WritevFn = ssize_t (*)(int, const struct iovec *, int);
using PwritevFn = ssize_t (*)(int, const struct iovec *, int, off_t);
using Pwritev64Fn = ssize_t (*)(int, const struct iovec *, int, off64_t);
using RenameFn = int (*)(const char *, const char *);
using RenameatFn = int (*)(int, const char *, int, const char *);
using Renameat2Fn = int (*)(int, const char *, int, const char *, unsigned int);
using LinkFn = int (*)(const char *, const char *);
using LinkatFn = int (*)(int, const char *, int, const char *, int);
using SyncFn = int (*)(int);

template<typename Fn>
Fn next(const char *name)
{
    return reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, name));
}

struct Real
{
    WriteFn write = next<WriteFn>("write");
    PwriteFn pwrite = next<PwriteFn>("pwrite");
    Pwrite64Fn pwrite64 = next<Pwrite64Fn>("pwrite64");
    WritevFn writev = next<WritevFn>("writev");
    PwritevFn pwritev = next<PwritevFn>("pwritev");
    Pwritev64Fn pwritev64 = next<Pwritev64Fn>("pwritev64");
    RenameFn rename = next<RenameFn>("rename");
    RenameatFn renameat = next<RenameatFn>("renameat");
    Renameat2Fn renameat2 = next<Renameat2Fn>("renameat2");
    LinkFn link = next<LinkFn>("link");
    LinkatFn linkat = next<LinkatFn>("linkat");
    SyncFn fsync = next<SyncFn>("fsync");
    SyncFn fdatasync = next<SyncFn>("fdatasync");
    SyncFn syncfs = next<SyncFn>("syncfs");
};

// Looked up on first use: a constructor of this library may run after
// another library's constructor has already written.
const Real &real()
{
    static const Real functions;
    return functions;
}

struct Settings
{
    std::atomic<std::int64_t> *counter = nullptr;
    std::int64_t killAt = 0;
    char ignore[4096] = {};
    char only[4096] = {};
    int log = -1;
    bool group = false;

    Settings()
    {
        const char *counterFile = std::getenv("VITRANA_CRASH_COUNTER");
        if (!counterFile || !*counterFile)
            return;
        const int fd = ::open(counterFile, O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return;
        void *shared = ::mmap(nullptr, sizeof(std::int64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        if (shared == MAP_FAILED)
            return;
        counter = static_cast<std::atomic<std::int64_t> *>(shared);
        if (const char *at = std::getenv("VITRANA_CRASH_AT"))
            killAt = std::strtoll(at, nullptr, 10);
        if (const char *ignored = std::getenv("VITRANA_CRASH_IGNORE"))
            std::snprintf(ignore, sizeof ignore, "%s", ignored);
        if (const char *chosen = std::getenv("VITRANA_CRASH_ONLY"))
            std::snprintf(only, sizeof only, "%s", chosen);
        if (const char *whole = std::getenv("VITRANA_CRASH_GROUP"))
            group = std::strcmp(whole, "1") == 0;
        if (const char *logFile = std::getenv("VITRANA_CRASH_LOG"); logFile && *logFile)
            log = ::open(logFile, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
};

const Settings &settings()
{
    static const Settings values;
    return values;
}

// Whether the path contains one of the ':'-separated parts of the list.
bool named(const char *list, const char *path)
{
    while (*list) {
        const char *end = std::strchr(list, ':');
        const size_t length = end ? size_t(end - list) : std::strlen(list);
        if (length > 0 && ::memmem(path, std::strlen(path), list, length))
            return true;
        if (!end)
            break;
        list = end + 1;
    }
    return false;
}

// Counts the call if it concerns a file or folder worth counting, and
// kills the process if it is the chosen one.
void point(const char *call, const char *path)
{
    const Settings &s = settings();
    if (!s.counter || named(s.ignore, path) || (s.only[0] && !named(s.only, path)))
        return;
    const std::int64_t number = s.counter->fetch_add(1) + 1;
    if (s.log >= 0) {
        char line[4200];
        const int length = std::snprintf(line, sizeof line, "%lld %s %s\n", static_cast<long long>(number), call, path);
        if (length > 0)
            real().write(s.log, line, size_t(std::min<int>(length, int(sizeof line) - 1)));
    }
    if (number == s.killAt) {
        if (s.group)
            ::kill(0, SIGKILL);
        ::raise(SIGKILL);
    }
}

void fdPoint(const char *call, int fd)
{
    if (!settings().counter)
        return;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)))
        return;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    path[length > 0 ? length : 0] = '\0';
    point(call, path);
}

void pathPoint(const char *call, int dirFd, const char *from, const char *to)
{
    if (!settings().counter)
        return;
    char path[8300];
    if (dirFd != AT_FDCWD && from[0] != '/')
        std::snprintf(path, sizeof path, "(fd %d)/%s -> %s", dirFd, from, to);
    else
        std::snprintf(path, sizeof path, "%s -> %s", from, to);
    point(call, path);
}

} // namespace

extern "C" {

ssize_t write(int fd, const void *buffer, size_t size)
{
    fdPoint("write", fd);
    return real().write(fd, buffer, size);
}

ssize_t pwrite(int fd, const void *buffer, size_t size, off_t offset)
{
    fdPoint("pwrite", fd);
    return real().pwrite(fd, buffer, size, offset);
}

ssize_t pwrite64(int fd, const void *buffer, size_t size, off64_t offset)
{
    fdPoint("pwrite64", fd);
    return real().pwrite64(fd, buffer, size, offset);
}

ssize_t writev(int fd, const struct iovec *vectors, int count)
{
    fdPoint("writev", fd);
    return real().writev(fd, vectors, count);
}

ssize_t pwritev(int fd, const struct iovec *vectors, int count, off_t offset)
{
    fdPoint("pwritev", fd);
    return real().pwritev(fd, vectors, count, offset);
}

ssize_t pwritev64(int fd, const struct iovec *vectors, int count, off64_t offset)
{
    fdPoint("pwritev64", fd);
    return real().pwritev64(fd, vectors, count, offset);
}

int rename(const char *from, const char *to)
{
    pathPoint("rename", AT_FDCWD, from, to);
    return real().rename(from, to);
}

int renameat(int fromDir, const char *from, int toDir, const char *to)
{
    pathPoint("renameat", fromDir, from, to);
    return real().renameat(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char *from, int toDir, const char *to, unsigned int flags)
{
    pathPoint("renameat2", fromDir, from, to);
    return real().renameat2(fromDir, from, toDir, to, flags);
}

int link(const char *from, const char *to)
{
    pathPoint("link", AT_FDCWD, from, to);
    return real().link(from, to);
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags)
{
    // QSaveFile links "/proc/self/fd/N" in: the file's own name says more.
    char file[4096] = {};
    if (std::strncmp(from, "/proc/self/fd/", 14) == 0 && settings().counter) {
        const ssize_t length = ::readlink(from, file, sizeof file - 1);
        file[length > 0 ? length : 0] = '\0';
    }
    pathPoint("linkat", fromDir, file[0] ? file : from, to);
    return real().linkat(fromDir, from, toDir, to, flags);
}

int fsync(int fd)
{
    fdPoint("fsync", fd);
    return real().fsync(fd);
}

int fdatasync(int fd)
{
    fdPoint("fdatasync", fd);
    return real().fdatasync(fd);
}

int syncfs(int fd)
{
    fdPoint("syncfs", fd);
    return real().syncfs(fd);
}

} // extern "C"
