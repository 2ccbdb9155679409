#pragma once

#include <chrono>

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include "data/AttachmentHeartbeat.h"

namespace vitrana {

class AttachAttempt;
class Database;

// Keeps a kiosk attached to its catalogue without ever making the window
// wait: attaches on a worker thread, notices when the connection is lost,
// and attaches again by itself, with pauses that grow while the catalogue
// stays out of reach. Each outage is announced once. A dead attachment
// found while the kiosk is idle (see AttachmentHeartbeat) is replaced in
// the background without a word: nobody was using it, and the lists on
// show come back as they were.
class CatalogueLink : public QObject
{
    Q_OBJECT
public:
    explicit CatalogueLink(Database *database, QObject *parent = nullptr);
    ~CatalogueLink() override;

    // Attaches to name with params; an attempt made for them already (at
    // program start, before the window was built) is taken over.
    void start(const QString &databaseName, const QStringList &params, AttachAttempt *early = nullptr);
    bool attaching() const;
    bool waitingToRetry() const { return m_retry.isActive(); }
    // A dead attachment found while idle is being replaced, unannounced.
    bool renewing() const { return m_renewing; }
    AttachmentHeartbeat *heartbeat() { return &m_heartbeat; }

    // The pause after the given number of failed attempts in a row.
    static std::chrono::milliseconds retryPause(int failures);
    // Tests shorten the pauses; the growth stays the same.
    void setPauseScale(double scale) { m_pauseScale = scale; }

Q_SIGNALS:
    void attached();
    // The first failure of an outage: the catalogue could not be reached
    // (wasAttached false) or the connection was lost.
    void unavailable(const QString &message, bool wasAttached);

private:
    void attempt();
    void attemptFinished();
    void attemptFailed(const QString &message);
    void connectionLost(const QString &message);
    void renewQuietly();
    void retryLater();

    Database *m_database;
    QString m_databaseName;
    QStringList m_params;
    QPointer<AttachAttempt> m_attempt;
    QTimer m_retry;
    QTimer m_attemptLimit;
    int m_failures = 0;
    bool m_outageAnnounced = false;
    bool m_renewing = false;
    AttachmentHeartbeat m_heartbeat;
    double m_pauseScale = 1.0;
};

} // namespace vitrana
