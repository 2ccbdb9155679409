/*
 * Drives the engine's service manager to sweep a database and then switch it to read-only. Each
 * action is assembled as a parameter block, copied out as bytes, started on one shared service
 * attachment and waited for before the next begins. Engine errors surface as exceptions inside the
 * fbErrors call, and the scope-bound wrappers release builders and attachment on the way out.
 */
#include "data/CatalogueSeal.h"

#include <vector>

#include "data/FbClient.h"
#include "platform/Error.h"

namespace vitrana {

namespace {

using namespace Firebird;

// A parameter block builder, disposed with its scope.
class Builder
{
public:
    // With no initial buffer the block starts empty; kind decides whether it describes an
    // attachment or an action to start.
    Builder(FbStatus &status, unsigned kind) : m_builder(FbClient::util()->getXpbBuilder(&status, kind, nullptr, 0)) {}
    ~Builder() { m_builder->dispose(); }
    Builder(const Builder &) = delete;
    Builder &operator=(const Builder &) = delete;
    IXpbBuilder *operator->() const { return m_builder; }

    // The buffer belongs to the builder, so its contents are copied and the result stays valid
    // after the builder is disposed.
    std::vector<unsigned char> bytes(FbStatus &status) const
    {
        const unsigned char *buffer = m_builder->getBuffer(&status);
        return std::vector<unsigned char>(buffer, buffer + m_builder->getBufferLength(&status));
    }

private:
    IXpbBuilder *m_builder;
};

// An attachment to the service manager, detached with its scope.
class ServiceManager
{
public:
    ServiceManager(FbStatus &status, const QByteArray &userName, const QByteArray &password)
    {
        // An empty user name or password is left out of the block altogether instead of being sent
        // as an empty string.
        Builder spb(status, IXpbBuilder::SPB_ATTACH);
        if (!userName.isEmpty())
            spb->insertString(&status, isc_spb_user_name, userName.constData());
        if (!password.isEmpty())
            spb->insertString(&status, isc_spb_password, password.constData());
        const std::vector<unsigned char> bytes = spb.bytes(status);
        m_service = FbClient::dispatcher()->attachServiceManager(&status, "service_mgr", unsigned(bytes.size()),
                                                                 bytes.data());
        FbClient::pinEngineModules();
    }
    // A destructor must not throw, so a failed detach is caught here. A successful detach gives up
    // the interface itself; after a failed one the reference is still held and has to be released.
    ~ServiceManager()
    {
        if (!m_service)
            return;
        FbStatus status;
        try {
            m_service->detach(&status);
        } catch (const FbException &) {
            m_service->release();
        }
    }
    ServiceManager(const ServiceManager &) = delete;
    ServiceManager &operator=(const ServiceManager &) = delete;

    // Starts one action and waits for the engine to finish it: the service
    // answers "no more output" only once the action has ended.
    void run(FbStatus &status, const Builder &action)
    {
        const std::vector<unsigned char> start = action.bytes(status);
        m_service->start(&status, unsigned(start.size()), start.data());
        const unsigned char items[] = {isc_info_svc_line};
        std::vector<unsigned char> answer(4096);
        // Each query asks for one line of output. The answer is the item's tag, a two-byte length
        // with the low byte first, then the text, which is dropped: length bytes 5 and 1 mean 5 +
        // 256 = 261 characters. A length of 0 or another tag ends the wait.
        for (;;) {
            m_service->query(&status, 0, nullptr, sizeof(items), items, unsigned(answer.size()), answer.data());
            if (answer[0] != isc_info_svc_line)
                return;
            const unsigned length = unsigned(answer[1]) | (unsigned(answer[2]) << 8);
            if (length == 0)
                return;
        }
    }

private:
    IService *m_service = nullptr;
};

} // namespace

// The sweep has to come first because it writes to the database, which the read-only mode would
// refuse. If it fails, the exception skips the mode change and the database stays writable. The
// path is converted once and outlives both blocks built from it.
void sealCatalogue(const QString &databasePath, const QString &userName, const QString &password)
{
    const QByteArray path = databasePath.toUtf8();
    fbErrors([&] {
        FbStatus status;
        ServiceManager service(status, userName.toUtf8(), password.toUtf8());

        Builder sweep(status, IXpbBuilder::SPB_START);
        sweep->insertTag(&status, isc_action_svc_repair);
        sweep->insertString(&status, isc_spb_dbname, path.constData());
        sweep->insertInt(&status, isc_spb_options, isc_spb_rpr_sweep_db);
        service.run(status, sweep);

        Builder readOnly(status, IXpbBuilder::SPB_START);
        readOnly->insertTag(&status, isc_action_svc_properties);
        readOnly->insertString(&status, isc_spb_dbname, path.constData());
        // The access mode is a one-byte value, so it goes in as a single raw byte; insertInt would
        // write a four-byte integer.
        const unsigned char mode = isc_spb_prp_am_readonly;
        readOnly->insertBytes(&status, isc_spb_prp_access_mode, &mode, 1);
        service.run(status, readOnly);
    });
}

} // namespace vitrana
