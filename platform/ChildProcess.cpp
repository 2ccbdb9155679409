#include "platform/ChildProcess.h"

#include <csignal>
#include <thread>
#include <vector>

#include <fcntl.h>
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
        // A session of its own, as a detached process: the end of the
        // kiosk's terminal or session does not take the viewer with it.
        posix_spawnattr_setflags(&m_attributes,
                                 POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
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
