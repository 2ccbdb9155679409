/*
 * Feeds libjpeg from a QFile through callbacks: fill() loads the next chunk when the decoder runs
 * dry, and skip() discards bytes, refilling as needed.
 */
#include "platform/JpegFileSource.h"

#include <jerror.h>

namespace vitrana {

// Sets neither the flags nor the byte count; they must be zero before decoding starts, so that the
// first read calls fill().
void JpegFileSource::attach(QFile &source, JOCTET *chunk)
{
    file = &source;
    buffer = chunk;
    pub.init_source = init;
    pub.fill_input_buffer = fill;
    pub.skip_input_data = skip;
    pub.resync_to_restart = jpeg_resync_to_restart;
    pub.term_source = term;
}

boolean JpegFileSource::fill(j_decompress_ptr info)
{
    static const JOCTET fakeEnd[] = {0xFF, JPEG_EOI};
    JpegFileSource &source = of(info);
    const qint64 got = source.file->read(reinterpret_cast<char *>(source.buffer), kChunk);
    if (got < 0) {
        // Set first, because ERREXIT does not return.
        source.readFailed = true;
        ERREXIT(info, JERR_FILE_READ);
    }
    if (got == 0) {
        if (!source.started)
            ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        source.pub.next_input_byte = fakeEnd;
        source.pub.bytes_in_buffer = sizeof fakeEnd;
    } else {
        source.pub.next_input_byte = source.buffer;
        source.pub.bytes_in_buffer = size_t(got);
    }
    source.started = true;
    return TRUE;
}

void JpegFileSource::skip(j_decompress_ptr info, long count)
{
    jpeg_source_mgr &pub = of(info).pub;
    // With 100 bytes buffered and 70000 to skip, 69900 remain after the first pass; a full
    // 65536-byte chunk leaves 4364 for the next.
    while (count > long(pub.bytes_in_buffer)) {
        count -= long(pub.bytes_in_buffer);
        fill(info);
    }
    if (count > 0) {
        pub.next_input_byte += count;
        pub.bytes_in_buffer -= size_t(count);
    }
}

} // namespace vitrana
