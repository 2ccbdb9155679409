#pragma once

#include <cstdint>

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "platform/Error.h"

namespace vitrana {

// Decodes the catalogue's JPEG pictures straight to the size they are shown
// at. libjpeg scales in the DCT domain to the smallest eighth that still
// covers the place, so a 300 dpi scan shown in a small frame costs a
// fraction of a full decode; its rows are then averaged down to the exact
// size as they come (RowShrinker), on the decoding thread.
// Every failure is raised as an Error carrying the text the user sees.
// Warnings about a picture whose rows all arrived are not failures: a stray
// byte before a marker or a missing end marker still shows the picture.
// Safe to call from several threads at once.
class JpegLoader
{
public:
    // Pictures beyond these are refused before anything of their size is
    // allocated: no catalogue picture comes near them, a damaged header can.
    static constexpr int kMaxSide = 30000;
    static constexpr std::int64_t kMaxPixels = 100'000'000;
    static constexpr std::int64_t kMaxFileBytes = std::int64_t(256) * 1024 * 1024;
    // What libjpeg may hold for one picture. Only progressive and
    // multi-scan files keep the whole picture's coefficients, 2 bytes each:
    // 6 bytes a pixel at full colour resolution, 3 at the usual half, 2 in
    // grey. A 300 dpi A4 page needs 52 MB at most. The product page decodes
    // its two pictures at once, so twice this and the program itself stay
    // within 256 MB.
    static constexpr std::int64_t kMaxDecoderBytes = std::int64_t(96) * 1024 * 1024;
    // Every scan is a pass over all the blocks of its components, and costs
    // the same whatever it adds to the picture. libjpeg's own progressive
    // scripts pass over the whole picture 6 times at most (grey; 4.7 to 5.3
    // in colour), as do the other encoders in use; a file that needs more
    // than this many passes is refused before it freezes the screen.
    static constexpr int kMaxScanPasses = 10;
    // However small the scans, no more than this many: libjpeg's script
    // for its largest colour space (10 components) has 60.
    static constexpr int kMaxScans = 100;

    // The picture shrunk to fit the box keeping its proportions; a picture
    // that already fits, or an empty or invalid box, leaves it as it is.
    static QSize fitSize(QSize picture, QSize box);
    // The numerator over 8 that libjpeg is asked to scale by: the smallest
    // of 1, 2, 4 and 8 whose output still covers fitSize(picture, box).
    static int scaleEighths(QSize picture, QSize box);

    // The picture in the file at fitSize(its size, box), as
    // QImage::Format_RGB32; an empty box gives the full size.
    static QImage load(const QString &path, const QSize &box = QSize());
    // The same from bytes already in memory; nameForErrors stands for the
    // picture in the messages.
    static QImage loadFromMemory(const QByteArray &data, const QSize &box, const QString &nameForErrors);

    // How many decodes have been started since the program began; lets the
    // tests and the benchmark see whether a cache really spared one.
    static std::uint64_t decodeCount();
    // How many of them ended in an Error: the fleet's monitor watches it.
    static std::uint64_t failureCount();
};

} // namespace vitrana
