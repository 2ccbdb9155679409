/*
 * Draws a picture fitted into the widget and lets touch enlarge and move it. The view is held in
 * m_zoom and m_pan, from which pictureRect() works out where paintEvent() draws. event() sorts the
 * touches: a change in the number of fingers anchors the gesture, later moves are measured from
 * that anchor, and the end of the touch is examined for a tap. Mouse and keyboard leave the view
 * alone and only emit clicked().
 */
#include "preview/FittedPicture.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTouchEvent>

#include "platform/JpegLoader.h"

namespace vitrana {

FittedPicture::FittedPicture(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

namespace {
QPointF midpoint(const QList<QPointF> &points)
{
    return (points.at(0) + points.at(1)) / 2;
}

// A finger that moves less than this is still a tap.
constexpr qreal kTapSlop = 12.0;
} // namespace

void FittedPicture::setPicture(const QImage &picture)
{
    m_picture = picture;
    fitAgain();
}

void FittedPicture::setTouchViewing(bool on)
{
    // Qt makes mouse events only out of touches that a widget does not accept, so with this on a
    // tap no longer ends in clicked().
    setAttribute(Qt::WA_AcceptTouchEvents, on);
}

void FittedPicture::fitAgain()
{
    m_zoom = 1.0;
    m_pan = QPointF();
    update();
}

QRect FittedPicture::fittedRect() const
{
    if (m_picture.isNull())
        return QRect();
    const QSize shown = JpegLoader::fitSize(m_picture.size(), size());
    return QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
}

QRect FittedPicture::pictureRect() const
{
    const QRect fitted = fittedRect();
    if (fitted.isEmpty() || (m_zoom == 1.0 && m_pan.isNull()))
        return fitted;
    const QSizeF zoomed = QSizeF(fitted.size()) * m_zoom;
    const QPointF centre = QRectF(rect()).center() + m_pan;
    return QRectF(centre - QPointF(zoomed.width(), zoomed.height()) / 2, zoomed).toRect();
}

bool FittedPicture::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto *touch = static_cast<QTouchEvent *>(event);
        QList<QPointF> held;
        for (const QEventPoint &point : touch->points()) {
            if (point.state() != QEventPoint::Released)
                held << point.position();
        }
        if (event->type() == QEvent::TouchBegin) {
            m_firstTouch = touch->points().first().position();
            m_moved = false;
        }
        // The start points are empty between gestures, so the first finger down anchors. Lifting
        // one of two fingers anchors again with the one left, so the picture does not jump.
        if (held.size() != m_startPoints.size())
            anchorGesture(held);
        else
            followGesture(held);
        if (event->type() == QEvent::TouchEnd)
            touchEnded(touch->points().first().position());
        event->accept();
        return true;
    }
    case QEvent::TouchCancel:
        m_startPoints.clear();
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

void FittedPicture::anchorGesture(const QList<QPointF> &points)
{
    m_startPoints = points;
    m_startZoom = m_zoom;
    m_startPan = m_pan;
    // A second finger rules out a tap, even if neither finger moves.
    if (points.size() > 1)
        m_moved = true;
}

void FittedPicture::followGesture(const QList<QPointF> &points)
{
    if (points.isEmpty() || m_picture.isNull())
        return;
    if (points.size() == 1) {
        const QPointF travel = points.at(0) - m_startPoints.at(0);
        // Travel of (5, 6) counts as 11 and is still a tap; (6, 6) counts as 12 and starts a drag.
        if (!m_moved && travel.manhattanLength() < kTapSlop)
            return;
        m_moved = true;
        m_pan = m_startPan + travel;
    } else {
        const qreal startDistance = QLineF(m_startPoints.at(0), m_startPoints.at(1)).length();
        // Fingers starting on nearly the same spot would make the ratio below enormous or divide
        // by zero.
        if (startDistance < 1.0)
            return;
        const qreal distance = QLineF(points.at(0), points.at(1)).length();
        m_zoom = std::clamp(m_startZoom * distance / startDistance, 1.0, kMaxZoom);
        // The point of the picture between the fingers stays between them.
        const QPointF centre = QRectF(rect()).center();
        // This is the point under the fingers as an offset from the picture's centre at zoom 1.
        // With the widget's centre at x 200, no pan and fingers around x 300 it is 100; at zoom 2
        // the pan becomes 300 - 200 - 200 = -100, which draws that point at 300 again.
        const QPointF held = (midpoint(m_startPoints) - centre - m_startPan) / m_startZoom;
        m_pan = midpoint(points) - centre - held * m_zoom;
    }
    keepInView();
    update();
}

void FittedPicture::touchEnded(const QPointF &end)
{
    m_startPoints.clear();
    if (m_moved || (end - m_firstTouch).manhattanLength() >= kTapSlop)
        return;
    // The tap before must have ended recently and less than 48 pixels away.
    const bool secondTap = m_sinceTap.isValid()
                           && m_sinceTap.elapsed() <= QGuiApplication::styleHints()->mouseDoubleClickInterval()
                           && (end - m_lastTap).manhattanLength() < 4 * kTapSlop;
    if (secondTap) {
        // Forgetting the earlier tap makes a third quick one count as a first.
        m_sinceTap.invalidate();
        fitAgain();
        return;
    }
    m_sinceTap.start();
    m_lastTap = end;
}

void FittedPicture::keepInView()
{
    // Some of the picture always stays over the middle of the box.
    const QSizeF zoomed = QSizeF(fittedRect().size()) * m_zoom;
    m_pan.setX(std::clamp(m_pan.x(), -zoomed.width() / 2, zoomed.width() / 2));
    m_pan.setY(std::clamp(m_pan.y(), -zoomed.height() / 2, zoomed.height() / 2));
}

void FittedPicture::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(), m_picture);
}

void FittedPicture::keyPressEvent(QKeyEvent *event)
{
    // Where the picture takes the focus, Enter or the space bar is a click.
    const int key = event->key();
    // A key held down repeats, and only its first press may count.
    if (!event->isAutoRepeat() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        Q_EMIT clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FittedPicture::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

} // namespace vitrana
