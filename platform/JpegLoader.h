#pragma once

#include <array>
#include <cstdint>

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QSize>
#include <QString>

namespace vitrana {

// Decodes the catalogue's JPEG pictures straight to the size they are shown
// at. libjpeg scales in the DCT domain to the smallest eighth that still
// covers the place, so a 300 dpi scan shown in a small frame costs a
// fraction of a full decode; a smooth scale then gives the exact size.
// Every failure is raised as an Error carrying the text the user sees.
class JpegLoader
{
public:
    // Pictures beyond these are refused before anything of their size is
    // allocated: no catalogue picture comes near them, a damaged header can.
    static constexpr int kMaxSide = 30000;
    static constexpr std::int64_t kMaxPixels = 100'000'000;
    static constexpr std::int64_t kMaxFileBytes = std::int64_t(256) * 1024 * 1024;

    // The picture shrunk to fit the box keeping its proportions; a picture
    // that already fits, or an empty or invalid box, leaves it as it is.
    static QSize fitSize(QSize picture, QSize box);
    // The numerator over 8 that libjpeg is asked to scale by: the smallest
    // whose output still covers fitSize(picture, box).
    static int scaleEighths(QSize picture, QSize box);

    // The picture in the file at fitSize(its size, box), as
    // QImage::Format_RGB32; an empty box gives the full size.
    static QImage load(const QString &path, const QSize &box = QSize());
    // The same from bytes already in memory; nameForErrors stands for the
    // picture in the messages.
    static QImage loadFromMemory(const QByteArray &data, const QSize &box, const QString &nameForErrors);
    // Both pictures decoded at once on two threads. Errors come out as if
    // they had been decoded in turn: the first picture's error wins.
    static std::array<QImage, 2> loadPair(const QString &first, const QString &second, const QSize &box);

    // How many decodes have been started since the program began; lets the
    // tests and the benchmark see whether a cache really spared one.
    static std::uint64_t decodeCount();
};

// Keeps recently shown pictures decoded, so that going back to a product or
// switching the language back and forth shows them without decoding again.
// A picture is found again only while its file has the same size and time,
// so a replaced picture is never shown stale. Least recently used pictures
// leave once the decoded bytes pass the budget; errors are never kept.
class PictureCache
{
public:
    static constexpr std::int64_t kDefaultBudgetBytes = std::int64_t(64) * 1024 * 1024;

    explicit PictureCache(std::int64_t budgetBytes = kDefaultBudgetBytes);

    QImage load(const QString &path, const QSize &box);
    // Pictures in the cache are taken from it; the others are decoded
    // together, and errors come out in the same order as JpegLoader::loadPair.
    std::array<QImage, 2> loadPair(const QString &first, const QString &second, const QSize &box);

    void clear();
    int count() const { return m_images.count(); }

private:
    static QString keyFor(const QString &path, const QSize &box);
    QImage find(const QString &key);
    void keep(const QString &key, const QImage &image);

    // Costs are in KiB so that a large budget stays within QCache's int.
    QCache<QString, QImage> m_images;
};

} // namespace vitrana
