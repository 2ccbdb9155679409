/*
 * Tells systemd through sd_notify that the page has painted and, repeatedly, that the event loop
 * still turns. The two calls are independent, but both need a running event loop: while it is
 * blocked, neither message goes out.
 */
#include "platform/ServiceManager.h"

#include <algorithm>

#include <systemd/sd-daemon.h>

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/Logging.h"

namespace vitrana {

namespace {
// Watches one widget until its first paint has been shown.
class FirstPaint : public QObject
{
public:
    // The page is also the parent, so one destroyed before painting takes its filter along.
    explicit FirstPaint(QWidget *page) : QObject(page) { page->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // Removed at once, since deleteLater() acts later and another paint before then would
            // announce readiness twice.
            watched->removeEventFilter(this);
            // Told from the event loop, once the painted frame has been
            // handed to the screen.
            QTimer::singleShot(0, watched, [] {
                if (sd_notify(0, "READY=1") > 0)
                    qCInfo(lcStartup) << "Ready: the home page is shown";
            });
            deleteLater();
        }
        return false;
    }
};
} // namespace

void ServiceManager::notifyReadyAfterFirstPaint(QWidget *page)
{
    if (page)
        new FirstPaint(page);
}

bool ServiceManager::startWatchdog(QObject *owner)
{
    uint64_t intervalMicroseconds = 0;
    if (sd_watchdog_enabled(0, &intervalMicroseconds) <= 0 || intervalMicroseconds == 0)
        return false;
    auto *timer = new QTimer(owner);
    timer->setTimerType(Qt::CoarseTimer);
    // Microseconds divided by 2000 give half the interval in milliseconds: 30000000 becomes 15000.
    // The minimum of 1 avoids a zero interval, which would fire on every pass of the event loop.
    timer->setInterval(std::max<int>(1, int(intervalMicroseconds / 2000)));
    QObject::connect(timer, &QTimer::timeout, [] { sd_notify(0, "WATCHDOG=1"); });
    timer->start();
    qCInfo(lcStartup) << "Watchdog pinged every" << timer->interval() << "ms";
    return true;
}

} // namespace vitrana
