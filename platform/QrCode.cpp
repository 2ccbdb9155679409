/*
 * Encodes text with libqrencode and paints its square grid of modules into an RGB32 image, raising
 * Error when no code comes back.
 */
#include "platform/QrCode.h"

#include <memory>

#include <qrencode.h>

#include <QPainter>

#include "platform/Error.h"

namespace vitrana {

namespace {
constexpr int kQuietZone = 4;

struct CodeRelease
{
    void operator()(QRcode *code) const { QRcode_free(code); }
};
} // namespace

QImage QrCode::image(const QString &text, int moduleSize)
{
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library pick the smallest symbol that fits, and the final 1 keeps upper
    // and lower case distinct. The deleter frees the code on every way out.
    const std::unique_ptr<QRcode, CodeRelease> code(QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M,
                                                                         QR_MODE_8, 1));
    if (!code)
        throw Error(QStringLiteral("\"%1\" cannot be shown as a QR code").arg(text));
    // The margin counts on both sides: 21 modules become 29, so a moduleSize of 4 gives 116 pixels
    // a side.
    const int modules = code->width + 2 * kQuietZone;
    QImage picture(modules * moduleSize, modules * moduleSize, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The lowest bit of each module's byte says whether it is dark.
            if (code->data[y * code->width + x] & 1)
                painter.fillRect((x + kQuietZone) * moduleSize, (y + kQuietZone) * moduleSize, moduleSize,
                                 moduleSize, Qt::black);
        }
    }
    return picture;
}

} // namespace vitrana
