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
};

constexpr char kMagic[8] = {'V', 'T', 'R', 'P', 'I', 'X', '0', '1'};
constexpr std::uint32_t kByteOrder = 0x01020304;
constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;
// Larger than any built-in picture: a damaged header cannot make the
// reader allocate what it would never need.
constexpr std::uint32_t kLargestSide = 16384;
} // namespace

QByteArray DecodedPicture::write(const QImage &picture)
{
    const QImage pixels = picture.convertToFormat(kFormat);
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.byteOrder = kByteOrder;
    header.width = std::uint32_t(pixels.width());
    header.height = std::uint32_t(pixels.height());
    header.bytesPerLine = std::uint32_t(pixels.bytesPerLine());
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
        || header.width == 0 || header.height == 0 || header.width > kLargestSide || header.height > kLargestSide)
        return QImage();
    QImage picture(int(header.width), int(header.height), kFormat);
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
