#include "app/AfterFirstPaint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace vitrana {

AfterFirstPaint::AfterFirstPaint(QWidget *watched, std::function<void()> work)
    : QObject(watched), m_work(std::move(work))
{
    watched->installEventFilter(this);
}

bool AfterFirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        watched->removeEventFilter(this);
        // From the event loop once what it holds has been dealt with: the
        // paint is finished and on the screen, and whatever was waiting
        // behind it (input, the rest of the paint's own work) is answered,
        // before the work takes the thread. A zero timer waits for that; a
        // queued call would go before what came after it.
        auto *idle = new QTimer(this);
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, this, [this] {
            const std::function<void()> work = std::exchange(m_work, {});
            deleteLater();
            work();
        });
        idle->start(0);
    }
    return false;
}

} // namespace vitrana
