#include "app/IdleReturn.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>

namespace vitrana {

namespace {
bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}
bool pressesDown(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::TouchBegin || type == QEvent::KeyPress;
}

bool endsGesture(QEvent::Type type)
{
    return type == QEvent::MouseButtonRelease || type == QEvent::TouchEnd || type == QEvent::TouchCancel
        || type == QEvent::KeyRelease;
}
} // namespace

IdleReturn::IdleReturn(std::chrono::milliseconds interval, QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &IdleReturn::idle);
    m_attractTimer.setSingleShot(true);
    connect(&m_attractTimer, &QTimer::timeout, this, &IdleReturn::attractDue);
    setInterval(interval);
    // On the application, so that input to every window is seen before
    // any widget takes it.
    QCoreApplication::instance()->installEventFilter(this);
}

IdleReturn::~IdleReturn()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void IdleReturn::setInterval(std::chrono::milliseconds interval)
{
    m_timer.setInterval(interval);
    restart();
}

void IdleReturn::restart()
{
    if (m_timer.intervalAsDuration().count() > 0)
        m_timer.start();
    else
        m_timer.stop();
}

void IdleReturn::setAttractInterval(std::chrono::milliseconds interval)
{
    m_attractTimer.setInterval(interval);
    restartAttract();
}

void IdleReturn::restartAttract()
{
    if (m_attractTimer.intervalAsDuration().count() > 0)
        m_attractTimer.start();
    else
        m_attractTimer.stop();
}

bool IdleReturn::eventFilter(QObject *watched, QEvent *event)
{
    // A box that comes up by itself once the quiet time has run out (a
    // catalogue that could not be reached, told after the idle return went
    // home) would otherwise wait for the next visitor's touch, however long
    // that takes: its quiet time starts when it shows.
    if (event->type() == QEvent::Show && !m_timer.isActive() && qobject_cast<QDialog *>(watched)
        && static_cast<QWidget *>(watched)->isWindow()) {
        restart();
        return QObject::eventFilter(watched, event);
    }
    // An input event is seen here once for its window and again for its
    // widget; starting the timers again costs next to nothing.
    if (!isInput(event->type()))
        return QObject::eventFilter(watched, event);
    restart();
    restartAttract();
    const bool swallow = m_swallow;
    Q_EMIT inputSeen();
    if (swallow) {
        m_restOfGesture = !endsGesture(event->type());
        m_pressTaken = pressesDown(event->type());
        m_pressDeadline.setRemainingTime(kPressAfterMove);
    } else if (!takesRestOfGesture(event->type())) {
        return QObject::eventFilter(watched, event);
    }
    event->accept();
    return true;
}

bool IdleReturn::takesRestOfGesture(QEvent::Type type)
{
    if (!m_restOfGesture)
        return false;
    // X's touch emulation moves the pointer to the finger before it presses,
    // so a tap that ends a slideshow begins with a move; its press follows
    // at once. A mouse moved to wake the kiosk and clicked later is a
    // visitor's own click.
    if (!m_pressTaken) {
        if (m_pressDeadline.hasExpired()) {
            m_restOfGesture = false;
            return false;
        }
        m_pressTaken = pressesDown(type);
    }
    if (endsGesture(type))
        m_restOfGesture = false;
    return true;
}

} // namespace vitrana
