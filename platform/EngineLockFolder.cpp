#include "platform/EngineLockFolder.h"

#include <cerrno>
#include <cstring>

#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "platform/Error.h"

namespace vitrana {

namespace {
Error refusal(const QString &folder, const QString &why)
{
    return Error(QStringLiteral("The database engine's lock folder \"%1\" cannot be used: %2").arg(folder, why));
}

// A folder under /tmp could have been made beforehand by someone else to
// read or spoil the engine's lock files: only a real folder of this user's,
// closed to everyone else, is taken.
void makePrivateFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        throw refusal(folder, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat info = {};
    if (::lstat(path.constData(), &info) != 0)
        throw refusal(folder, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(info.st_mode))
        throw refusal(folder, QStringLiteral("it is not a folder"));
    if (info.st_uid != ::getuid())
        throw refusal(folder, QStringLiteral("it belongs to another user"));
    if ((info.st_mode & 0077) != 0)
        throw refusal(folder, QStringLiteral("other users can reach it"));
}

constexpr const char *kProcessFolderPrefix = "process-";
constexpr const char *kMarker = "alive";
constexpr const char *kGuard = ".taking";

// Held from before a process sweeps until its own folder's marker is
// locked, so no process takes the just-made folder of another for one
// whose owner is gone.
class Guard
{
public:
    explicit Guard(const QString &folder)
        : m_fd(::open(QFile::encodeName(QDir(folder).filePath(QLatin1String(kGuard))).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        if (m_fd < 0)
            throw refusal(folder, QString::fromLocal8Bit(std::strerror(errno)));
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int error = errno;
                ::close(m_fd);
                throw refusal(folder, QString::fromLocal8Bit(std::strerror(error)));
            }
        }
    }
    ~Guard() { ::close(m_fd); }
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;

private:
    int m_fd;
};

// A folder whose marker can be locked belongs to no living process; one
// without a marker was left by a process killed while making it (the
// guard keeps out those still making theirs).
void removeAbandoned(const QString &folder)
{
    const QStringList names = QDir(folder).entryList({QLatin1String(kProcessFolderPrefix) + QLatin1Char('*')},
                                                     QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &name : names) {
        QDir processFolder(QDir(folder).filePath(name));
        const int marker = ::open(QFile::encodeName(processFolder.filePath(QLatin1String(kMarker))).constData(),
                                  O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        const bool abandoned = marker < 0 ? errno == ENOENT : ::flock(marker, LOCK_EX | LOCK_NB) == 0;
        if (abandoned)
            processFolder.removeRecursively();
        if (marker >= 0)
            ::close(marker);
    }
}

// Makes the process's folder and locks its marker for as long as the
// process lives; the descriptor is never closed.
QString takeProcessFolder(const QString &folder)
{
    QByteArray pattern = QFile::encodeName(QDir(folder).filePath(QLatin1String(kProcessFolderPrefix)) + "XXXXXX");
    if (!::mkdtemp(pattern.data()))
        throw refusal(folder, QString::fromLocal8Bit(std::strerror(errno)));
    const QString taken = QFile::decodeName(pattern);
    const int marker = ::open(QFile::encodeName(QDir(taken).filePath(QLatin1String(kMarker))).constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (marker < 0 || ::flock(marker, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        QDir(taken).removeRecursively();
        throw refusal(taken, QString::fromLocal8Bit(std::strerror(error)));
    }
    return taken;
}

// The folder this process took, once taken.
QString &takenByThisProcess()
{
    static QString taken;
    return taken;
}
} // namespace

QString EngineLockFolder::ownFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(QStringLiteral("vitrana-firebird"));
    return QStringLiteral("/tmp/vitrana-firebird-%1").arg(::getuid());
}

QString EngineLockFolder::useOwn()
{
    const QString set = qEnvironmentVariable(kVariable);
    if (!set.isEmpty() && set == takenByThisProcess())
        return set;
    if (qEnvironmentVariableIsSet(kVariable) && set != qEnvironmentVariable(kTakenVariable))
        return set;
    const QString folder = ownFolder();
    makePrivateFolder(folder);
    QString taken;
    {
        const Guard guard(folder);
        removeAbandoned(folder);
        taken = takeProcessFolder(folder);
    }
    takenByThisProcess() = taken;
    qputenv(kVariable, QFile::encodeName(taken));
    qputenv(kTakenVariable, QFile::encodeName(taken));
    return taken;
}

} // namespace vitrana
