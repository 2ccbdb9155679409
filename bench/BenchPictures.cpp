/*
 * Draws a made-up catalogue page from a size and a seed, and saves it as a JPEG. The page is
 * painted in fixed units under a scaling painter, then noise is added straight to the image's
 * pixels. One generator supplies all the randomness, so adding or reordering a draw shifts what is
 * drawn after it.
 */
#include "bench/BenchPictures.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>

#include "platform/Error.h"

namespace vitrana::bench {

QImage documentPage(QSize size, quint32 seed)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Drawn in 150 dpi units, so every resolution shows the same page.
    const double scale = size.width() / 1240.0;
    painter.scale(scale, scale);
    const int width = 1240;
    // An image of 2480 x 3508 has scale 2 and so height 1754, the same as one of 1240 x 1754.
    const int height = int(size.height() / scale);
    QRandomGenerator random(seed);

    painter.fillRect(70, 60, width - 140, 80, QColor(25, 55, 110));
    const QRectF figure(70, 190, width - 140, height * 0.36);
    QLinearGradient shade(figure.topLeft(), figure.bottomRight());
    shade.setColorAt(0, QColor(200, 225, 240));
    shade.setColorAt(1, QColor(60, 90, 120));
    painter.fillRect(figure, shade);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) {
        QRadialGradient part(QPointF(figure.left() + random.bounded(int(figure.width())),
                                     figure.top() + random.bounded(int(figure.height()))),
                             40 + random.bounded(120));
        part.setColorAt(0, QColor::fromHsv(random.bounded(360), 180, 240));
        part.setColorAt(1, QColor::fromHsv(random.bounded(360), 200, 90, 0));
        painter.setBrush(part);
        painter.drawEllipse(part.center(), part.radius(), part.radius() * 0.7);
    }

    // 530 units each: the columns start at 70 and 640, and the second ends at 1170, 70 short of
    // the page's edge.
    const int columnWidth = (width - 140 - 40) / 2;
    for (int column = 0; column < 2; ++column) {
        const int left = 70 + column * (columnWidth + 40);
        for (int y = int(figure.bottom()) + 50; y < height - 90; y += 20) {
            if (random.bounded(9) == 0) {
                y += 14; // a paragraph ends
                continue;
            }
            for (int x = left; x < left + columnWidth - 30;) {
                const int word = 14 + random.bounded(60);
                painter.fillRect(x, y, std::min(word, left + columnWidth - x), 11, QColor(35, 35, 35));
                x += word + 7;
            }
        }
    }
    // The painter has to let go of the image before its pixels are written directly.
    painter.end();

    // Scanner grain over the figure, which JPEG has to carry.
    const QRect grain = QTransform::fromScale(scale, scale).mapRect(figure).toAlignedRect() & image.rect();
    // One random number goes to each touched pixel, so the count grows with the resolution; coming
    // last, it cannot disturb the layout.
    for (int y = grain.top(); y <= grain.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = grain.left(); x <= grain.right(); x += 2) {
            const int noise = random.bounded(17) - 8;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + noise, 0, 255), std::clamp(qGreen(p) + noise, 0, 255),
                           std::clamp(qBlue(p) + noise, 0, 255));
        }
    }
    return image;
}

void writeDocumentPage(const QString &path, QSize size, quint32 seed)
{
    // A folder that cannot be made is not reported here: save() then fails and raises the Error.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!documentPage(size, seed).save(path, "JPG", 85))
        throw Error(QStringLiteral("cannot write the picture %1").arg(path));
}

} // namespace vitrana::bench
