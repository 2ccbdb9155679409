#include "app/FreedMemoryAfterPause.h"

#include "platform/FreedMemory.h"

namespace vitrana {

FreedMemoryAfterPause::FreedMemoryAfterPause(std::chrono::milliseconds pause, QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(pause);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        returnFreedMemory();
        Q_EMIT memoryReturned();
    });
}

void FreedMemoryAfterPause::inputSeen()
{
    // Every event of a drag comes here; starting a timer again costs next
    // to nothing.
    m_timer.start();
}

} // namespace vitrana
