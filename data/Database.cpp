#include "data/Database.h"

#include "data/EarlyAttachment.h"
#include "data/FbClient.h"
#include "data/Transaction.h"
#include "platform/Error.h"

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

void Database::connect()
{
    if (connected())
        return;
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
    if (std::shared_ptr<EarlyAttachment> early = std::exchange(m_earlyAttachment, {}); early && !create) {
        if (IAttachment *attachment = early->take(m_databaseName, m_params)) {
            m_attachment = attachment;
            FbClient::pinEngineModules();
            return;
        }
    }
    const std::vector<unsigned char> dpb = EarlyAttachment::parameterBlock(m_params, create);
    const QByteArray name = m_databaseName.toUtf8();
    fbErrors([&] {
        FbStatus status;
        IProvider *provider = FbClient::dispatcher();
        try {
            m_attachment = create ? provider->createDatabase(&status, name.constData(), unsigned(dpb.size()), dpb.data())
                                  : provider->attachDatabase(&status, name.constData(), unsigned(dpb.size()), dpb.data());
        } catch (...) {
            provider->release();
            throw;
        }
        provider->release();
    });
    FbClient::pinEngineModules();
}

void Database::disconnect()
{
    if (!m_attachment)
        return;
    Q_EMIT aboutToDisconnect();
    if (m_defaultTransaction && m_defaultTransaction->active())
        m_defaultTransaction->commit();
    IAttachment *attachment = std::exchange(m_attachment, nullptr);
    fbErrors([&] {
        FbStatus status;
        try {
            attachment->detach(&status);
        } catch (...) {
            // A failed detach still leaves us without a usable attachment.
            attachment->release();
            throw;
        }
    });
}

IAttachment *Database::attachment() const
{
    if (!m_attachment)
        throw Error(QStringLiteral("Database not connected"));
    return m_attachment;
}

} // namespace vitrana
