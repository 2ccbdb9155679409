#pragma once

#include <chrono>

#include <QObject>
#include <QThreadPool>
#include <QTimer>

namespace Firebird {
class IAttachment;
}

namespace vitrana {

class Database;

// Notices a dead server attachment while the kiosk is idle, before a
// visitor meets it: when nothing has called the catalogue for an interval,
// one cheap call (a ping) goes to the server, on a thread of its own so
// the window never waits, and bounded in time by the call watchdog like
// every other call. At most one ping per interval, none while the
// catalogue is in use or on an embedded catalogue.
class AttachmentHeartbeat : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kIdleInterval{30000};

    explicit AttachmentHeartbeat(Database *database, QObject *parent = nullptr);
    // Waits for a ping on its way, which its bound keeps short.
    ~AttachmentHeartbeat() override;

    // Tests shorten the interval.
    void setInterval(std::chrono::milliseconds interval);
    std::chrono::milliseconds interval() const { return m_interval; }
    // How many pings have gone out, for whoever watches the cost.
    int pings() const { return m_pings; }

Q_SIGNALS:
    // The attachment in use did not answer: the server restarted or the
    // link is gone.
    void lost(const QString &message);

private:
    void beat();
    void answered(Firebird::IAttachment *pinged, const QString &failure);

    Database *m_database;
    std::chrono::milliseconds m_interval = kIdleInterval;
    QTimer m_timer;
    QThreadPool m_thread;
    bool m_pinging = false;
    // The attachment last found dead: it is not asked again while it is
    // being replaced.
    Firebird::IAttachment *m_foundDead = nullptr;
    int m_pings = 0;
};

} // namespace vitrana
