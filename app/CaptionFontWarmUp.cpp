#include "app/CaptionFontWarmUp.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace vitrana {

void warmUpCaptionFont(const QFont &font)
{
    // The letters of the languages' own names in Latin script, Turkish's
    // and the western European ones' included; a name in another script
    // still finds the font open and shaped.
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz çğıöşüÇĞİÖŞÜäßéèêñ");
    const QFontMetrics metrics(font);
    QImage scratch(metrics.horizontalAdvance(letters) + 1, metrics.height() + 1, QImage::Format_RGB32);
    // The window's backing store is an opaque image of this format: its
    // paints find the glyphs drawn here in the same cache.
    QPainter painter(&scratch);
    painter.setFont(font);
    painter.drawText(scratch.rect(), Qt::AlignCenter, letters);
}

} // namespace vitrana
