#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "platform/Error.h"
#include "platform/JpegLoader.h"

// Feeds arbitrary bytes to the picture decoder. An Error is the expected
// answer to a bad file; a crash, a sanitizer report, an exception of any
// other kind or a picture that does not fit its place is a fault.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Not copied, so a read past the input's end is caught by the sanitizer.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    // A small place takes the scaled path, a large one mostly the full one.
    for (const QSize &box : {QSize(64, 48), QSize(4096, 4096)}) {
        try {
            const QImage image = vitrana::JpegLoader::loadFromMemory(bytes, box, QStringLiteral("fuzz input"));
            if (image.isNull() || image.format() != QImage::Format_RGB32 || image.width() > box.width()
                || image.height() > box.height())
                __builtin_trap();
        } catch (const vitrana::Error &) {
        }
    }
    return 0;
}
