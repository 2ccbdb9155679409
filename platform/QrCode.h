#pragma once

#include <QImage>
#include <QString>

namespace vitrana {

// A QR code through libqrencode: black modules on white, with the quiet
// zone of four modules that readers need around it.
class QrCode
{
public:
    // Each module moduleSize pixels square. Raises Error when the text
    // does not fit in a QR code.
    static QImage image(const QString &text, int moduleSize);
};

} // namespace vitrana
