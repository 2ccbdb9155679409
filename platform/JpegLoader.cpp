#include "platform/JpegLoader.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <exception>
#include <future>
#include <system_error>

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/Error.h"

namespace vitrana {

namespace {

std::atomic<std::uint64_t> g_decodes{0};

// QImage::Format_RGB32 keeps each pixel as one 32-bit word 0xffRRGGBB, so
// its byte order in memory follows the machine's.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kRgb32Space = JCS_EXT_BGRA;
#else
constexpr J_COLOR_SPACE kRgb32Space = JCS_EXT_ARGB;
#endif

// libjpeg's error manager with the place its errors jump back to.
struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void leaveDecoder(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

// libjpeg only warns about these and carries on, padding the rest of the
// picture with grey; a half picture shown as if whole is worse than the
// error box, so they end the decode like errors.
bool isDamage(int code)
{
    switch (code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
        return true;
    default:
        return false;
    }
}

void onMessage(j_common_ptr info, int level)
{
    if (level < 0 && isDamage(info->err->msg_code))
        leaveDecoder(info);
    // Anything else stays quiet: a kiosk has nobody reading its console.
}

void onOutput(j_common_ptr) {}

// Owns the decompressor, so that it is destroyed on every way out of a
// decode, the jump back from an error included.
struct Decompressor
{
    jpeg_decompress_struct info{};
    ErrorManager errors{};

    Decompressor()
    {
        info.err = jpeg_std_error(&errors.pub);
        errors.pub.error_exit = leaveDecoder;
        errors.pub.emit_message = onMessage;
        errors.pub.output_message = onOutput;
    }
    // Safe before jpeg_create_decompress too: the zeroed struct has no
    // memory manager yet, and destroying then does nothing.
    ~Decompressor() { jpeg_destroy_decompress(&info); }
    Decompressor(const Decompressor &) = delete;
    Decompressor &operator=(const Decompressor &) = delete;
};

enum class Outcome { Decoded, TooLarge, NoMemory, Failed };

struct Facts
{
    int width = 0;
    int height = 0;
    int code = 0;
};

bool tooLarge(JDIMENSION width, JDIMENSION height)
{
    return width > JDIMENSION(JpegLoader::kMaxSide) || height > JDIMENSION(JpegLoader::kMaxSide)
           || std::int64_t(width) * std::int64_t(height) > JpegLoader::kMaxPixels;
}

// Photoshop, the usual source of CMYK pictures, stores the inks inverted
// and says so in its Adobe marker.
void cmykToRgb32(const JSAMPLE *cmyk, uchar *line, JDIMENSION width, bool inverted)
{
    auto *pixels = reinterpret_cast<QRgb *>(line);
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4) {
        int c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        pixels[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
    }
}

// The error manager jumps back into this function from deep inside libjpeg,
// so nothing with a destructor may live in its frame: the image and the
// decompressor belong to the caller, everything here is plain data.
Outcome decode(Decompressor &decompressor, const QByteArray &data, QSize box, QImage &image, Facts &facts)
{
    jpeg_decompress_struct &info = decompressor.info;
    if (setjmp(decompressor.errors.jump)) {
        facts.code = decompressor.errors.pub.msg_code;
        return Outcome::Failed;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    if (tooLarge(info.image_width, info.image_height)) {
        facts.width = int(std::min<JDIMENSION>(info.image_width, INT_MAX));
        facts.height = int(std::min<JDIMENSION>(info.image_height, INT_MAX));
        return Outcome::TooLarge;
    }
    facts.width = int(info.image_width);
    facts.height = int(info.image_height);

    info.scale_num = unsigned(JpegLoader::scaleEighths(QSize(facts.width, facts.height), box));
    info.scale_denom = 8;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : kRgb32Space;
    jpeg_start_decompress(&info);

    image = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (image.isNull())
        return Outcome::NoMemory;
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    if (cmyk) {
        // From libjpeg's own pool, so the jump back cannot leak it.
        JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                   info.output_width * 4, 1);
        while (info.output_scanline < info.output_height) {
            uchar *line = bits + stride * qsizetype(info.output_scanline);
            jpeg_read_scanlines(&info, row, 1);
            cmykToRgb32(row[0], line, info.output_width, info.saw_Adobe_marker);
        }
    } else {
        while (info.output_scanline < info.output_height) {
            JSAMPROW line = bits + stride * qsizetype(info.output_scanline);
            jpeg_read_scanlines(&info, &line, 1);
        }
    }
    jpeg_finish_decompress(&info);
    return Outcome::Decoded;
}

QString number(std::int64_t value)
{
    return QString::number(qlonglong(value));
}

Error fileTooLarge(const QString &name, std::int64_t bytes)
{
    return Error(QStringLiteral("The file \"%1\" is too large for a picture (%2 bytes)").arg(name, number(bytes)));
}

Error outOfMemory(const QString &name)
{
    return Error(QStringLiteral("Not enough memory to show the picture \"%1\"").arg(name));
}

} // namespace

QSize JpegLoader::fitSize(QSize picture, QSize box)
{
    if (box.isEmpty() || picture.isEmpty())
        return picture;
    if (picture.width() <= box.width() && picture.height() <= box.height())
        return picture;
    const std::int64_t pw = picture.width(), ph = picture.height();
    const std::int64_t bw = box.width(), bh = box.height();
    // Compared as cross products: the side that reaches the box first
    // decides, and the other is rounded, which still keeps it inside.
    if (pw * bh >= ph * bw)
        return QSize(int(bw), int(std::max<std::int64_t>(1, (ph * bw + pw / 2) / pw)));
    return QSize(int(std::max<std::int64_t>(1, (pw * bh + ph / 2) / ph)), int(bh));
}

int JpegLoader::scaleEighths(QSize picture, QSize box)
{
    const QSize fit = fitSize(picture, box);
    for (int eighths = 1; eighths < 8; ++eighths) {
        // libjpeg rounds a scaled side up, exactly like this.
        const std::int64_t width = (std::int64_t(picture.width()) * eighths + 7) / 8;
        const std::int64_t height = (std::int64_t(picture.height()) * eighths + 7) / 8;
        if (width >= fit.width() && height >= fit.height())
            return eighths;
    }
    return 8;
}

QImage JpegLoader::load(const QString &path, const QSize &box)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    if (file.size() > kMaxFileBytes)
        throw fileTooLarge(path, file.size());
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()));
    return loadFromMemory(data, box, path);
}

QImage JpegLoader::loadFromMemory(const QByteArray &data, const QSize &box, const QString &nameForErrors)
{
    ++g_decodes;
    if (data.size() > kMaxFileBytes)
        throw fileTooLarge(nameForErrors, data.size());

    Decompressor decompressor;
    QImage image;
    Facts facts;
    switch (decode(decompressor, data, box, image, facts)) {
    case Outcome::Failed:
        throw Error(QStringLiteral("JPEG error #%1").arg(facts.code));
    case Outcome::TooLarge:
        throw Error(QStringLiteral("Picture \"%1\" is too large (%2 by %3 pixels)")
                        .arg(nameForErrors, QString::number(facts.width), QString::number(facts.height)));
    case Outcome::NoMemory:
        throw outOfMemory(nameForErrors);
    case Outcome::Decoded:
        break;
    }

    const QSize fit = fitSize(QSize(facts.width, facts.height), box);
    if (image.size() != fit) {
        image = image.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (image.isNull())
            throw outOfMemory(nameForErrors);
    }
    return image;
}

std::array<QImage, 2> JpegLoader::loadPair(const QString &first, const QString &second, const QSize &box)
{
    std::future<QImage> secondDecode;
    try {
        secondDecode = std::async(std::launch::async, [second, box] { return load(second, box); });
    } catch (const std::system_error &) {
        // No thread to be had: the pictures are decoded in turn below.
    }

    std::array<QImage, 2> images;
    std::exception_ptr errors[2];
    try {
        images[0] = load(first, box);
    } catch (...) {
        errors[0] = std::current_exception();
    }
    try {
        images[1] = secondDecode.valid() ? secondDecode.get() : load(second, box);
    } catch (...) {
        errors[1] = std::current_exception();
    }
    for (const std::exception_ptr &error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
    return images;
}

std::uint64_t JpegLoader::decodeCount()
{
    return g_decodes.load();
}

PictureCache::PictureCache(std::int64_t budgetBytes)
{
    m_images.setMaxCost(int(std::clamp<std::int64_t>(budgetBytes / 1024, 0, INT_MAX)));
}

QString PictureCache::keyFor(const QString &path, const QSize &box)
{
    // Qt gives file times to the millisecond; a picture replaced within the
    // same millisecond by one of exactly the same size would go unnoticed.
    const QFileInfo info(path);
    const qint64 modified = info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1;
    return QStringLiteral("%1\n%2x%3\n%4\n%5")
        .arg(info.absoluteFilePath(), QString::number(box.width()), QString::number(box.height()),
             QString::number(info.size()), QString::number(modified));
}

QImage PictureCache::find(const QString &key)
{
    if (const QImage *image = m_images.object(key))
        return *image;
    return QImage();
}

void PictureCache::keep(const QString &key, const QImage &image)
{
    const std::int64_t kib = (std::int64_t(image.sizeInBytes()) + 1023) / 1024;
    // QCache drops at once a picture that is larger than the whole budget.
    m_images.insert(key, new QImage(image), int(std::min<std::int64_t>(kib, INT_MAX)));
}

QImage PictureCache::load(const QString &path, const QSize &box)
{
    const QString key = keyFor(path, box);
    QImage image = find(key);
    if (image.isNull()) {
        image = JpegLoader::load(path, box);
        keep(key, image);
    }
    return image;
}

std::array<QImage, 2> PictureCache::loadPair(const QString &first, const QString &second, const QSize &box)
{
    const QString keys[2] = {keyFor(first, box), keyFor(second, box)};
    std::array<QImage, 2> images = {find(keys[0]), find(keys[1])};
    if (images[0].isNull() && images[1].isNull()) {
        images = JpegLoader::loadPair(first, second, box);
        keep(keys[0], images[0]);
        keep(keys[1], images[1]);
    } else if (images[0].isNull()) {
        images[0] = JpegLoader::load(first, box);
        keep(keys[0], images[0]);
    } else if (images[1].isNull()) {
        images[1] = JpegLoader::load(second, box);
        keep(keys[1], images[1]);
    }
    return images;
}

void PictureCache::clear()
{
    m_images.clear();
}

} // namespace vitrana
