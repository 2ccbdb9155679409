/*
 * Builds a connection's parameter block from "name=value" lines and attaches to a database on a
 * worker thread. The constructor starts the work and returns at once; the result, an attachment or
 * an Error, waits in the future m_result. That future is the only state shared with the worker,
 * which uses its own copies of the name and parameters. Either take() or the destructor collects
 * it, and whichever comes first waits for the worker to finish.
 */
#include "data/EarlyAttachment.h"

#include "data/FbClient.h"
#include "platform/Error.h"

namespace vitrana {

using namespace Firebird;

namespace {
// The first matching line wins and the name's case is ignored: "USER_NAME=guest" gives "guest" for
// user_name. A missing line and an empty value both come back empty, which callers treat as "not
// set".
QString param(const QStringList &params, const QString &name)
{
    const QString prefix = name + QLatin1Char('=');
    for (const QString &line : params) {
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size());
    }
    return QString();
}
} // namespace

std::vector<unsigned char> EarlyAttachment::parameterBlock(const QStringList &params, bool forCreate)
{
    return fbErrors([&] {
        FbStatus status;
        IXpbBuilder *dpb = FbClient::util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
        const QByteArray user = param(params, QStringLiteral("user_name")).toUtf8();
        const QByteArray password = param(params, QStringLiteral("password")).toUtf8();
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
        const QString forcedWrites = param(params, QStringLiteral("force_write"));
        if (!forcedWrites.isEmpty())
            dpb->insertInt(&status, isc_dpb_force_write, forcedWrites.toInt() ? 1 : 0);
        const unsigned char *buffer = dpb->getBuffer(&status);
        // The buffer belongs to the builder, so the bytes are copied out before dispose().
        std::vector<unsigned char> bytes(buffer, buffer + dpb->getBufferLength(&status));
        dpb->dispose();
        return bytes;
    });
}

EarlyAttachment::EarlyAttachment(const QString &databaseName, const QStringList &params)
    : m_databaseName(databaseName), m_params(params)
{
    // Everything, the loading of the client library included, happens on
    // the worker: the window's thread only builds the window meanwhile.
    m_result = std::async(std::launch::async, [name = databaseName.toUtf8(), params] {
        const std::vector<unsigned char> dpb = parameterBlock(params, false);
        // Conversion to Error happens on the worker, so the future stores an Error and get()
        // raises it again in the caller's thread.
        return fbErrors([&] {
            FbStatus status;
            IProvider *provider = FbClient::dispatcher();
            IAttachment *attachment = nullptr;
            try {
                attachment = provider->attachDatabase(&status, name.constData(), unsigned(dpb.size()), dpb.data());
            } catch (...) {
                provider->release();
                throw;
            }
            provider->release();
            return attachment;
        });
    });
}

EarlyAttachment::~EarlyAttachment()
{
    if (!m_result.valid())
        return;
    try {
        if (IAttachment *attachment = m_result.get()) {
            FbStatus status;
            attachment->detach(&status);
        }
    } catch (...) {
        // Nobody wanted this attachment; an error about it helps nobody.
    }
}

IAttachment *EarlyAttachment::take(const QString &databaseName, const QStringList &params)
{
    // A mismatch leaves the future untouched, for the destructor to detach. A successful get()
    // makes it invalid, so a second call returns nullptr.
    if (!m_result.valid() || databaseName != m_databaseName || params != m_params)
        return nullptr;
    return m_result.get();
}

} // namespace vitrana
