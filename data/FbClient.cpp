#include "data/FbClient.h"

#include <mutex>

#include <QLibrary>

#include "platform/Error.h"

namespace vitrana {

namespace {
using MasterEntry = Firebird::IMaster *(*)();

struct ClientState
{
    // The main window attaches early on a worker thread.
    std::mutex mutex;
    QString libraryName = QString::fromLatin1(FbClient::kDefaultLibrary);
    QLibrary library;
    Firebird::IMaster *master = nullptr;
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
    client.library.setFileName(client.libraryName);
    // The engine keeps threads and handlers of its own; it must stay
    // mapped until the process ends.
    client.library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!client.library.load())
        throw Error(missingLibraryMessage(client.libraryName));
    const auto entry = reinterpret_cast<MasterEntry>(client.library.resolve("fb_get_master_interface"));
    if (!entry)
        throw Error(missingLibraryMessage(client.libraryName));
    client.master = entry();
    return client.master;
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

void raiseFbError(const Firebird::FbException &exception)
{
    throw Error(FbClient::formatStatus(exception.getStatus()));
}

} // namespace vitrana
