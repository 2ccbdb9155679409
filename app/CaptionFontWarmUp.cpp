#include "app/CaptionFontWarmUp.h"

#include <QFont>
#include <QFontMetrics>

namespace vitrana {

void warmUpCaptionFont(const QFont &font)
{
    // Measured, not drawn: glyphs drawn into an image of our own were not
    // the ones the window's paint took from the cache (another format or
    // sub-pixel place), and drawing them cost 1.5 ms beside the engine's
    // start. The letters are those of the languages' own names in Latin
    // script; a name in another script still finds the font open.
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz çğıöşüÇĞİÖŞÜäßéèêñ");
    (void)QFontMetrics(font).horizontalAdvance(letters);
}

} // namespace vitrana
