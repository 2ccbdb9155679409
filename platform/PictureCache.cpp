#include "platform/PictureCache.h"

#include <algorithm>
#include <climits>

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include "platform/JpegLoader.h"

namespace vitrana {

PictureCache::PictureCache(std::int64_t budgetBytes)
{
    m_images.setMaxCost(int(std::clamp<std::int64_t>(budgetBytes / 1024, 0, INT_MAX)));
    m_failures.setMaxCost(kMaxFailures);
}

PictureCache::Keys PictureCache::keysFor(const QString &path, const QSize &box)
{
    // The file's time is read as the system keeps it: QFileInfo's time is a
    // local QDateTime, and turning it back into a number looks up the time
    // zone on every call, a twentieth of an open's work on the window's
    // thread. The nanoseconds also tell a picture replaced within the same
    // millisecond by one of exactly the same size.
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    const bool exists = ::stat(native.constData(), &status) == 0;
    const qint64 size = exists ? qint64(status.st_size) : 0;
    const QString modified = exists ? QStringLiteral("%1.%2").arg(qint64(status.st_mtim.tv_sec)).arg(
                                          qint64(status.st_mtim.tv_nsec), 9, 10, QLatin1Char('0'))
                                    : QStringLiteral("-1");
    const QString file = QStringLiteral("%1\n%2\n%3")
                             .arg(QFileInfo(path).absoluteFilePath(), QString::number(size), modified);
    // A file that is missing or unreadable may be mended without its size or
    // time changing (a mount, a permission): only its decode is remembered.
    const bool readable = exists && S_ISREG(status.st_mode) && ::access(native.constData(), R_OK) == 0;
    return {QStringLiteral("%1\n%2x%3").arg(file, QString::number(box.width()), QString::number(box.height())), file,
            readable};
}

QImage PictureCache::find(const Keys &keys)
{
    const QMutexLocker lock(&m_mutex);
    if (const Error *failure = m_failures.object(keys.file))
        throw *failure;
    if (const QImage *image = m_images.object(keys.picture))
        return *image;
    return QImage();
}

void PictureCache::keep(const Keys &keys, const QImage &image)
{
    const std::int64_t kib = (std::int64_t(image.sizeInBytes()) + 1023) / 1024;
    const QMutexLocker lock(&m_mutex);
    // QCache drops at once a picture that is larger than the whole budget.
    m_images.insert(keys.picture, new QImage(image), int(std::min<std::int64_t>(kib, INT_MAX)));
}

void PictureCache::keepFailure(const Keys &keys, const std::exception_ptr &error)
{
    if (!keys.remember)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const Error &failure) {
        const QMutexLocker lock(&m_mutex);
        m_failures.insert(keys.file, new Error(failure), 1);
    } catch (...) {
        // Anything but a refusal of the picture (memory running short for
        // a moment) may pass, so it is not held against the file.
    }
}

QImage PictureCache::cached(const QString &path, const QSize &box)
{
    return find(keysFor(path, box));
}

QImage PictureCache::load(const QString &path, const QSize &box)
{
    const Keys keys = keysFor(path, box);
    QImage image = find(keys);
    if (image.isNull()) {
        try {
            image = JpegLoader::load(path, box);
        } catch (...) {
            keepFailure(keys, std::current_exception());
            throw;
        }
        keep(keys, image);
    }
    return image;
}

void PictureCache::clear()
{
    const QMutexLocker lock(&m_mutex);
    m_images.clear();
    m_failures.clear();
}

int PictureCache::count() const
{
    const QMutexLocker lock(&m_mutex);
    return m_images.count();
}

std::int64_t PictureCache::keptBytes() const
{
    const QMutexLocker lock(&m_mutex);
    return std::int64_t(m_images.totalCost()) * 1024;
}

std::int64_t PictureCache::budgetBytes() const
{
    const QMutexLocker lock(&m_mutex);
    return std::int64_t(m_images.maxCost()) * 1024;
}

int PictureCache::failureCount() const
{
    const QMutexLocker lock(&m_mutex);
    return m_failures.count();
}

} // namespace vitrana
