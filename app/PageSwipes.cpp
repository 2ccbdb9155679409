#include "app/PageSwipes.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWidget>

#include "app/LinkLabel.h"

namespace vitrana {

namespace {
// Made by Qt from a touch the page did not take (one on a button), or by
// the X server for a touch screen it also reports as touches: the touch
// itself is what counts.
bool fromTouch(const QMouseEvent *event)
{
    const QPointingDevice *device = event->pointingDevice();
    return event->source() != Qt::MouseEventNotSynthesized
           || (device && device->type() == QInputDevice::DeviceType::TouchScreen);
}
} // namespace

PageSwipes::PageSwipes(QWidget *page, QList<QWidget *> pictures)
    : QObject(page), m_page(page), m_pictures(std::move(pictures))
{
    // Touches come to the page itself, over the pictures too: they take none.
    m_page->setAttribute(Qt::WA_AcceptTouchEvents);
    m_page->installEventFilter(this);
    // A picture's click comes on the release it is given, before the page
    // sees it: a drag's release is taken from it there.
    for (QWidget *picture : m_pictures)
        picture->installEventFilter(this);
}

bool PageSwipes::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        if (watched == m_page)
            return touch(static_cast<QTouchEvent *>(event));
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return pointer(watched, static_cast<QMouseEvent *>(event));
    case QEvent::Hide:
        // A press whose release went to another page is over.
        if (watched == m_page)
            m_start.reset();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool PageSwipes::touch(QTouchEvent *event)
{
    const QList<QEventPoint> &points = event->points();
    switch (event->type()) {
    case QEvent::TouchBegin:
        // Buttons take a touch as the click Qt makes of it.
        if (points.isEmpty() || !startsOnPage(points.first().position())) {
            m_start.reset();
            event->ignore();
            return false;
        }
        begin(points.first().position());
        break;
    case QEvent::TouchUpdate:
        if (!points.isEmpty())
            follow(points.first().position());
        break;
    case QEvent::TouchEnd:
        if (m_start && !points.isEmpty() && end(points.first().position())) {
            for (int place = 0; place < m_pictures.size(); ++place) {
                const QWidget *picture = m_pictures.at(place);
                if (QRect(picture->mapTo(m_page, QPoint()), picture->size()).contains(m_start->toPoint())) {
                    Q_EMIT pictureTapped(place);
                    break;
                }
            }
        }
        m_start.reset();
        break;
    default:
        m_start.reset();
        break;
    }
    event->accept();
    return true;
}

bool PageSwipes::pointer(QObject *watched, QMouseEvent *event)
{
    if (fromTouch(event))
        return false;
    if (watched != m_page) {
        // A picture's release: its click, unless the press wandered.
        if (event->type() != QEvent::MouseButtonRelease || event->button() != Qt::LeftButton || !m_start)
            return false;
        const QPointF at = static_cast<QWidget *>(watched)->mapTo(m_page, event->position());
        follow(at);
        if (!m_wandered)
            return false;
        end(at);
        m_start.reset();
        event->accept();
        return true;
    }
    // On the page: its own, or passed up from a child that did not take it.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (event->button() != Qt::LeftButton)
            break;
        if (startsOnPage(event->position()))
            begin(event->position());
        else
            m_start.reset();
        break;
    case QEvent::MouseMove:
        if (m_start && event->buttons().testFlag(Qt::LeftButton))
            follow(event->position());
        break;
    case QEvent::MouseButtonRelease:
        if (m_start && event->button() == Qt::LeftButton) {
            // A tap is the click of what it was on.
            end(event->position());
            m_start.reset();
        }
        break;
    default:
        break;
    }
    return false;
}

bool PageSwipes::startsOnPage(const QPointF &position) const
{
    for (const QWidget *under = m_page->childAt(position.toPoint()); under && under != m_page;
         under = under->parentWidget()) {
        if (qobject_cast<const QAbstractButton *>(under) || qobject_cast<const QLineEdit *>(under)
            || qobject_cast<const LinkLabel *>(under))
            return false;
    }
    return true;
}

qreal PageSwipes::tapSlop() const
{
    return m_page->width() / 50.0;
}

void PageSwipes::begin(const QPointF &at)
{
    m_start = at;
    m_wandered = false;
}

void PageSwipes::follow(const QPointF &at)
{
    if (m_start && (at - *m_start).manhattanLength() > tapSlop())
        m_wandered = true;
}

bool PageSwipes::end(const QPointF &at)
{
    follow(at);
    const QPointF travel = at - *m_start;
    if (qAbs(travel.x()) >= m_page->width() / 8.0 && qAbs(travel.x()) > 2 * qAbs(travel.y())) {
        if (travel.x() < 0)
            Q_EMIT towardsNext();
        else
            Q_EMIT towardsPrevious();
        return false;
    }
    return !m_wandered;
}

} // namespace vitrana
