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
        // From the event loop: the paint is finished and on the screen
        // before the work takes the thread.
        QTimer::singleShot(0, this, [this] {
            const std::function<void()> work = std::exchange(m_work, {});
            deleteLater();
            work();
        });
    }
    return false;
}

} // namespace vitrana
