#include "app/PictureButton.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

#include "app/BuiltInPictures.h"
#include "app/KeyboardUse.h"
#include "app/PicturePanel.h"

namespace vitrana {

const QColor PictureButton::kContrastText = Qt::white;
const QColor PictureButton::kContrastMark = QColor(0xFF, 0xE6, 0x00);

PictureButton::PictureButton(const QString &pictureBase, QWidget *parent) : QAbstractButton(parent)
{
    // Its pictures are taken when it first paints: a page not shown yet
    // does not wait for its pictures to be decoded.
    if (!pictureBase.isEmpty())
        m_pictureBase = QStringLiteral(":/images/") + pictureBase;
    setCursor(Qt::PointingHandCursor);
    // Reached by the keys, never taken by a touch: a list keeps the focus
    // when a button beside it is pressed.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
}

void PictureButton::setHighContrast(bool on)
{
    if (m_highContrast == on)
        return;
    m_highContrast = on;
    update();
}

void PictureButton::keyPressEvent(QKeyEvent *event)
{
    // Enter presses a button as the space bar does: a keypad has Enter.
    if (!event->isAutoRepeat() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PictureButton::setMarked(bool marked)
{
    m_marked = marked;
    update();
}

void PictureButton::takePictures()
{
    const QString base = std::exchange(m_pictureBase, QString());
    m_normal = builtInPicture(base + QStringLiteral(".png"));
    m_hover = builtInPicture(base + QStringLiteral("_hover.png"));
    m_pressed = builtInPicture(base + QStringLiteral("_pressed.png"));
    if (m_hover.isNull())
        m_hover = m_normal;
    if (m_pressed.isNull())
        m_pressed = m_normal;
}

void PictureButton::paintEvent(QPaintEvent *)
{
    if (!m_pictureBase.isEmpty())
        takePictures();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap &picture = isDown() ? m_pressed : (m_hovered && isEnabled() ? m_hover : m_normal);
    // Scaling the picture smoothly on every paint cost more than the rest
    // of the button's paint: it is scaled once per size.
    const auto drawPicture = [&] { painter.drawPixmap(rect(), scaledBuiltInPicture(picture, size() * devicePixelRatioF())); };
    QColor colour = m_colour;
    if (m_highContrast) {
        // A picture-only button keeps its picture, which is its caption.
        painter.fillRect(rect(), PicturePanel::kContrastBackground);
        if (text().isEmpty() && !picture.isNull())
            drawPicture();
        if (!testAttribute(Qt::WA_TransparentForMouseEvents)) {
            painter.setPen(QPen(kContrastText, 2));
            painter.drawRect(rect().adjusted(1, 1, -1, -1));
        }
        colour = m_marked ? kContrastMark : kContrastText;
    } else {
        if (!picture.isNull())
            drawPicture();
        if (picture.isNull() && m_hovered)
            colour = colour.lighter(160);
    }
    painter.setFont(captionFont());
    painter.setPen(colour);
    const QRect room = isDown() ? captionRoom().translated(1, 1) : captionRoom();
    painter.drawText(room, Qt::AlignCenter | Qt::TextWordWrap, text());
    // A visitor on the keys sees where they are.
    if (KeyboardUse::showsFocus(this)) {
        painter.setPen(QPen(m_highContrast ? kContrastMark : colour, 2, Qt::DashLine));
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

QRect PictureButton::captionRoom() const
{
    return rect().adjusted(2, 0, -2, 0);
}

bool PictureButton::captionFits(const QFont &caption) const
{
    const QFontMetrics metrics(caption);
    const QRect room = captionRoom();
    if (metrics.horizontalAdvance(text()) <= room.width())
        return true;
    // Wrapped at spaces only: no word may be broken.
    for (const QString &word : text().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (metrics.horizontalAdvance(word) > room.width())
            return false;
    }
    const QRect wrapped = metrics.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, text());
    return wrapped.height() <= room.height() && wrapped.width() <= room.width();
}

QFont PictureButton::captionFont() const
{
    QFont caption = font();
    if (m_marked) {
        caption.setBold(true);
        caption.setUnderline(true);
    }
    // Neither the mark nor large text may cost the caption its first or
    // last letters: it goes on a second line where the button is tall
    // enough, and is made smaller where even that would not fit.
    while (caption.pixelSize() > 8 && !captionFits(caption))
        caption.setPixelSize(caption.pixelSize() - 1);
    return caption;
}

void PictureButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace vitrana
