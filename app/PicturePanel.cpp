#include "app/PicturePanel.h"

#include <cmath>

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include "app/BuiltInPictures.h"

namespace vitrana {

const QColor PicturePanel::kBackground = QColor(0xE6, 0xEB, 0xF0);
const QColor PicturePanel::kContrastBackground = Qt::black;

PicturePanel::PicturePanel(const QString &picture, QWidget *parent)
    : QWidget(parent), m_pictureName(picture)
{
    setAutoFillBackground(false);
    // It paints every pixel it covers, so Qt need not paint what lies
    // beneath it first: on a full-screen kiosk that is megabytes a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
}

void PicturePanel::anchorRight(QWidget *control)
{
    // Placed at its design place now; resizeEvent keeps its right distance.
    m_anchored.append({control, control->x()});
}

void PicturePanel::reanchor(QWidget *control, int designLeft)
{
    for (Anchored &anchored : m_anchored) {
        if (anchored.control == control)
            anchored.designLeft = designLeft;
    }
}

void PicturePanel::setDesignScale(qreal scale)
{
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    m_scaledPicture = QPixmap();
    update();
}

void PicturePanel::setHighContrast(bool on)
{
    if (m_highContrast == on)
        return;
    m_highContrast = on;
    update();
}

void PicturePanel::paintEvent(QPaintEvent *event)
{
    if (m_highContrast) {
        QPainter(this).fillRect(event->rect(), kContrastBackground);
        return;
    }
    if (m_picture.isNull())
        m_picture = builtInPicture(m_pictureName);
    QPainter painter(this);
    // Only what the picture leaves uncovered is filled.
    const auto fillAround = [&](const QSize &picture) {
        for (const QRect &band : QRegion(rect()) - QRegion(QRect(QPoint(), picture)))
            painter.fillRect(band, kBackground);
    };
    if (qFuzzyCompare(m_scale, 1.0)) {
        fillAround(m_picture.size() / m_picture.devicePixelRatio());
        painter.drawPixmap(0, 0, m_picture);
        return;
    }
    // Scaled once per run and size, not on every paint or for every
    // window: a full-screen page repaints often.
    if (m_scaledPicture.isNull() && !m_picture.isNull())
        m_scaledPicture = scaledBuiltInPicture(m_picture, (QSizeF(m_picture.size()) * m_scale).toSize());
    fillAround(m_scaledPicture.size() / m_scaledPicture.devicePixelRatio());
    painter.drawPixmap(0, 0, m_scaledPicture);
}

void PicturePanel::resizeEvent(QResizeEvent *event)
{
    const auto scaled = [this](int design) { return int(std::lround(design * m_scale)); };
    for (const Anchored &anchored : std::as_const(m_anchored))
        anchored.control->move(scaled(anchored.designLeft) + width() - scaled(kDesignWidth), anchored.control->y());
    QWidget::resizeEvent(event);
}

} // namespace vitrana
