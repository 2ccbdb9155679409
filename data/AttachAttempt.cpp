/*
 * Opens a Firebird attachment on a detached worker thread, so the thread that asks need not wait
 * for the client library or the server. Constructing an attempt starts its worker, and the two
 * share an Outcome that lives until both have let go of it. The worker leaves an attachment or an
 * error there, then finishes a promise whose watcher emits finished(). The owner collects the
 * result with take(); destroying the attempt earlier gives it up, and the attachment is then
 * detached. A separate process-wide count lets waitForWorkers() wait for workers that outlived
 * their attempts.
 */
#include "data/AttachAttempt.h"

#include "data/Database.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <QFutureWatcher>
#include <QPromise>

#include "data/FbClient.h"
#include "platform/Error.h"

namespace vitrana {

using namespace Firebird;

namespace {
QString param(const QStringList &params, const QString &name)
{
    // The equals sign is part of the match, so a longer name with the same beginning does not
    // count. For force_write, the line "FORCE_WRITE=1" matches 12 characters and gives "1". The
    // first matching line wins.
    const QString prefix = name + QLatin1Char('=');
    for (const QString &line : params) {
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size());
    }
    return QString();
}

// The workers still running, however their attempts ended.
struct Workers
{
    std::mutex mutex;
    std::condition_variable done;
    int running = 0;
};

Workers &workers()
{
    // Never destroyed: a worker may finish while the program ends.
    static Workers *instance = new Workers;
    return *instance;
}

// Counts a worker from its start to its very end.
class WorkerCount
{
public:
    WorkerCount()
    {
        const std::lock_guard lock(workers().mutex);
        ++workers().running;
    }
    ~WorkerCount()
    {
        // Notifying under the lock is harmless, since the Workers object outlives every thread.
        const std::lock_guard lock(workers().mutex);
        --workers().running;
        workers().done.notify_all();
    }
    WorkerCount(const WorkerCount &) = delete;
    WorkerCount &operator=(const WorkerCount &) = delete;
};

// A successful detach also releases the interface; after a failed one the reference is still held
// and must be dropped here. The error goes no further, as nobody is left to receive it.
void detachQuietly(IAttachment *attachment)
{
    try {
        FbStatus status;
        attachment->detach(&status);
    } catch (const FbException &) {
        attachment->release();
    }
}
} // namespace

std::vector<unsigned char> attachParameters(const QString &databaseName, const QStringList &params, bool forCreate)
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
        // The client's own default is three minutes; the embedded engine
        // ignores it.
        dpb->insertInt(&status, isc_dpb_connect_timeout, kConnectTimeoutSeconds);
        // One provider is named, chosen by the form of the database name, so a server's database
        // is not tried with the embedded engine, nor a local file with the remote one.
        dpb->insertString(&status, isc_dpb_config,
                          Database::namesServer(databaseName) ? "Providers = Remote" : "Providers = Engine12");
        if (forCreate) {
            dpb->insertString(&status, isc_dpb_set_db_charset, "UTF8");
            dpb->insertInt(&status, isc_dpb_page_size, 8192);
        }
        // Three cases: a missing or empty value leaves the database's own setting alone, a nonzero
        // number turns forced writes on, and "0" or text that is no number turns them off.
        const QString forcedWrites = param(params, QStringLiteral("force_write"));
        if (!forcedWrites.isEmpty())
            dpb->insertInt(&status, isc_dpb_force_write, forcedWrites.toInt() ? 1 : 0);
        const unsigned char *buffer = dpb->getBuffer(&status);
        // The bytes are copied before dispose(), because the buffer belongs to the builder.
        std::vector<unsigned char> bytes(buffer, buffer + dpb->getBufferLength(&status));
        dpb->dispose();
        return bytes;
    });
}

// What the worker leaves for the attempt; shared, because an attempt that
// is given up does not wait for its worker.
struct AttachAttempt::Outcome
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    // Whoever exchanges this for null under the mutex owns the attachment and must detach it.
    IAttachment *attachment = nullptr;
    std::optional<Error> error;
    QPromise<void> promise;
};

AttachAttempt::AttachAttempt(const QString &databaseName, const QStringList &params, QObject *parent)
    : QObject(parent), m_databaseName(databaseName), m_params(params), m_outcome(std::make_shared<Outcome>())
{
    auto *watcher = new QFutureWatcher<void>(this);
    // The watcher is a child of the attempt, so no signal arrives once the attempt is gone.
    connect(watcher, &QFutureWatcher<void>::finished, this, &AttachAttempt::finished);
    m_outcome->promise.start();
    watcher->setFuture(m_outcome->promise.future());
    // Everything, the loading of the client library included, happens on
    // the worker.
    auto counted = std::make_shared<WorkerCount>();
    std::thread([counted, outcome = m_outcome, name = databaseName.toUtf8(), params]() mutable {
        // Declared first and so destroyed last: the worker still counts as running while it
        // detaches an abandoned attachment.
        const std::shared_ptr<WorkerCount> count = std::exchange(counted, {});
        IAttachment *attachment = nullptr;
        std::optional<Error> error;
        try {
            const std::vector<unsigned char> dpb = attachParameters(QString::fromUtf8(name), params, false);
            attachment = fbErrors([&] {
                FbStatus status;
                IProvider *provider = FbClient::dispatcher();
                IAttachment *made = nullptr;
                try {
                    made = provider->attachDatabase(&status, name.constData(), unsigned(dpb.size()), dpb.data());
                } catch (...) {
                    provider->release();
                    throw;
                }
                provider->release();
                return made;
            });
            FbClient::pinEngineModules();
        } catch (const Error &raised) {
            error = raised;
        } catch (const std::exception &raised) {
            error = Error(QString::fromLocal8Bit(raised.what()));
        }
        std::unique_lock lock(outcome->mutex);
        // The flag is read under the same mutex the destructor sets it under, so exactly one side
        // detaches an unclaimed attachment. Unlocking first keeps a slow detach from holding the
        // mutex.
        if (outcome->abandoned) {
            lock.unlock();
            if (attachment)
                detachQuietly(attachment);
            return;
        }
        outcome->attachment = attachment;
        outcome->error = std::move(error);
        outcome->finished = true;
        outcome->done.notify_all();
        // Comes after the result is stored, so a slot on finished() can call take() at once.
        outcome->promise.finish();
    }).detach();
}

AttachAttempt::~AttachAttempt()
{
    IAttachment *unclaimed = nullptr;
    {
        const std::lock_guard lock(m_outcome->mutex);
        m_outcome->abandoned = true;
        unclaimed = std::exchange(m_outcome->attachment, nullptr);
    }
    if (unclaimed)
        detachQuietly(unclaimed);
}

bool AttachAttempt::waitForWorkers(std::chrono::milliseconds limit)
{
    std::unique_lock lock(workers().mutex);
    // Returns false if workers remain when the limit runs out, and true at once if none are
    // running.
    return workers().done.wait_for(lock, limit, [] { return workers().running == 0; });
}

bool AttachAttempt::isFinished() const
{
    const std::lock_guard lock(m_outcome->mutex);
    return m_outcome->finished;
}

void AttachAttempt::waitForFinished() const
{
    std::unique_lock lock(m_outcome->mutex);
    m_outcome->done.wait(lock, [this] { return m_outcome->finished; });
}

// Gives null while the worker is still busy. A stored error is thrown once and cleared; an
// attachment is handed over once, after which the destructor finds nothing to detach.
IAttachment *AttachAttempt::take()
{
    const std::lock_guard lock(m_outcome->mutex);
    if (!m_outcome->finished)
        return nullptr;
    if (m_outcome->error)
        throw *std::exchange(m_outcome->error, std::nullopt);
    return std::exchange(m_outcome->attachment, nullptr);
}

} // namespace vitrana
