/*
 * Draws a round button and moves it from page to page of a stack. Each change of the current page
 * runs followPage(), which makes the button that page's child and lifts it above its siblings;
 * m_offered then decides whether it is seen there. setHighContrast() only changes the colours the
 * next paint reads. A click goes out as QAbstractButton's clicked signal, and what it does is left
 * to the listener.
 */
#include "app/AccessibilityButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>

#include "app/PictureButton.h"

namespace vitrana {

AccessibilityButton::AccessibilityButton(QStackedWidget *pages) : QAbstractButton(pages), m_pages(pages)
{
    setObjectName(QStringLiteral("btErisim"));
    setGeometry(kDesignPlace);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    connect(pages, &QStackedWidget::currentChanged, this, &AccessibilityButton::followPage);
    // The signal tells of later changes only, so the page already shown is joined here.
    followPage();
}

void AccessibilityButton::setOffered(bool offered)
{
    // Kept as well as applied, because followPage() has to restore it after each move.
    m_offered = offered;
    setVisible(offered);
}

void AccessibilityButton::followPage()
{
    // A page fills the stack, so the button keeps its place in it.
    QWidget *page = m_pages->currentWidget();
    if (page && parentWidget() != page) {
        // setParent() hides a widget and moves it to its new parent's origin, so the place is
        // saved here and the visibility set again below.
        const QRect place = geometry();
        setParent(page);
        setGeometry(place);
    }
    setVisible(m_offered);
    raise();
}

void AccessibilityButton::setHighContrast(bool on)
{
    m_highContrast = on;
    update();
}

void AccessibilityButton::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeat is left out, so a held Enter clicks once.
    if (!event->isAutoRepeat() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void AccessibilityButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor disc = m_highContrast ? QColor(Qt::black) : QColor(0x10, 0x2D, 0x48);
    const QColor figure = m_highContrast ? PictureButton::kContrastMark : QColor(Qt::white);
    const qreal side = std::min(width(), height());
    const QRectF circle((width() - side) / 2 + 1, (height() - side) / 2 + 1, side - 2, side - 2);
    painter.setPen(QPen(figure, std::max(1.0, side / 28)));
    painter.setBrush(isDown() ? disc.lighter(150) : disc);
    painter.drawEllipse(circle);
    // The person: a head, arms held out, a body and two legs, drawn in
    // units of the circle so it stays sharp at any scale.
    const QPointF centre = circle.center();
    // At 56 by 56 a unit is 2 pixels: the head's centre lies 15 pixels above the middle and the
    // feet 18 below it.
    const qreal unit = side / 28;
    painter.setBrush(figure);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(centre.x(), centre.y() - 7.5 * unit), 2.4 * unit, 2.4 * unit);
    QPen limb(figure, 2.4 * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(limb);
    painter.drawLine(QPointF(centre.x() - 7.5 * unit, centre.y() - 3.5 * unit),
                     QPointF(centre.x() + 7.5 * unit, centre.y() - 3.5 * unit));
    painter.drawLine(QPointF(centre.x(), centre.y() - 3.5 * unit), QPointF(centre.x(), centre.y() + 2.5 * unit));
    painter.drawLine(QPointF(centre.x(), centre.y() + 2.5 * unit),
                     QPointF(centre.x() - 4 * unit, centre.y() + 9 * unit));
    painter.drawLine(QPointF(centre.x(), centre.y() + 2.5 * unit),
                     QPointF(centre.x() + 4 * unit, centre.y() + 9 * unit));
    if (hasFocus()) {
        painter.setPen(QPen(PictureButton::kContrastMark, 2, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(3, 3, -3, -3));
    }
}

} // namespace vitrana
