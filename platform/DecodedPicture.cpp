#include "platform/DecodedPicture.h"

#include <cstdint>
#include <cstring>

#include <QResource>

namespace vitrana {

namespace {
struct Header
{
    char magic[8];
    std::uint32_t byteOrder;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t bytesPerLine;
    std::uint32_t format;
};

constexpr char kMagic[8] = {'V', 'T', 'R', 'P', 'I', 'X', '0', '1'};
constexpr std::uint32_t kByteOrder = 0x01020304;
// An opaque picture is kept in the format the window's pixmaps have, so a
// pixmap takes its pixels as they are; one with an alpha channel would be
// scanned and converted (1.9 ms for the home page's picture).
constexpr QImage::Format kOpaque = QImage::Format_RGB32;
constexpr QImage::Format kTranslucent = QImage::Format_ARGB32_Premultiplied;

bool isOpaque(const QImage &picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) != 255)
                return false;
        }
    }
    return true;
}
// Larger than any built-in picture: a damaged header cannot make the
// reader allocate what it would never need.
constexpr std::uint32_t kLargestSide = 16384;
} // namespace

QByteArray DecodedPicture::write(const QImage &picture)
{
    const QImage pixels = picture.convertToFormat(isOpaque(picture) ? kOpaque : kTranslucent);
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.byteOrder = kByteOrder;
    header.width = std::uint32_t(pixels.width());
    header.height = std::uint32_t(pixels.height());
    header.bytesPerLine = std::uint32_t(pixels.bytesPerLine());
    header.format = std::uint32_t(pixels.format());
    QByteArray bytes(reinterpret_cast<const char *>(&header), sizeof header);
    bytes.append(reinterpret_cast<const char *>(pixels.constBits()), pixels.sizeInBytes());
    return bytes;
}

QImage DecodedPicture::read(const QByteArray &bytes)
{
    Header header;
    if (std::size_t(bytes.size()) < sizeof header)
        return QImage();
    std::memcpy(&header, bytes.constData(), sizeof header);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.byteOrder != kByteOrder
        || header.width == 0 || header.height == 0 || header.width > kLargestSide || header.height > kLargestSide
        || (header.format != std::uint32_t(kOpaque) && header.format != std::uint32_t(kTranslucent)))
        return QImage();
    QImage picture(int(header.width), int(header.height), QImage::Format(header.format));
    if (picture.isNull() || header.bytesPerLine != std::uint32_t(picture.bytesPerLine())
        || std::size_t(bytes.size()) - sizeof header != std::size_t(picture.sizeInBytes()))
        return QImage();
    // Copied, not wrapped: a resource's bytes have no alignment promised,
    // and the image outlives whatever held them.
    std::memcpy(picture.bits(), bytes.constData() + sizeof header, std::size_t(picture.sizeInBytes()));
    return picture;
}

QImage DecodedPicture::builtIn(const QString &resource)
{
    static const QString images = QStringLiteral(":/images/");
    if (!resource.startsWith(images))
        return QImage();
    const QResource decoded(QStringLiteral(":/decoded/") + resource.mid(images.size()));
    // Kept uncompressed by the build; a compressed one would cost its
    // inflating, and is read all the same.
    return decoded.isValid() ? read(decoded.uncompressedData()) : QImage();
}

} // namespace vitrana
