#pragma once

#include <chrono>

#include <QObject>
#include <QTimer>

namespace vitrana {

// Gives the memory freed while visitors browse back to the system once
// their input has paused for a while, not only when the kiosk goes home.
// Pages, searches and previews free blocks scattered through the heap;
// the allocator keeps those pages resident for the next request, and a
// kiosk that is never left alone long enough to go home would keep them
// all day. A pause in input is a moment nobody waits on the screen, and
// one giving back per pause is enough: little is freed while nobody
// touches the screen.
class FreedMemoryAfterPause : public QObject
{
    Q_OBJECT
public:
    explicit FreedMemoryAfterPause(std::chrono::milliseconds pause, QObject *parent = nullptr);

    void setPause(std::chrono::milliseconds pause) { m_timer.setInterval(pause); }
    // Input came: the pause is counted afresh from now.
    void inputSeen();
    // Whether a pause is being counted: input came since the last giving
    // back.
    bool waiting() const { return m_timer.isActive(); }

Q_SIGNALS:
    // The freed memory has just been given back.
    void memoryReturned();

private:
    QTimer m_timer;
};

} // namespace vitrana
