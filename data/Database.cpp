#include "data/Database.h"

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

QString Database::param(const QString &name) const
{
    const QString prefix = name + QLatin1Char('=');
    for (const QString &line : m_params) {
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size());
    }
    return QString();
}

std::vector<unsigned char> Database::parameterBlock(bool forCreate) const
{
    return fbErrors([&] {
        FbStatus status;
        IXpbBuilder *dpb = FbClient::util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
        const QByteArray user = param(QStringLiteral("user_name")).toUtf8();
        const QByteArray password = param(QStringLiteral("password")).toUtf8();
        if (!user.isEmpty())
            dpb->insertString(&status, isc_dpb_user_name, user.constData());
        if (!password.isEmpty())
            dpb->insertString(&status, isc_dpb_password, password.constData());
        dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
        dpb->insertInt(&status, isc_dpb_sql_dialect, 3);
        if (forCreate) {
            dpb->insertString(&status, isc_dpb_set_db_charset, "UTF8");
            dpb->insertInt(&status, isc_dpb_page_size, 8192);
        }
        const QString forcedWrites = param(QStringLiteral("force_write"));
        if (!forcedWrites.isEmpty())
            dpb->insertInt(&status, isc_dpb_force_write, forcedWrites.toInt() ? 1 : 0);
        const unsigned char *buffer = dpb->getBuffer(&status);
        std::vector<unsigned char> bytes(buffer, buffer + dpb->getBufferLength(&status));
        dpb->dispose();
        return bytes;
    });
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
    const std::vector<unsigned char> dpb = parameterBlock(create);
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
