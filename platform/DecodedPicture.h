#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace vitrana {

// A picture kept as its decoded pixels, so that showing it is a copy, not
// a decode: a built-in PNG of the home page's size takes the Qt PNG reader
// longer to decode (12-15 ms) than the whole window takes to build, on the
// core the catalogue's attach needs at the same time. The build writes
// these from the PNGs (vitrana_picture_baker); they are read only by a
// program built with them, on the same machine kind, so the layout is the
// machine's own: a header with a byte-order word, then the rows of an
// RGB32 image (an opaque picture) or a premultiplied ARGB32 one. Anything else, cut short or from another
// byte order, is refused and the PNG is decoded instead.
class DecodedPicture
{
public:
    // The pixels of picture, in the layout read() takes.
    static QByteArray write(const QImage &picture);
    // The picture in bytes; a null image when they are not one written by
    // write() on a machine of this byte order.
    static QImage read(const QByteArray &bytes);
    // The decoded copy the build keeps of a built-in picture
    // (":/images/home.png" is kept as ":/decoded/home.png"); a null image
    // when it has none.
    static QImage builtIn(const QString &resource);
};

} // namespace vitrana
