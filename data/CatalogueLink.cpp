/*
 * Keeps a Database attached by running one AttachAttempt at a time and retrying after growing
 * pauses. Work begins in start(), when the heartbeat finds the idle attachment dead, or when a
 * call reports the connection lost; every attempt then ends in attemptFinished() or
 * attemptFailed(). m_renewing marks a background replacement, which swaps the attachment without
 * signals, while m_outageAnnounced limits unavailable() to one per outage. Retries, limits and
 * results arrive through timers and signals, so the thread needs a running event loop.
 */
#include "data/CatalogueLink.h"

#include <algorithm>

#include "data/AttachAttempt.h"
#include "data/Database.h"
#include "platform/Error.h"
#include "platform/Logging.h"

namespace vitrana {

namespace {
// An attach that has not finished by then is given up: the connect
// time-out bounds the handshake only, not a server that goes silent
// right after it.
constexpr std::chrono::seconds kAttemptLimit{3 * kConnectTimeoutSeconds};
constexpr std::chrono::milliseconds kFirstPause{1000};
constexpr std::chrono::milliseconds kLongestPause{30000};
} // namespace

CatalogueLink::CatalogueLink(Database *database, QObject *parent)
    : QObject(parent), m_database(database), m_heartbeat(database)
{
    connect(&m_heartbeat, &AttachmentHeartbeat::lost, this, &CatalogueLink::renewQuietly);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &CatalogueLink::attempt);
    m_attemptLimit.setSingleShot(true);
    m_attemptLimit.setInterval(kAttemptLimit);
    connect(&m_attemptLimit, &QTimer::timeout, this, [this] {
        qCWarning(lcConnection) << "Attach gave no answer within" << kAttemptLimit.count() << "s; trying again";
        // Does not wait for the silent server: the abandoned worker detaches whatever it may still
        // get. Deleting the attempt also clears m_attempt, which the other methods test.
        delete m_attempt.data();
        attemptFailed(QStringLiteral("Katalog sunucusu %1 saniye içinde yanıt vermedi").arg(kAttemptLimit.count()));
    });
    connect(m_database, &Database::connectionLost, this, &CatalogueLink::connectionLost);
}

CatalogueLink::~CatalogueLink()
{
    // Deleted here and not left to QObject, which deletes children only after this class's members
    // are gone.
    delete m_attempt.data();
}

bool CatalogueLink::attaching() const
{
    return m_attempt != nullptr;
}

// Doubles from the first pause: 1, 2, 4, 8 and 16 s for one to five failures. The sixth would give
// 32 s and is cut to 30 s. The loop stops at the cap, so a long outage cannot overflow the value.
std::chrono::milliseconds CatalogueLink::retryPause(int failures)
{
    std::chrono::milliseconds pause = kFirstPause;
    for (int i = 1; i < failures && pause < kLongestPause; ++i)
        pause *= 2;
    return std::min(pause, kLongestPause);
}

// Takes ownership of early: it is adopted when its name and parameters match exactly, and deleted
// otherwise.
void CatalogueLink::start(const QString &databaseName, const QStringList &params, AttachAttempt *early)
{
    m_retry.stop();
    delete m_attempt.data();
    m_databaseName = databaseName;
    m_params = params;
    m_failures = 0;
    m_outageAnnounced = false;
    m_renewing = false;
    if (early && early->databaseName() == databaseName && early->params() == params) {
        early->setParent(this);
        m_attempt = early;
        connect(early, &AttachAttempt::finished, this, &CatalogueLink::attemptFinished);
        m_attemptLimit.start();
        // Its finished() may have been emitted before the connection above was made, so a report
        // is queued by hand. Should both arrive, the second finds no finished attempt and returns.
        if (early->isFinished())
            QMetaObject::invokeMethod(this, &CatalogueLink::attemptFinished, Qt::QueuedConnection);
        return;
    }
    delete early;
    attempt();
}

void CatalogueLink::attempt()
{
    delete m_attempt.data();
    m_attempt = new AttachAttempt(m_databaseName, m_params, this);
    connect(m_attempt, &AttachAttempt::finished, this, &CatalogueLink::attemptFinished);
    m_attemptLimit.start();
}

void CatalogueLink::attemptFinished()
{
    // A queued report of an attempt that has been replaced meanwhile.
    if (!m_attempt || !m_attempt->isFinished())
        return;
    m_attemptLimit.stop();
    Firebird::IAttachment *attachment = nullptr;
    try {
        attachment = m_attempt->take();
    } catch (const Error &error) {
        // The caught error is a copy made by the throw, so its message outlives the attempt.
        delete m_attempt.data();
        attemptFailed(error.message());
        return;
    }
    delete m_attempt.data();
    if (!attachment)
        return;
    m_failures = 0;
    // A quiet renewal only swaps the attachment: name and parameters stay, and attached() is not
    // emitted.
    if (std::exchange(m_renewing, false)) {
        m_database->renew(attachment);
        qCInfo(lcConnection).noquote() << "Catalogue attached again in the background:" << m_databaseName;
        return;
    }
    try {
        m_database->disconnect();
    } catch (const Error &) {
        // What was there before is gone either way.
    }
    m_database->setDatabaseName(m_databaseName);
    m_database->params() = m_params;
    m_database->adopt(attachment);
    qCInfo(lcConnection).noquote() << (m_outageAnnounced ? "Catalogue attached again:" : "Catalogue attached:")
                                   << m_databaseName;
    m_failures = 0;
    m_outageAnnounced = false;
    Q_EMIT attached();
}

void CatalogueLink::attemptFailed(const QString &message)
{
    // Counted before retryLater(), which derives the pause from it. Failures during a quiet
    // renewal lengthen the pause too.
    ++m_failures;
    qCWarning(lcConnection).noquote() << "Catalogue not reached:" << m_databaseName << message;
    retryLater();
    // Nobody is using the catalogue: the outage is announced only when a
    // visitor's step meets it (connectionLost).
    if (m_renewing)
        return;
    if (!m_outageAnnounced) {
        m_outageAnnounced = true;
        // False here means that an attach failed; connectionLost() passes true for a connection
        // that was in use.
        Q_EMIT unavailable(message, false);
    }
}

void CatalogueLink::connectionLost(const QString &message)
{
    // A visitor's step met the attachment being replaced in the
    // background: from now on the outage is theirs to hear of, as any.
    if (m_renewing) {
        // The attempt or retry under way carries on, so none is started here. With the flag
        // cleared, its success takes the full path and emits attached().
        m_renewing = false;
        try {
            m_database->disconnect();
        } catch (const Error &) {
        }
        if (!m_outageAnnounced) {
            m_outageAnnounced = true;
            Q_EMIT unavailable(message, true);
        }
        return;
    }
    // Recovery is already under way; starting over would reset its growing pause.
    if (m_attempt || m_retry.isActive())
        return;
    try {
        m_database->disconnect();
    } catch (const Error &) {
        // The connection is gone; releasing its handles is all that counts.
    }
    m_failures = 0;
    retryLater();
    if (!m_outageAnnounced) {
        m_outageAnnounced = true;
        Q_EMIT unavailable(message, true);
    }
}

void CatalogueLink::renewQuietly()
{
    // With an attempt or retry pending the replacement is already coming, and without a connection
    // there is nothing to replace.
    if (m_attempt || m_retry.isActive() || !m_database->connected())
        return;
    m_renewing = true;
    m_failures = 0;
    attempt();
}

void CatalogueLink::retryLater()
{
    // At least one failure is assumed, so a connection just lost is retried after the first pause.
    // The scale applies after the cap: 0.01 turns 1000 ms into 10 ms.
    const auto pause = std::chrono::milliseconds(qint64(double(retryPause(std::max(m_failures, 1)).count()) * m_pauseScale));
    m_retry.start(pause);
}

} // namespace vitrana
