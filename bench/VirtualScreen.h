#pragma once

#include <cstdint>
#include <functional>

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>

struct xcb_connection_t;

namespace vitrana::bench {

// The screen a visitor stands before: a virtual X server of its own, input
// given to it as a visitor's hand and keys would (XTest: the server cannot
// tell them from a real mouse and keyboard), and the screen watched through
// Damage, so that a wait ends with the frame that changed and costs nothing
// while the screen stays still. Changes smaller than a fingertip are not
// counted as changes.
class VirtualScreen
{
public:
    // Starts the server; raises Error when it does not come up.
    explicit VirtualScreen(QSize size);
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen &) = delete;
    VirtualScreen &operator=(const VirtualScreen &) = delete;

    QString display() const { return m_display; }
    QSize size() const { return m_size; }
    qint64 serverPid() const { return m_server.processId(); }

    // Monotonic nanoseconds, the clock every time below is read on.
    static qint64 now();

    // Each returns the moment its last event reached the server.
    qint64 moveTo(QPoint point);
    qint64 click(QPoint point);
    // The left button pressed at one point, moved to another in steps a
    // few milliseconds apart, as a hand draws it, and let go there.
    qint64 drag(QPoint from, QPoint to, int steps = 12);
    // Turns the wheel over a point: positive notches scroll down.
    qint64 wheel(QPoint point, int notches);
    // A key by its X keysym (XK_Escape is 0xff1b).
    qint64 key(quint32 keysym);

    // Runs until done() holds, asking it again after every change of the
    // screen; returns the moment of the change it first held after, or -1
    // past the limit. It is asked once at the start too, and holding then
    // gives the moment of the last change before.
    qint64 waitFor(const std::function<bool()> &done, int limitMs);
    // Lets the time pass, taking the changes meanwhile.
    void pause(int ms) { waitFor([] { return false; }, ms); }
    // Waits until the screen has not changed for quietMs; false past the limit.
    bool settle(int quietMs, int limitMs);
    // The moment of the last change seen.
    qint64 lastChange() const { return m_lastChange; }
    // A rectangle of the screen as the server has it; null when unread.
    QImage grab(const QRect &area) const;

private:
    quint8 keycodeFor(quint32 keysym) const;
    void fake(quint8 type, quint8 detail, QPoint at = QPoint(-1, -1));
    // Takes the changes reported so far, waiting up to the timeout for one
    // when there were none; true when any was as large as a fingertip.
    bool takeChanges(int timeoutMs);
    bool takeReported();

    QSize m_size;
    QProcess m_server;
    QString m_display;
    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::uint32_t m_damage = 0;
    std::uint32_t m_parts = 0; // the region the damage is taken into
    std::uint8_t m_damageEvent = 0;
    qint64 m_lastChange = 0;
};

} // namespace vitrana::bench
