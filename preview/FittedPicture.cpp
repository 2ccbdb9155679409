#include "preview/FittedPicture.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/JpegLoader.h"

namespace vitrana {

FittedPicture::FittedPicture(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void FittedPicture::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

QRect FittedPicture::pictureRect() const
{
    if (m_picture.isNull())
        return QRect();
    const QSize shown = JpegLoader::fitSize(m_picture.size(), size());
    return QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
}

void FittedPicture::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(), m_picture);
}

void FittedPicture::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

} // namespace vitrana
