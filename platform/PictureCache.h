#pragma once

#include <cstdint>
#include <exception>

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QSize>
#include <QString>

#include "platform/Error.h"

namespace vitrana {

// Keeps recently shown pictures decoded, so that going back to a product or
// switching the language back and forth shows them without decoding again.
// A picture is found again only while its file has the same size and time,
// so a replaced picture is never shown stale. Least recently used pictures
// leave once the decoded bytes pass the budget. A file that could not be
// decoded is remembered too, so that a damaged or hostile picture costs its
// decode once and not on every visit: the same Error is raised again at
// once until the file changes.
//
// One cache may be used from several threads at once (the screen's thread
// and a decoding worker): a lock guards its contents, never a decode, so a
// long decode on one thread does not hold up a hit on another. Two threads
// asking for the same missing picture at the same moment both decode it.
class PictureCache
{
public:
    static constexpr std::int64_t kDefaultBudgetBytes = std::int64_t(64) * 1024 * 1024;
    // Failures are small; this only bounds a folder full of bad files.
    static constexpr int kMaxFailures = 256;

    explicit PictureCache(std::int64_t budgetBytes = kDefaultBudgetBytes);

    QImage load(const QString &path, const QSize &box);
    // The picture kept for this file and box, or a null image when it would
    // have to be decoded; raises the failure remembered for the file.
    QImage cached(const QString &path, const QSize &box);

    void clear();
    // Pictures kept; remembered failures are not counted.
    int count() const;
    // The decoded bytes kept, to the KiB, and the most that may be kept:
    // a kiosk's memory grows until the one reaches the other.
    std::int64_t keptBytes() const;
    std::int64_t budgetBytes() const;
    int failureCount() const;

private:
    struct Keys
    {
        QString picture; // the file and the place it is shown in
        QString file;    // the file alone, for its failure
        bool remember;   // a failure worth remembering: an existing, readable file's
    };
    static Keys keysFor(const QString &path, const QSize &box);
    // The kept picture, or null; raises the remembered failure.
    QImage find(const Keys &keys);
    void keep(const Keys &keys, const QImage &image);
    void keepFailure(const Keys &keys, const std::exception_ptr &error);

    mutable QMutex m_mutex;
    // Costs are in KiB so that a large budget stays within QCache's int.
    QCache<QString, QImage> m_images;
    QCache<QString, Error> m_failures;
};

} // namespace vitrana
