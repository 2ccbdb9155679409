/*
 * Paints a fixed placeholder page in layers, from the grey ground and border through the
 * struck-through frame to the captions and the brand line. Later shapes cover earlier ones, so the
 * order of the calls matters.
 */
#include "tools/MissingPicture.h"

#include <QPainter>
#include <QPolygonF>

#include "tools/DemoPageStyle.h"

namespace vitrana::demo {

QImage renderMissingPicture()
{
    constexpr int width = 620, height = 877;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0xf1, 0xf2, 0xf4));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kRule, 4));
    p.setBrush(Qt::NoBrush);
    // Half of the 4-wide pen falls outside the rectangle, so the inset of 2 keeps it whole: the
    // right stroke covers 616 to 620.
    p.drawRect(QRectF(2, 2, width - 4, height - 4));

    // A picture frame with hills and a sun: the sign people read as
    // "picture" in any language, struck through.
    const QRectF frame(160, 250, 300, 220);
    p.setPen(QPen(QColor(0xa0, 0xa6, 0xae), 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawRoundedRect(frame, 16, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xc4, 0xc9, 0xd0));
    p.drawPolygon(QPolygonF({QPointF(180, 450), QPointF(270, 340), QPointF(330, 410), QPointF(370, 370), QPointF(440, 450)}));
    p.drawEllipse(QPointF(390, 310), 26, 26);
    p.setPen(QPen(QColor(0xb0, 0x3a, 0x2e), 12, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(140, 500), QPointF(480, 220));

    p.setPen(kInk);
    p.setFont(pageFont(40, true));
    p.drawText(QRectF(0, 540, width, 60), Qt::AlignCenter, QStringLiteral("Resim yok"));
    p.setPen(kMuted);
    p.setFont(pageFont(32));
    p.drawText(QRectF(0, 600, width, 50), Qt::AlignCenter, QStringLiteral("No picture"));
    p.setFont(brandMarkFont(24, 5));
    p.setPen(kBrand);
    p.drawText(QRectF(0, height - 90, width, 40), Qt::AlignCenter, QStringLiteral("KORVEL"));
    // The painter has to let go of the image before it is returned; otherwise it would still be
    // active on it.
    p.end();
    return image;
}

} // namespace vitrana::demo
