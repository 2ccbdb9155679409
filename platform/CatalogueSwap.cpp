#include "platform/CatalogueSwap.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/Error.h"

namespace vitrana {

namespace {
QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString reason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// An open descriptor that is closed however the function leaves.
class Descriptor
{
public:
    explicit Descriptor(const QString &path, int flags) : m_fd(::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC)) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// A rename is only on the disk once the folder holding it is.
void syncFolder(const QString &folder)
{
    const Descriptor descriptor(folder, O_RDONLY | O_DIRECTORY);
    if (descriptor.get() < 0 || ::fsync(descriptor.get()) != 0)
        throw Error(QStringLiteral("The folder \"%1\" cannot be written to the disk: %2").arg(native(folder), reason()));
}

void renameOrThrow(const QString &from, const QString &to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw Error(QStringLiteral("\"%1\" cannot be renamed to \"%2\": %3").arg(native(from), native(to), reason()));
}

QString parentOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

// A previous catalogue is first moved out of the way in one rename, then
// removed: a kill in the middle leaves a folder the next sweep removes,
// never a half-removed catalogue under the previous one's name.
void removeFolder(const QString &shown, const QString &folder)
{
    if (!QFileInfo::exists(folder))
        return;
    const QString doomed = CatalogueSwap::workFolderName(shown, QStringLiteral("removing"));
    renameOrThrow(folder, doomed);
    syncFolder(parentOf(shown));
    QDir(doomed).removeRecursively();
}
} // namespace

void CatalogueSwap::makeDurable(const QString &folder)
{
    // One flush of the whole file system: the same promise as an fsync of
    // each file and folder, at the cost of one.
    const Descriptor descriptor(folder, O_RDONLY | O_DIRECTORY);
    if (descriptor.get() < 0 || ::syncfs(descriptor.get()) != 0)
        throw Error(QStringLiteral("The folder \"%1\" cannot be written to the disk: %2").arg(native(folder), reason()));
}

QString CatalogueSwap::workFolderName(const QString &shown, const QString &purpose)
{
    const QFileInfo info(QDir::cleanPath(shown));
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') + purpose + QLatin1Char('-')
           + QString::number(::getpid());
}

void CatalogueSwap::removeAbandoned(const QString &shown, const QString &purpose)
{
    const QFileInfo info(QDir::cleanPath(shown));
    const QString prefix = QStringLiteral(".") + info.fileName() + QLatin1Char('.') + purpose + QLatin1Char('-');
    const QDir parent(info.absolutePath());
    for (const QString &name : parent.entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden)) {
        bool ok = false;
        const pid_t pid = pid_t(name.mid(prefix.size()).toLongLong(&ok));
        if (ok && pid > 0 && (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH)))
            QDir(parent.filePath(name)).removeRecursively();
    }
}

void CatalogueSwap::putInPlace(const QString &readyFolder, const QString &shownFolder)
{
    const QString ready = QDir::cleanPath(QDir(readyFolder).absolutePath());
    const QString shown = QDir::cleanPath(QDir(shownFolder).absolutePath());
    const QString previous = shown + QLatin1String(kPreviousSuffix);
    const QString parent = parentOf(shown);
    removeAbandoned(shown, QStringLiteral("removing"));
    makeDurable(ready);
    if (!QFileInfo::exists(shown)) {
        renameOrThrow(ready, shown);
        syncFolder(parent);
        return;
    }
    removeFolder(shown, previous);
    const QByteArray readyName = QFile::encodeName(ready);
    const QByteArray shownName = QFile::encodeName(shown);
    if (::renameat2(AT_FDCWD, readyName.constData(), AT_FDCWD, shownName.constData(), RENAME_EXCHANGE) == 0) {
        syncFolder(parent);
        renameOrThrow(ready, previous);
        syncFolder(parent);
        return;
    }
    // A file system that cannot swap: two renames, with a moment between
    // them where no catalogue is at `shown`.
    renameOrThrow(shown, previous);
    if (::rename(readyName.constData(), shownName.constData()) != 0) {
        const QString why = reason();
        ::rename(QFile::encodeName(previous).constData(), shownName.constData());
        throw Error(QStringLiteral("\"%1\" cannot be renamed to \"%2\": %3").arg(native(ready), native(shown), why));
    }
    syncFolder(parent);
}

void CatalogueSwap::rollback(const QString &shownFolder)
{
    const QString shown = QDir::cleanPath(QDir(shownFolder).absolutePath());
    const QString previous = shown + QLatin1String(kPreviousSuffix);
    if (!QFileInfo(previous).isDir())
        throw Error(QStringLiteral("There is no previous catalogue beside \"%1\" (%2)").arg(native(shown), native(previous)));
    if (!QFileInfo(shown).isDir()) {
        renameOrThrow(previous, shown);
    } else if (::renameat2(AT_FDCWD, QFile::encodeName(previous).constData(), AT_FDCWD,
                           QFile::encodeName(shown).constData(), RENAME_EXCHANGE)
               != 0) {
        throw Error(QStringLiteral("\"%1\" and \"%2\" cannot change places: %3").arg(native(previous), native(shown), reason()));
    }
    syncFolder(parentOf(shown));
}

} // namespace vitrana
