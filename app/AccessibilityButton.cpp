/*
 * Draws a round button that moves to whichever page of a stack is current, and takes key presses
 * as well as clicks. The constructor places the button and then follows the stack's page changes,
 * each of which makes it a child of the new page. Whether it is offered and whether contrast is
 * high are kept as flags, read again at every page change and every paint. The symbol is painted
 * once per look into the application's pixmap cache and copied from there.
 */
#include "app/AccessibilityButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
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
    // The signal reports later changes only, so the page already current is joined here. The
    // geometry has to be set before this, as the move carries it over.
    followPage();
}

void AccessibilityButton::setOffered(bool offered)
{
    // Kept as well as applied, because each page change sets the visibility again from it.
    m_offered = offered;
    setVisible(offered);
}

void AccessibilityButton::followPage()
{
    // A page fills the stack, so the button keeps its place in it.
    QWidget *page = m_pages->currentWidget();
    if (page && parentWidget() != page) {
        // Changing the parent hides a widget and puts it at its new parent's origin, so the place
        // is saved first and the visibility set afterwards.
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
    // Repeats of a held key are left out, or holding Enter would click again and again.
    if (!event->isAutoRepeat() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

namespace {
// The disc and the person, drawn in units of the circle so that they stay
// sharp at any scale.
void drawSymbol(QPainter &painter, QSizeF size, bool highContrast, bool down)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor disc = highContrast ? QColor(Qt::black) : QColor(0x10, 0x2D, 0x48);
    const QColor figure = highContrast ? PictureButton::kContrastMark : QColor(Qt::white);
    const qreal side = std::min(size.width(), size.height());
    // One pixel inside each edge leaves room for the outline: at 56 by 56 the circle is 54 wide,
    // its pen 2 and a unit 2.
    const QRectF circle((size.width() - side) / 2 + 1, (size.height() - side) / 2 + 1, side - 2, side - 2);
    painter.setPen(QPen(figure, std::max(1.0, side / 28)));
    painter.setBrush(down ? disc.lighter(150) : disc);
    painter.drawEllipse(circle);
    // A head, arms held out, a body and two legs.
    const QPointF centre = circle.center();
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
}
} // namespace

void AccessibilityButton::paintEvent(QPaintEvent *)
{
    // Drawn once for each look and size: antialiased curves cost a tenth
    // of a millisecond, and the button is drawn with every page and with
    // every change of the aids' look.
    const qreal ratio = devicePixelRatioF();
    // The key names everything the symbol's drawing depends on; a further input must join it, or a
    // stale picture is shown.
    const QString key = QStringLiteral("vitrana-accessibility-button-%1x%2-%3-%4@%5")
                            .arg(width())
                            .arg(height())
                            .arg(int(m_highContrast))
                            .arg(int(isDown()))
                            .arg(ratio);
    QPixmap symbol;
    if (!QPixmapCache::find(key, &symbol)) {
        // Sized in device pixels: 56 at a ratio of 1.5 gives 84. With the ratio set, drawing still
        // uses the widget's own units.
        symbol = QPixmap((QSizeF(size()) * ratio).toSize());
        symbol.setDevicePixelRatio(ratio);
        symbol.fill(Qt::transparent);
        QPainter drawing(&symbol);
        drawSymbol(drawing, size(), m_highContrast, isDown());
        drawing.end();
        QPixmapCache::insert(key, symbol);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, symbol);
    // The focus ring is drawn over the copy, since focus is not part of the key.
    if (hasFocus()) {
        const qreal side = std::min(width(), height());
        const QRectF circle((width() - side) / 2 + 1, (height() - side) / 2 + 1, side - 2, side - 2);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(PictureButton::kContrastMark, 2, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(3, 3, -3, -3));
    }
}

} // namespace vitrana
