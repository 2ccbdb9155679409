#include "platform/EngineLockFolder.h"

#include <cerrno>
#include <cstring>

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
    if (qEnvironmentVariableIsSet(kVariable))
        return qEnvironmentVariable(kVariable);
    const QString folder = ownFolder();
    makePrivateFolder(folder);
    qputenv(kVariable, QFile::encodeName(folder));
    return folder;
}

} // namespace vitrana
