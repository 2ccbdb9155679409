#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

namespace vitrana {

// A picture centred in its box, shrunk to fit keeping its proportions and
// never enlarged past its own size; a left click inside it is reported.
// The product page's pictures and the preview's picture are this widget.
// With touch viewing on (the preview), two fingers pinch the picture
// larger or smaller, one finger drags it and a double tap fits it again.
class FittedPicture : public QWidget
{
    Q_OBJECT
public:
    explicit FittedPicture(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }
    // Where the picture is drawn in the widget's current size; empty when
    // there is no picture.
    QRect pictureRect() const;

    static constexpr qreal kMaxZoom = 8.0;
    void setTouchViewing(bool on);
    // 1 when fitted; how much larger than fitted the picture is drawn.
    qreal zoom() const { return m_zoom; }
    // How far the picture's centre is moved from the widget's.
    QPointF pan() const { return m_pan; }
    void fitAgain();

Q_SIGNALS:
    void clicked();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRect fittedRect() const;
    // A touch gesture starts afresh whenever the number of fingers changes.
    void anchorGesture(const QList<QPointF> &points);
    void followGesture(const QList<QPointF> &points);
    void touchEnded(const QPointF &end);
    void keepInView();

    QImage m_picture;
    qreal m_zoom = 1.0;
    QPointF m_pan;

    qreal m_startZoom = 1.0;
    QPointF m_startPan;
    QList<QPointF> m_startPoints;
    QPointF m_firstTouch;
    bool m_moved = false;
    QElapsedTimer m_sinceTap;
    QPointF m_lastTap;
};

} // namespace vitrana
