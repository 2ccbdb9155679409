#include "data/Database.h"

#include <QScopedValueRollback>

#include "data/AttachAttempt.h"
#include "data/Transaction.h"
#include "platform/Logging.h"

namespace vitrana {

using namespace Firebird;

Database::Database(QObject *parent) : QObject(parent) {}

Database::~Database()
{
    try {
        disconnect();
    } catch (const Error &) {
        // Nothing to tell anybody while the program ends.
    }
}

bool Database::namesServer(const QString &databaseName)
{
    // "host:/path", "host/port:/path" and "inet://host/path" reach a
    // server; a drive letter ("C:\...") and a plain path do not.
    return databaseName.contains(QLatin1String("://")) || databaseName.indexOf(QLatin1Char(':')) > 1;
}

void Database::connect()
{
    if (connected())
        return;
    if (m_attachment)
        disconnect();
    open(false);
}

void Database::create()
{
    if (connected())
        throw Error(QStringLiteral("The database is connected already"));
    open(true);
}

void Database::open(bool create)
{
    const std::vector<unsigned char> dpb = attachParameters(m_databaseName, m_params, create);
    const QByteArray name = m_databaseName.toUtf8();
    IAttachment *attachment = fbErrors([&] {
        FbStatus status;
        IProvider *provider = FbClient::dispatcher();
        IAttachment *made = nullptr;
        try {
            made = create ? provider->createDatabase(&status, name.constData(), unsigned(dpb.size()), dpb.data())
                          : provider->attachDatabase(&status, name.constData(), unsigned(dpb.size()), dpb.data());
        } catch (...) {
            provider->release();
            throw;
        }
        provider->release();
        return made;
    });
    adopt(attachment);
}

void Database::adopt(IAttachment *attachment)
{
    if (m_attachment)
        disconnect();
    m_attachment = attachment;
    m_remote = namesServer(m_databaseName);
    m_lost = false;
    FbClient::pinEngineModules();
}

Error Database::noteFailure(const Error &error, bool expired)
{
    if (!expired && !error.connectionLost())
        return error;
    const Error lost = expired ? Error(QStringLiteral("Katalog sunucusu %1 saniye içinde yanıt vermedi")
                                           .arg(m_callLimit.count() / 1000.0),
                                       Error::Cause::ConnectionLost)
                               : error;
    if (m_attachment && !m_lost) {
        m_lost = true;
        qCWarning(lcConnection).noquote() << "Catalogue connection lost:" << m_databaseName << lost.message();
        // From the event loop: the failing call is still unwinding, and
        // whoever reacts will disconnect.
        QMetaObject::invokeMethod(
            this, [this, message = lost.message()] { Q_EMIT connectionLost(message); }, Qt::QueuedConnection);
    }
    return lost;
}

void Database::disconnect()
{
    if (!m_attachment)
        return;
    const QScopedValueRollback limit(m_callLimit, std::min(m_callLimit, kLeaveLimit));
    Q_EMIT aboutToDisconnect();
    // A lost attachment fails every call: its transaction and the
    // attachment itself are still released, so the next connect() starts
    // afresh, and the first failure is raised afterwards.
    std::optional<Error> failure;
    if (m_defaultTransaction && m_defaultTransaction->active()) {
        try {
            m_defaultTransaction->commit();
        } catch (const Error &error) {
            failure = error;
            m_defaultTransaction->abandon();
        }
    }
    try {
        call([&] {
            FbStatus status;
            m_attachment->detach(&status);
        });
        m_attachment = nullptr;
    } catch (const Error &error) {
        std::exchange(m_attachment, nullptr)->release();
        if (!failure)
            failure = error;
    }
    m_lost = false;
    if (failure)
        throw *failure;
}

void Database::renew(IAttachment *fresh)
{
    Q_EMIT aboutToRenew();
    // The old attachment is known dead: releasing it fails, and that
    // failure is no news to announce.
    m_lost = m_attachment != nullptr;
    try {
        disconnect();
    } catch (const Error &) {
        // Its handles are released all the same.
    }
    adopt(fresh);
    Q_EMIT renewed();
}

IAttachment *Database::attachment() const
{
    if (!m_attachment)
        throw Error(QStringLiteral("Database not connected"));
    return m_attachment;
}

} // namespace vitrana
