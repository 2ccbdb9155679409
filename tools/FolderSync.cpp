/*
 * Flushes a folder tree to disk depth first with fsync, and turns the first failure into an Error
 * that ends the walk.
 */
#include "tools/FolderSync.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/Error.h"

namespace vitrana::FolderSync {

namespace {

void syncPath(const QString &path, bool folder)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    int result = fd < 0 ? -1 : 0;
    if (fd >= 0) {
        // A signal can interrupt fsync before it is done, so that one error is retried.
        while ((result = ::fsync(fd)) != 0 && errno == EINTR) {
        }
        // close() may change errno, which the message below still needs.
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    if (result != 0)
        throw Error(QStringLiteral("\"%1\" cannot be written to the disk: %2")
                        .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

void syncTree(const QString &folder)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        // Tested first because isDir() and isFile() follow links, which could lead out of the tree
        // or round in a circle.
        if (entry.isSymLink())
            continue;
        if (entry.isDir())
            syncTree(entry.filePath());
        else if (entry.isFile())
            syncPath(entry.filePath(), false);
    }
    syncPath(folder, true);
}

void syncFolder(const QString &folder)
{
    syncPath(folder, true);
}

} // namespace vitrana::FolderSync
