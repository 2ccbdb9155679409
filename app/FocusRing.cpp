#include "app/FocusRing.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/PictureButton.h"

namespace vitrana {

FocusRing::FocusRing(QWidget *window) : QWidget(window)
{
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
}

FocusRing::~FocusRing() = default;

void FocusRing::setActive(bool active)
{
    m_active = active;
    // No focus change comes with the switch, so the control already focused is looked up.
    follow(QApplication::focusWidget());
}

void FocusRing::follow(QWidget *focused)
{
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = m_active && focused && focused->window() == window() ? focused : nullptr;
    if (!m_target) {
        hide();
        return;
    }
    m_target->installEventFilter(this);
    place();
}

void FocusRing::place()
{
    if (!m_target || !m_target->isVisible()) {
        hide();
        return;
    }
    const QRect around(m_target->mapTo(parentWidget(), QPoint()), m_target->size());
    const QRect ring = around.adjusted(-kThickness, -kThickness, kThickness, kThickness);
    // Shown at no size, then grown: a widget that shows posts an update of
    // its area for later, and the ring's is everything under it, drawn a
    // second time after the window had been drawn with the ring already.
    // Grown while shown, its area is drawn with the rest of the window.
    if (isHidden()) {
        setGeometry(QRect(ring.topLeft(), QSize(0, 0)));
        raise();
        show();
    }
    setGeometry(ring);
    raise();
    show();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            place();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent *)
{
    // Yellow inside black: seen on a dark page and on a light one.
    QPainter painter(this);
    const QRect outer = rect();
    QPainterPath ring;
    // The inner rectangle counts twice under this rule and stays unpainted, so the control shows
    // through.
    ring.setFillRule(Qt::OddEvenFill);
    ring.addRect(outer);
    ring.addRect(outer.adjusted(kThickness, kThickness, -kThickness, -kThickness));
    painter.fillPath(ring, PictureButton::kContrastMark);
    painter.setPen(Qt::black);
    // The pen reaches one pixel past the rectangle's width and height; taking one off keeps the
    // line inside the widget.
    painter.drawRect(outer.adjusted(0, 0, -1, -1));
}

} // namespace vitrana
