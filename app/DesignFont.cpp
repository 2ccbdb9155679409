/*
 * Builds a font sized in pixels, trying the requested family first and then two fallback families.
 */
#include "app/DesignFont.h"

#include <QStringList>

namespace vitrana {

QFont designFont(const QString &family, int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies({family, QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace vitrana
