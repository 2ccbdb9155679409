#include "platform/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QStandardPaths>

namespace vitrana {

namespace {
// Whatever a parent's environment holds, these never leave the kiosk.
constexpr const char *kWithheld[] = {"ISC_PASSWORD", "ISC_USER"};
// Put back to their defaults in the child; the kiosk's own handling of
// them (a waiting thread, an engine's handlers) means nothing there.
constexpr int kDefaultSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD};

// The argument and environment arrays posix_spawn takes, kept alive with
// the bytes they point into.
class CStrings
{
public:
    explicit CStrings(const QStringList &strings)
    {
        for (const QString &string : strings)
            m_bytes.push_back(QFile::encodeName(string));
        for (QByteArray &bytes : m_bytes)
            m_pointers.push_back(bytes.data());
        m_pointers.push_back(nullptr);
    }
    char *const *data() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_bytes;
    std::vector<char *> m_pointers;
};

// A detached child: a session of its own, so the end of the kiosk's
// terminal or session does not take the viewer with it.
class SpawnAttributes
{
public:
    SpawnAttributes()
    {
        posix_spawnattr_init(&m_attributes);
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int signal : kDefaultSignals)
            sigaddset(&defaults, signal);
        posix_spawnattr_setsigmask(&m_attributes, &none);
        posix_spawnattr_setsigdefault(&m_attributes, &defaults);
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    }
    ~SpawnAttributes() { posix_spawnattr_destroy(&m_attributes); }
    SpawnAttributes(const SpawnAttributes &) = delete;
    SpawnAttributes &operator=(const SpawnAttributes &) = delete;
    const posix_spawnattr_t *get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes;
};

class SpawnFiles
{
public:
    SpawnFiles()
    {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawn_file_actions_addopen(&m_actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        // The embedded engine's files are not all closed on exec; a viewer
        // holding the catalogue's file open would keep its lock after the
        // kiosk restarts.
        posix_spawn_file_actions_addclosefrom_np(&m_actions, STDERR_FILENO + 1);
    }
    ~SpawnFiles() { posix_spawn_file_actions_destroy(&m_actions); }
    SpawnFiles(const SpawnFiles &) = delete;
    SpawnFiles &operator=(const SpawnFiles &) = delete;
    const posix_spawn_file_actions_t *get() const { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
};
// A pipe whose ends are closed however the run ends.
class Pipe
{
public:
    Pipe()
    {
        if (::pipe2(m_ends, O_CLOEXEC) != 0)
            m_ends[0] = m_ends[1] = -1;
    }
    ~Pipe()
    {
        closeWriting();
        if (m_ends[0] >= 0)
            ::close(m_ends[0]);
    }
    Pipe(const Pipe &) = delete;
    Pipe &operator=(const Pipe &) = delete;
    bool valid() const { return m_ends[0] >= 0; }
    const int *ends() const { return m_ends; }
    int reading() const { return m_ends[0]; }
    void closeWriting()
    {
        if (m_ends[1] >= 0)
            ::close(m_ends[1]);
        m_ends[1] = -1;
    }

private:
    int m_ends[2] = {-1, -1};
};

// In a freshly forked child: only calls that are safe between fork and
// exec. Returns only when something failed, with its errno.
int execInChild(const char *path, char *const *argv, char *const *envp, int output, int errors, bool ownGroup,
                pid_t caller, int report)
{
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int signal : kDefaultSignals)
        ::signal(signal, SIG_DFL);
    if (ownGroup && ::setpgid(0, 0) != 0)
        return errno;
    const int input = ::open("/dev/null", O_RDONLY);
    if (input < 0 || ::dup2(input, STDIN_FILENO) < 0 || ::dup2(output, STDOUT_FILENO) < 0
        || ::dup2(errors, STDERR_FILENO) < 0)
        return errno;
    // The embedded engine's files are not all closed on exec; a child
    // holding the catalogue's file open would keep its lock.
    if (report > STDERR_FILENO + 1)
        ::close_range(STDERR_FILENO + 1, unsigned(report) - 1, 0);
    ::close_range(unsigned(report) + 1, ~0U, 0);
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        return errno;
    // The caller may have ended before the leash was on.
    if (::getppid() != caller)
        ::_exit(127);
    ::execve(path, argv, envp);
    return errno;
}

// Starts a program the caller waits on, tied to the calling thread: when
// that ends without waiting (the kiosk killed by its watchdog, or by
// anyone) the kernel kills the child, and a catalogue tool started so
// takes its own children with it the same way. posix_spawn cannot ask for
// that, hence the fork. Returns 0, or the errno of what failed.
int spawnLeashed(const char *path, char *const *argv, char *const *envp, int output, int errors, bool ownGroup,
                 pid_t *started)
{
    // Closed on exec: a failing exec writes its errno into it, a
    // successful one closes it with nothing written.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return errno;
    const pid_t caller = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        const int error = execInChild(path, argv, envp, output, errors, ownGroup, caller, report[1]);
        [[maybe_unused]] const ssize_t written = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    const int forkError = child < 0 ? errno : 0;
    ::close(report[1]);
    int error = forkError;
    ssize_t got = 0;
    while (child > 0 && (got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (child < 0)
        return forkError;
    if (got == sizeof error) {
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        return error;
    }
    *started = child;
    return 0;
}
} // namespace

QProcessEnvironment ChildProcess::environment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : kWithheld)
        environment.remove(QString::fromLatin1(name));
    return environment;
}

bool ChildProcess::startDetached(const QString &program, const QStringList &arguments)
{
    // QProcess::startDetached cannot set the child's signal mask (Qt 6.4
    // runs no child process modifier for it), so the child is spawned here.
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return false;
    CStrings argv(QStringList{program} + arguments);
    CStrings envp(environment().toStringList());
    const SpawnAttributes attributes;
    const SpawnFiles files;
    pid_t child = 0;
    if (posix_spawn(&child, QFile::encodeName(path).constData(), files.get(), attributes.get(), argv.data(),
                    envp.data())
        != 0)
        return false;
    // Reaped when it ends, whenever that is, so no zombie is left.
    std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
    return true;
}

ChildProcess::Result ChildProcess::run(const QString &program, const QStringList &arguments, int timeoutMs,
                                       const RunOptions &options)
{
    Result result;
    const QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    Pipe output;
    Pipe errors;
    if (path.isEmpty() || !output.valid() || !errors.valid()) {
        result.errors = QFile::encodeName(program) + ": not found";
        return result;
    }
    CStrings argv(QStringList{program} + arguments);
    CStrings envp(environment().toStringList());
    const QByteArray file = QFile::encodeName(path);
    pid_t child = 0;
    const int spawned = spawnLeashed(file.constData(), argv.data(), envp.data(), output.ends()[1],
                                     errors.ends()[1], options.ownGroup, &child);
    output.closeWriting();
    errors.closeWriting();
    if (spawned != 0) {
        result.errors = QFile::encodeName(program) + ": " + std::strerror(spawned);
        return result;
    }
    // Both pipes are read as they fill, so a child that writes much to
    // one never waits on the other.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    pollfd ends[2] = {{output.reading(), POLLIN, 0}, {errors.reading(), POLLIN, 0}};
    QByteArray *into[2] = {&result.output, &result.errors};
    int open = 2;
    while (open > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || (options.stop && options.stop->load())) {
            result.timedOut = true;
            break;
        }
        // Woken now and then to see whether it is to stop.
        const int ready = ::poll(ends, 2, int(std::min<qint64>(left.count(), options.stop ? 200 : left.count())));
        if (ready < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2 && ready > 0; ++i) {
            if (ends[i].fd < 0 || !(ends[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[16384];
            const ssize_t got = ::read(ends[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                into[i]->append(buffer, got);
            } else if (got == 0 || errno != EINTR) {
                ends[i].fd = -1;
                --open;
            }
        }
    }
    if (result.timedOut)
        // In a group of its own, the children it started end with it.
        ::kill(options.ownGroup ? -child : child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!result.timedOut && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

void ChildProcess::prepare(QProcess &process)
{
    process.setProcessEnvironment(environment());
    const pid_t kiosk = ::getpid();
    process.setChildProcessModifier([kiosk] {
        sigset_t none;
        sigemptyset(&none);
        ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
        // A kiosk killed by its watchdog is started again at once; a check
        // it left running would go on holding the catalogue it checks.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != kiosk)
            ::_exit(127);
    });
}

} // namespace vitrana
