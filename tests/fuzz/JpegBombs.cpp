/*
 * Encodes a made-up picture with libjpeg into a memory buffer and returns the bytes, for pictures
 * whose scan structure costs a decoder much work or memory. Each generator makes an Encoder, fills
 * in its parameters with setUp, installs a scan script and passes it to finish, which compresses
 * the rows and copies out the result. The order counts: jpeg_set_defaults, called in setUp, clears
 * any script, and jpeg_start_compress reads the one in place.
 */
#include "tests/fuzz/JpegBombs.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace vitrana::bombs {

namespace {

// The scripts and sizes here are all valid, so an encoder error is a fault
// of the generator itself: say which and stop.
[[noreturn]] void failEncoding(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    std::fprintf(stderr, "JPEG bomb generator: %s\n", text);
    // libjpeg relies on error_exit not returning; going on after it would use a broken encoder
    // state.
    std::abort();
}

// The encoder with its output buffer, freed when the encoding is done.
class Encoder
{
public:
    Encoder()
    {
        // The error manager is attached before jpeg_create_compress, which can already report
        // through it, and error_exit is replaced after jpeg_std_error has filled in the handlers.
        m_info.err = jpeg_std_error(&m_errors);
        m_errors.error_exit = failEncoding;
        jpeg_create_compress(&m_info);
        jpeg_mem_dest(&m_info, &m_buffer, &m_size);
    }
    ~Encoder()
    {
        jpeg_destroy_compress(&m_info);
        // jpeg_mem_dest allocates with malloc and leaves the buffer to its caller, so free is the
        // match for it.
        std::free(m_buffer);
    }
    Encoder(const Encoder &) = delete;
    Encoder &operator=(const Encoder &) = delete;

    jpeg_compress_struct &info() { return m_info; }
    // A deep copy, so the result outlives the encoder. Size and buffer are final once
    // jpeg_finish_compress has run.
    QByteArray bytes() const { return QByteArray(reinterpret_cast<const char *>(m_buffer), qsizetype(m_size)); }

private:
    jpeg_compress_struct m_info{};
    jpeg_error_mgr m_errors{};
    unsigned char *m_buffer = nullptr;
    unsigned long m_size = 0;
};

void setUp(jpeg_compress_struct &info, QSize size, int components)
{
    info.image_width = JDIMENSION(size.width());
    info.image_height = JDIMENSION(size.height());
    info.input_components = components == 1 ? 1 : 3;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    // Full chroma resolution: the most coefficients per pixel.
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
}

// A gradient with a faint chequer, written row by row so that a
// huge picture never exists in memory.
void writeRows(jpeg_compress_struct &info)
{
    const int width = int(info.image_width);
    const int components = info.input_components;
    std::vector<JSAMPLE> row(size_t(width) * size_t(components));
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            const int weave = ((x / 64 + y / 64) % 2) * 4;
            // The sum for the third component can reach 159 + 79 + 4 + 60 = 302, so the mask wraps
            // it into a byte.
            for (int c = 0; c < components; ++c)
                row[size_t(x * components + c)] =
                    JSAMPLE((x * 160 / width + y * 80 / int(info.image_height) + weave + c * 30) & 0xFF);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
}

QByteArray finish(Encoder &encoder)
{
    jpeg_start_compress(&encoder.info(), TRUE);
    writeRows(encoder.info());
    jpeg_finish_compress(&encoder.info());
    return encoder.bytes();
}

} // namespace

QByteArray manyScans(QSize size, int components, int firstBit)
{
    Encoder encoder;
    jpeg_compress_struct &info = encoder.info();
    setUp(info, size, components);

    std::vector<jpeg_scan_info> script;
    for (int c = 0; c < info.num_components; ++c) {
        for (int k = 0; k < DCTSIZE2; ++k) {
            for (int bit = firstBit; bit >= 0; --bit) {
                jpeg_scan_info scan{};
                scan.comps_in_scan = 1;
                scan.component_index[0] = c;
                scan.Ss = k;
                scan.Se = k;
                // With firstBit 10 the scans run Ah/Al 0/10, 10/9, 9/8 down to 1/0: each
                // refinement names the bit sent before it.
                scan.Ah = bit == firstBit ? 0 : bit + 1;
                scan.Al = bit;
                script.push_back(scan);
            }
        }
    }
    // libjpeg keeps this pointer without copying, so the script has to live until finish returns.
    info.scan_info = script.data();
    info.num_scans = int(script.size());
    return finish(encoder);
}

QByteArray progressive(QSize size, int components)
{
    Encoder encoder;
    setUp(encoder.info(), size, components);
    jpeg_simple_progression(&encoder.info());
    return finish(encoder);
}

} // namespace vitrana::bombs
