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
    // A lost attachment fails every call: its transaction and the
    // attachment itself are still released, so the next connect() starts
    // afresh, and the first failure is raised afterwards.
    QString failure;
    if (m_defaultTransaction && m_defaultTransaction->active()) {
        try {
            m_defaultTransaction->commit();
        } catch (const Error &error) {
            failure = error.message();
            m_defaultTransaction->abandon();
        }
    }
    IAttachment *attachment = std::exchange(m_attachment, nullptr);
    try {
        fbErrors([&] {
            FbStatus status;
            try {
                attachment->detach(&status);
            } catch (...) {
                attachment->release();
                throw;
            }
        });
    } catch (const Error &error) {
        if (failure.isNull())
            failure = error.message();
    }
    if (!failure.isNull())
        throw Error(failure);
}

IAttachment *Database::attachment() const
{
    if (!m_attachment)
        throw Error(QStringLiteral("Database not connected"));
    return m_attachment;
}

} // namespace vitrana
