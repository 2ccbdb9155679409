#include "data/AttachmentHeartbeat.h"

#include <algorithm>

#include "data/CallWatchdog.h"
#include "data/Database.h"
#include "data/FbClient.h"
#include "platform/Logging.h"
#include "platform/ThreadHandover.h"

namespace vitrana {

using namespace std::chrono;

AttachmentHeartbeat::AttachmentHeartbeat(Database *database, QObject *parent) : QObject(parent), m_database(database)
{
    m_thread.setMaxThreadCount(1);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &AttachmentHeartbeat::beat);
    // Whatever attachment comes next is asked afresh.
    connect(database, &Database::aboutToDisconnect, this, [this] { m_foundDead = nullptr; });
    m_timer.start(m_interval);
}

AttachmentHeartbeat::~AttachmentHeartbeat()
{
    m_timer.stop();
    m_thread.waitForDone();
}

void AttachmentHeartbeat::setInterval(milliseconds interval)
{
    m_interval = interval;
    m_timer.start(m_interval);
}

void AttachmentHeartbeat::beat()
{
    m_timer.start(m_interval);
    if (m_pinging || !m_database->connected() || !Database::namesServer(m_database->databaseName()))
        return;
    // A call made lately proved the attachment alive; the next beat comes
    // an interval after it.
    const auto quiet = duration_cast<milliseconds>(steady_clock::now() - m_database->lastCallEnded());
    if (quiet < m_interval) {
        m_timer.start(m_interval - quiet);
        return;
    }
    Firebird::IAttachment *attachment = m_database->attachment();
    if (attachment == m_foundDead)
        return;
    // Held for the ping: the window may let the attachment go meanwhile.
    attachment->addRef();
    m_pinging = true;
    ++m_pings;
    // Short: a server that cannot answer a ping within it is as good as
    // gone, and a kiosk leaving must not wait on it.
    const milliseconds limit = std::min(m_database->callLimit(), duration_cast<milliseconds>(Database::kLeaveLimit));
    ThreadHandover::start(m_thread, [this, attachment, limit] {
        QString failure;
        {
            CallDeadline deadline(attachment, limit);
            try {
                fbErrors([&] {
                    FbStatus status;
                    attachment->ping(&status);
                });
            } catch (const Error &error) {
                failure = error.message();
            }
            if (deadline.expired())
                failure = QStringLiteral("no answer within %1 s").arg(limit.count() / 1000.0);
        }
        attachment->release();
        ThreadHandover::post(this, [this, attachment, failure] { answered(attachment, failure); });
    });
}

void AttachmentHeartbeat::answered(Firebird::IAttachment *pinged, const QString &failure)
{
    m_pinging = false;
    // Only the attachment still in use matters; one replaced meanwhile is
    // someone else's business.
    if (failure.isEmpty() || !m_database->connected() || m_database->attachment() != pinged)
        return;
    m_foundDead = pinged;
    qCWarning(lcConnection).noquote() << "The idle catalogue attachment did not answer:" << failure;
    Q_EMIT lost(failure);
}

} // namespace vitrana
