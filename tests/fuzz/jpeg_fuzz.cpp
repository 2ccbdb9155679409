#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "platform/Error.h"
#include "platform/JpegLoader.h"

using vitrana::JpegLoader;

namespace {

// What a decoded picture must be: never null, always RGB32, inside its place,
// and never beyond the loader's own limits.
bool fits(const QImage &image, const QSize &box)
{
    if (image.isNull() || image.format() != QImage::Format_RGB32)
        return false;
    if (image.width() > JpegLoader::kMaxSide || image.height() > JpegLoader::kMaxSide
        || std::int64_t(image.width()) * image.height() > JpegLoader::kMaxPixels)
        return false;
    return box.isEmpty() || (image.width() <= box.width() && image.height() <= box.height());
}

} // namespace

// Feeds arbitrary bytes to the picture decoder. An Error is the expected
// answer to a bad file; a crash, a sanitizer report, an exception of any
// other kind or a picture that does not fit its place is a fault.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Not copied, so a read past the input's end is caught by the sanitizer.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    // A small place takes the scaled path; no place at all is the full-size
    // decode that printing does.
    for (const QSize &box : {QSize(64, 48), QSize()}) {
        try {
            if (!fits(JpegLoader::loadFromMemory(bytes, box, QStringLiteral("fuzz input")), box))
                __builtin_trap();
        } catch (const vitrana::Error &) {
        }
    }
    return 0;
}
