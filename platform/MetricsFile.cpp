/*
 * Rewrites a metrics file from a thread of its own. requestWrite() and the destructor set flags
 * under the mutex and wake the loop, whose every turn samples, formats and saves. The mutex is let
 * go during the write, so callers do not wait on the disk.
 */
#include "platform/MetricsFile.h"

#include <QSaveFile>

#include "platform/Logging.h"
#include "platform/MetricsRegistry.h"

namespace vitrana {

MetricsFile::MetricsFile(QString path, const MetricsRegistry &registry, std::function<void()> sample,
                         std::chrono::milliseconds interval)
    : m_path(std::move(path)), m_registry(registry), m_sample(std::move(sample)), m_interval(interval)
{
    // Started last, when the members the loop uses are ready; m_requested begins true, so the
    // first write comes at once.
    m_thread = std::thread([this] { run(); });
}

MetricsFile::~MetricsFile()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void MetricsFile::requestWrite()
{
    {
        const std::lock_guard lock(m_mutex);
        m_requested = true;
    }
    m_wake.notify_one();
}

void MetricsFile::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait_for(lock, m_interval, [this] { return m_requested || m_stopping; });
        // Read before the write: a stop that arrives during it still gets one more turn, with the
        // last figures.
        const bool last = m_stopping;
        m_requested = false;
        lock.unlock();
        const bool wrote = write();
        lock.lock();
        // Told once per stretch of failures, and again when it is over.
        if (!wrote && !std::exchange(m_failureLogged, true))
            qCWarning(lcStatus).noquote() << "The metrics file" << m_path
                                          << "cannot be written; the kiosk goes on without it";
        else if (wrote && std::exchange(m_failureLogged, false))
            qCInfo(lcStatus).noquote() << "The metrics file" << m_path << "is written again";
        if (last)
            return;
        // Requests do not cut this gap short, but their flag stays set and one write answers them
        // all.
        m_wake.wait_for(lock, kLeastGap, [this] { return m_stopping; });
    }
}

bool MetricsFile::write()
{
    ++m_attempts;
    if (m_sample)
        m_sample();
    const QByteArray text = m_registry.exposition();
    // QSaveFile writes beside the file under another name (which the
    // collector, reading only *.prom, passes over) and renames it into place.
    QSaveFile file(m_path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return false;
    ++m_written;
    return true;
}

} // namespace vitrana
