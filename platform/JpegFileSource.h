#pragma once

#include <cstdio>

#include <QFile>

#include <jpeglib.h>

namespace vitrana {

// libjpeg's source of a picture file, read a piece at a time, so that a
// large file never sits in memory whole. Like libjpeg's own file source,
// the end of the file gives a fake end marker and the premature-end
// warning. Plain data, with libjpeg's part first: the decoder's jump back
// from an error passes over it.
struct JpegFileSource
{
    static constexpr qint64 kChunk = 64 * 1024;

    jpeg_source_mgr pub;
    QFile *file;
    JOCTET *buffer; // kChunk bytes, the caller's
    bool started;
    bool readFailed;

    // Reads file into buffer; set info.src to &pub to decode from it.
    void attach(QFile &source, JOCTET *chunk);

private:
    static JpegFileSource &of(j_decompress_ptr info) { return *reinterpret_cast<JpegFileSource *>(info->src); }
    static void init(j_decompress_ptr) {}
    static void term(j_decompress_ptr) {}
    static boolean fill(j_decompress_ptr info);
    static void skip(j_decompress_ptr info, long count);
};

} // namespace vitrana
