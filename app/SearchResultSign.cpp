#include "app/SearchResultSign.h"

#include <QPainter>
#include <QPainterPath>

#include "app/DesignFont.h"

namespace vitrana {

namespace {

// A magnifying glass standing in `box`: a ring and a handle to the lower
// right; crossed out, a stroke through the ring.
void drawGlass(QPainter &painter, const QRectF &box, bool crossed, const QColor &ink)
{
    const qreal side = std::min(box.width(), box.height());
    const qreal pen = std::max<qreal>(2.0, side / 10.0);
    const QRectF ring(box.left() + pen, box.top() + pen, side * 0.62, side * 0.62);
    painter.setPen(QPen(ink, pen, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    const QPointF handleStart = ring.center() + QPointF(ring.width(), ring.height()) * 0.36;
    painter.setPen(QPen(ink, pen * 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(handleStart, QPointF(box.left() + side - pen, box.top() + side - pen));
    if (crossed) {
        painter.setPen(QPen(ink, pen, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(ring.topRight(), ring.bottomLeft());
    }
}
} // namespace

SearchResultSign::SearchResultSign(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The design's inks, as a palette of the sign's own: high contrast
    // gives every widget with colours of its own its palette, and takes it
    // back, so the sign is drawn in the contrast colours with no more.
    QPalette inks = palette();
    inks.setColor(QPalette::WindowText, QColor(0x4a, 0x5a, 0x6a));
    inks.setColor(QPalette::PlaceholderText, QColor(0x9a, 0xa8, 0xb6));
    setPalette(inks);
    hide();
}

void SearchResultSign::setCount(int count)
{
    m_count = count;
    setAccessibleName(count < 0 ? QString() : QString::number(count));
    setVisible(count >= 0);
    update();
}

void SearchResultSign::paintEvent(QPaintEvent *)
{
    if (m_count < 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = palette().color(nothingFound() ? QPalette::PlaceholderText : QPalette::WindowText);
    // The glass as high as the sign (at most a third of its width), the
    // number beside it.
    const qreal glassSide = std::min<qreal>(height() * 0.8, width() / 3.0);
    const QRectF glass(0, (height() - glassSide) / 2, glassSide, glassSide);
    const QRectF both = QRectF(rect()).adjusted(glassSide * 0.2, 0, 0, 0);
    const int pixelSize = std::max(8, int(glassSide * 0.75));
    painter.setFont(designFont(QStringLiteral("MS Sans Serif"), pixelSize, true));
    const QString number = QString::number(m_count);
    const qreal numberWidth = painter.fontMetrics().horizontalAdvance(number);
    // Nothing found: glass and number centred in the list's place; results:
    // at the left of the sign beside the box.
    const qreal left = nothingFound() ? both.left() + (both.width() - glassSide * 1.2 - numberWidth) / 2 : 0;
    drawGlass(painter, glass.translated(left, 0), nothingFound(), ink);
    painter.setPen(ink);
    painter.drawText(QRectF(left + glassSide * 1.2, 0, numberWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     number);
}

} // namespace vitrana
