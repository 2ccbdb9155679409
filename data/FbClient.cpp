#include "data/FbClient.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <dlfcn.h>
#include <link.h>

#include "platform/Error.h"

namespace vitrana {

namespace {
using MasterEntry = Firebird::IMaster *(*)();

struct ClientState
{
    // The main window attaches early on a worker thread.
    std::mutex mutex;
    QString libraryName = QString::fromLatin1(FbClient::kDefaultLibrary);
    Firebird::IMaster *master = nullptr;
    // Where the client loads its engine, character set and trace modules
    // from ("/usr/lib/.../firebird/3.0"), with a trailing separator.
    std::string rootDirectory;
    std::set<std::string> pinned;
    unsigned long long loadsSeen = 0;
};

ClientState &state()
{
    static ClientState instance;
    return instance;
}

QString missingLibraryMessage(const QString &libraryName)
{
    return QStringLiteral("Firebird client library %1 not found in the path. "
                          "Please install Firebird to use this functionality")
        .arg(libraryName);
}
} // namespace

Firebird::IMaster *FbClient::master()
{
    ClientState &client = state();
    const std::lock_guard<std::mutex> lock(client.mutex);
    if (client.master)
        return client.master;
    // The client and the engine keep threads, handlers and thread-local
    // storage of their own: once loaded, the library stays mapped until the
    // process ends. The handle is deliberately never closed, not even when
    // another library name is set (that one is loaded alongside).
    void *library = dlopen(client.libraryName.toLocal8Bit().constData(), RTLD_NOW | RTLD_NODELETE);
    if (!library)
        throw Error(missingLibraryMessage(client.libraryName));
    const auto entry = reinterpret_cast<MasterEntry>(dlsym(library, "fb_get_master_interface"));
    if (!entry)
        throw Error(missingLibraryMessage(client.libraryName));
    client.master = entry();
    client.rootDirectory = client.master->getConfigManager()->getRootDirectory();
    if (!client.rootDirectory.empty() && client.rootDirectory.back() != '/')
        client.rootDirectory += '/';
    return client.master;
}

namespace {
struct LoadedModules
{
    const std::string *directory = nullptr;
    unsigned long long loads = 0;
    std::vector<std::string> inDirectory;
};

int collectModule(dl_phdr_info *info, size_t, void *data)
{
    auto *modules = static_cast<LoadedModules *>(data);
    modules->loads = info->dlpi_adds;
    if (info->dlpi_name && std::string_view(info->dlpi_name).starts_with(*modules->directory))
        modules->inDirectory.emplace_back(info->dlpi_name);
    return 0;
}
} // namespace

void FbClient::pinEngineModules()
{
    ClientState &client = state();
    const std::lock_guard<std::mutex> lock(client.mutex);
    if (!client.master || client.rootDirectory.empty())
        return;
    LoadedModules modules;
    modules.directory = &client.rootDirectory;
    dl_iterate_phdr(collectModule, &modules);
    if (modules.loads == client.loadsSeen)
        return;
    client.loadsSeen = modules.loads;
    for (const std::string &module : modules.inDirectory) {
        if (client.pinned.count(module))
            continue;
        // The client unloads its engine and character set plugins when it
        // shuts down at exit. They hold thread-local storage, and a module
        // unloaded under a live thread leaves a stale entry in that thread's
        // dynamic TLS vector, which makes LeakSanitizer's exit check crash.
        // Marking an already loaded module "no delete" keeps it mapped; the
        // extra reference is never closed on purpose.
        if (dlopen(module.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
            client.pinned.insert(module);
    }
}

Firebird::IUtil *FbClient::util()
{
    return master()->getUtilInterface();
}

Firebird::IProvider *FbClient::dispatcher()
{
    // The dispatcher is a plugin reference: each caller releases its own.
    return master()->getDispatcher();
}

QString FbClient::formatStatus(Firebird::IStatus *status)
{
    char buffer[2048];
    const unsigned length = util()->formatStatus(buffer, sizeof buffer, status);
    return QString::fromUtf8(buffer, qMin<int>(int(length), int(sizeof buffer))).trimmed();
}

void FbClient::setLibraryName(const QString &name)
{
    ClientState &client = state();
    const std::lock_guard<std::mutex> lock(client.mutex);
    if (client.master && name == client.libraryName)
        return;
    client.libraryName = name;
    client.master = nullptr;
}

QString FbClient::libraryName()
{
    const std::lock_guard<std::mutex> lock(state().mutex);
    return state().libraryName;
}

bool FbClient::meansConnectionLost(const intptr_t *errors)
{
    // The network's errors, a server or database shut down, and an
    // attachment ended from outside: a connection in any of these states
    // answers nothing again.
    static constexpr intptr_t kLostCodes[] = {
        isc_network_error,   isc_net_read_err, isc_net_write_err,    isc_net_server_shutdown,
        isc_lost_db_connection, isc_conn_lost, isc_shutdown,         isc_shutinprog,
        isc_att_shutdown,
    };
    if (!errors)
        return false;
    // Items are a type and one value; a counted string has two.
    for (const intptr_t *item = errors; *item != isc_arg_end; item += *item == isc_arg_cstring ? 3 : 2) {
        if (*item == isc_arg_gds
            && std::find(std::begin(kLostCodes), std::end(kLostCodes), item[1]) != std::end(kLostCodes))
            return true;
    }
    return false;
}

void raiseFbError(const Firebird::FbException &exception)
{
    Firebird::IStatus *status = exception.getStatus();
    throw Error(FbClient::formatStatus(status), FbClient::meansConnectionLost(status->getErrors())
                                                    ? Error::Cause::ConnectionLost
                                                    : Error::Cause::Ordinary);
}

} // namespace vitrana
