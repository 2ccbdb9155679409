#include "platform/JpegLoader.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <exception>
#include <optional>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/Error.h"
#include "platform/JpegFileSource.h"
#include "platform/RowShrinker.h"

namespace vitrana {

namespace {

std::atomic<std::uint64_t> g_decodes{0};
std::atomic<std::uint64_t> g_failures{0};

// Counts a picture asked for that ended in an Error, whatever raised it.
struct CountedFailure
{
    const int uncaught = std::uncaught_exceptions();
    ~CountedFailure()
    {
        if (std::uncaught_exceptions() > uncaught)
            ++g_failures;
    }
};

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

// What a decode has seen so far, kept where libjpeg's callbacks reach it
// (client_data). Plain data: it lives across the jump back from an error.
struct DecodeState
{
    jpeg_progress_mgr progress;
    bool headerRead;
    // The data ran out with the picture's rows in hand, or nearly so; a
    // missing end marker looks just like this.
    bool dataEnded;
    bool tooManyScans;
    int scan;
    std::int64_t pictureBlocks;
    std::int64_t scannedBlocks;
};

DecodeState &stateOf(j_common_ptr info)
{
    return *static_cast<DecodeState *>(info->client_data);
}

// libjpeg only warns about these and carries on, padding the rest of the
// picture with grey; a half picture shown as if whole is worse than the
// error box, so they end the decode like errors. Stray bytes before a
// marker are not among them: the decoder skips them and loses nothing.
bool isDamage(int code)
{
    switch (code) {
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
        return true;
    default:
        return false;
    }
}

[[noreturn]] void failWith(j_common_ptr info, int code)
{
    info->err->msg_code = code;
    leaveDecoder(info);
}

void onMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return; // Anything but a warning stays quiet: nobody reads a kiosk's console.
    DecodeState &state = stateOf(info);
    const auto *decompress = reinterpret_cast<const jpeg_decompress_struct *>(info);
    const int code = info->err->msg_code;
    if (code == JWRN_JPEG_EOF) {
        // Huffman decoding reads ahead, and one end-of-band run may carry
        // it over many rows without another bit, so the end of data alone
        // says nothing; a decoder that then needs bits it has not got says
        // so (JWRN_HIT_MARKER, below). Arithmetic decoding goes on with
        // zeros without a word, so there the row it has reached decides.
        if (!state.headerRead
            || (decompress->arith_code && decompress->input_iMCU_row + 1 < decompress->total_iMCU_rows))
            failWith(info, JWRN_JPEG_EOF);
        state.dataEnded = true;
        return;
    }
    if (isDamage(code))
        // Bits short after the end of data is the end of data, not damage.
        failWith(info, state.dataEnded ? int(JWRN_JPEG_EOF) : code);
}

void onOutput(j_common_ptr) {}

// Called by libjpeg as it goes through the data; each new scan is weighed
// before any of it is decoded, so a refusal costs no more than the limit.
void onProgress(j_common_ptr info)
{
    DecodeState &state = stateOf(info);
    const auto *decompress = reinterpret_cast<const jpeg_decompress_struct *>(info);
    if (decompress->input_scan_number == state.scan)
        return;
    state.scan = decompress->input_scan_number;
    for (int c = 0; c < decompress->comps_in_scan; ++c) {
        const jpeg_component_info *component = decompress->cur_comp_info[c];
        state.scannedBlocks += std::int64_t(component->width_in_blocks) * component->height_in_blocks;
    }
    if (state.scan > JpegLoader::kMaxScans
        || state.scannedBlocks > state.pictureBlocks * JpegLoader::kMaxScanPasses) {
        state.tooManyScans = true;
        leaveDecoder(info);
    }
}

// Owns the decompressor and everything its callbacks use, so that it is
// destroyed on every way out of a decode, the jump back from an error
// included.
struct Decompressor
{
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    DecodeState state{};
    JpegFileSource source{};
    std::vector<JOCTET> sourceBuffer;
    // Made when libjpeg's eighths do not give the shown size exactly.
    std::optional<RowShrinker> shrinker;

    Decompressor()
    {
        info.err = jpeg_std_error(&errors.pub);
        errors.pub.error_exit = leaveDecoder;
        errors.pub.emit_message = onMessage;
        errors.pub.output_message = onOutput;
        state.progress.progress_monitor = onProgress;
    }
    // Safe before jpeg_create_decompress too: the zeroed struct has no
    // memory manager yet, and destroying then does nothing.
    ~Decompressor() { jpeg_destroy_decompress(&info); }
    Decompressor(const Decompressor &) = delete;
    Decompressor &operator=(const Decompressor &) = delete;

    void readFrom(QFile &file)
    {
        sourceBuffer.resize(size_t(JpegFileSource::kChunk));
        source.attach(file, sourceBuffer.data());
    }
};

// Where the row handed to the shrinker starts in its buffer: off the
// alignment libjpeg-turbo looks for (below), by one pixel.
constexpr JDIMENSION kShrinkRowOffset = 4;

enum class Outcome { Decoded, TooLarge, NoMemory, TooManyScans, Failed };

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

// A progressive picture whose data ended between scans has all its rows,
// but coarse ones if scans are missing: only a picture whose every
// coefficient got its last bit is whole.
bool refinedToTheEnd(const jpeg_decompress_struct &info)
{
    for (int c = 0; c < info.num_components; ++c) {
        for (int k = 0; k < DCTSIZE2; ++k) {
            if (info.coef_bits[c][k] != 0)
                return false;
        }
    }
    return true;
}

// The error manager jumps back into this function from deep inside libjpeg,
// so nothing with a destructor may live in its frame: the image and the
// decompressor belong to the caller, everything here is plain data. The
// bytes come from memory, or from the decompressor's file source when
// there are none.
Outcome decode(Decompressor &decompressor, const QByteArray *bytes, QSize box, QImage &image, Facts &facts)
{
    jpeg_decompress_struct &info = decompressor.info;
    DecodeState &state = decompressor.state;
    if (setjmp(decompressor.errors.jump)) {
        facts.code = decompressor.errors.pub.msg_code;
        return state.tooManyScans ? Outcome::TooManyScans : Outcome::Failed;
    }
    jpeg_create_decompress(&info);
    info.client_data = &state;
    info.mem->max_memory_to_use = long(JpegLoader::kMaxDecoderBytes);
    if (bytes)
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes->constData()),
                     static_cast<unsigned long>(bytes->size()));
    else
        info.src = &decompressor.source.pub;
    jpeg_read_header(&info, TRUE);
    state.headerRead = true;
    if (tooLarge(info.image_width, info.image_height)) {
        facts.width = int(std::min<JDIMENSION>(info.image_width, INT_MAX));
        facts.height = int(std::min<JDIMENSION>(info.image_height, INT_MAX));
        return Outcome::TooLarge;
    }
    facts.width = int(info.image_width);
    facts.height = int(info.image_height);
    for (int c = 0; c < info.num_components; ++c)
        state.pictureBlocks += std::int64_t(info.comp_info[c].width_in_blocks) * info.comp_info[c].height_in_blocks;
    info.progress = &state.progress;

    info.scale_num = unsigned(JpegLoader::scaleEighths(QSize(facts.width, facts.height), box));
    info.scale_denom = 8;
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : kRgb32Space;
    jpeg_start_decompress(&info);
    if (state.dataEnded && info.progressive_mode && !refinedToTheEnd(info)) {
        facts.code = JWRN_JPEG_EOF;
        return Outcome::Failed;
    }

    // libjpeg gives the smallest eighth of the picture that covers the
    // shown size; what is left is shrunk row by row as the rows come, so
    // the picture leaves the decode at its shown size, on this thread.
    const QSize fit = JpegLoader::fitSize(QSize(facts.width, facts.height), box);
    const bool shrink = fit != QSize(int(info.output_width), int(info.output_height))
                        && fit.width() <= int(info.output_width) && fit.height() <= int(info.output_height);
    image = shrink ? QImage(fit, QImage::Format_RGB32)
                   : QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (image.isNull())
        return Outcome::NoMemory;
    uchar *bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    // Rows from libjpeg's own pool, so the jump back cannot leak them.
    const auto poolRow = [&info](JDIMENSION bytes) {
        return (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, bytes, 1);
    };
    JSAMPARRAY cmykRow = cmyk ? poolRow(info.output_width * 4) : nullptr;
    // libjpeg-turbo writes a row whose start is aligned with stores that
    // pass the cache by, for rows nobody reads soon; the shrinker reads
    // this one at once, so it starts one pixel in. Read back from memory,
    // the row took the shrinker twice as long as its sums.
    JSAMPARRAY shrinkRow = shrink ? poolRow(info.output_width * 4 + kShrinkRowOffset) : nullptr;
    if (shrink)
        decompressor.shrinker.emplace(QSize(int(info.output_width), int(info.output_height)), image);
    while (info.output_scanline < info.output_height) {
        // A row goes straight into the picture when no shrinking is left.
        JSAMPROW line = shrink ? shrinkRow[0] + kShrinkRowOffset : bits + stride * qsizetype(info.output_scanline);
        if (cmyk) {
            jpeg_read_scanlines(&info, cmykRow, 1);
            cmykToRgb32(cmykRow[0], line, info.output_width, info.saw_Adobe_marker);
        } else {
            jpeg_read_scanlines(&info, &line, 1);
        }
        if (shrink)
            decompressor.shrinker->addRow(reinterpret_cast<const std::uint32_t *>(line));
    }
    // Every row is here. Whatever follows them (stray bytes, a missing or
    // mangled end marker) cannot change the picture, so it is not read:
    // destroying the decompressor ends the decode just as well.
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

// The decode of one picture, from memory or from an open file, turned into
// the picture at its place or the Error the user sees.
QImage decodeToBox(const QByteArray *bytes, QFile *file, const QSize &box, const QString &name)
{
    ++g_decodes;
    Decompressor decompressor;
    if (file)
        decompressor.readFrom(*file);
    QImage image;
    Facts facts;
    switch (decode(decompressor, bytes, box, image, facts)) {
    case Outcome::Failed:
        if (decompressor.source.readFailed)
            throw Error(QStringLiteral("Cannot read file \"%1\". %2").arg(name, file->errorString()));
        // With no backing store, libjpeg says this when a picture's
        // coefficients would pass the memory it may use.
        if (facts.code == JERR_NO_BACKING_STORE)
            throw Error(QStringLiteral("JPEG error #%1. The picture \"%2\" needs more than %3 MB of memory to be shown.")
                            .arg(QString::number(facts.code), name,
                                 number(JpegLoader::kMaxDecoderBytes / (1024 * 1024))));
        throw Error(QStringLiteral("JPEG error #%1").arg(facts.code));
    case Outcome::TooManyScans:
        throw Error(QStringLiteral("The picture \"%1\" is stored in too many scans to be shown without a long wait.")
                        .arg(name));
    case Outcome::TooLarge:
        throw Error(QStringLiteral("Picture \"%1\" is too large (%2 by %3 pixels)")
                        .arg(name, QString::number(facts.width), QString::number(facts.height)));
    case Outcome::NoMemory:
        throw outOfMemory(name);
    case Outcome::Decoded:
        break;
    }

    const QSize fit = JpegLoader::fitSize(QSize(facts.width, facts.height), box);
    if (image.size() != fit) {
        // Only if libjpeg gave less than the eighth asked for.
        image = image.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (image.isNull())
            throw outOfMemory(name);
    }
    return image;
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
    // Only halvings: libjpeg-turbo does the smaller transforms for 1, 2 and
    // 4 eighths with vector instructions and the others one number at a
    // time. Measured on a 150 dpi page, 3 eighths cost more than 4 and 5 to
    // 7 cost more than the whole picture, and averaging a larger eighth
    // down costs less than the difference.
    for (int eighths = 1; eighths < 8; eighths *= 2) {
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
    const CountedFailure counted;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    if (file.size() > kMaxFileBytes)
        throw fileTooLarge(path, file.size());
    return decodeToBox(nullptr, &file, box, path);
}

QImage JpegLoader::loadFromMemory(const QByteArray &data, const QSize &box, const QString &nameForErrors)
{
    const CountedFailure counted;
    if (data.size() > kMaxFileBytes) {
        ++g_decodes;
        throw fileTooLarge(nameForErrors, data.size());
    }
    return decodeToBox(&data, nullptr, box, nameForErrors);
}

std::uint64_t JpegLoader::decodeCount()
{
    return g_decodes.load();
}

std::uint64_t JpegLoader::failureCount()
{
    return g_failures.load();
}

} // namespace vitrana
