#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include <QString>

namespace vitrana {

class MetricsRegistry;

// Keeps a file of a registry's figures for node_exporter's textfile
// collector: written every interval and within a second of anyone asking
// (requests in between make one write), always
// whole (a temporary file in the same folder renamed over the old one, so
// the collector never reads half a file), on a thread of its own, so the
// window never waits on the disk. A file that cannot be written is logged
// once, until it can be written again; the figures go on being kept.
class MetricsFile
{
public:
    static constexpr std::chrono::milliseconds kDefaultInterval = std::chrono::seconds(30);
    // The least time between two writes, however often they are asked for.
    static constexpr std::chrono::milliseconds kLeastGap = std::chrono::seconds(1);

    // sample runs on the writing thread just before each write, to take
    // figures that are read rather than counted (memory, say).
    MetricsFile(QString path, const MetricsRegistry &registry, std::function<void()> sample = {},
                std::chrono::milliseconds interval = kDefaultInterval);
    // Writes once more, so the file ends with the last figures, then stops.
    ~MetricsFile();
    MetricsFile(const MetricsFile &) = delete;
    MetricsFile &operator=(const MetricsFile &) = delete;

    QString path() const { return m_path; }
    // From any thread; requests made while a write is waiting are one.
    void requestWrite();
    // Writes tried and writes that reached the file, since the start.
    std::uint64_t attempts() const { return m_attempts.load(); }
    std::uint64_t written() const { return m_written.load(); }

private:
    void run();
    bool write();

    const QString m_path;
    const MetricsRegistry &m_registry;
    const std::function<void()> m_sample;
    const std::chrono::milliseconds m_interval;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_requested = true;
    bool m_stopping = false;
    bool m_failureLogged = false;
    std::atomic<std::uint64_t> m_attempts{0};
    std::atomic<std::uint64_t> m_written{0};
    std::thread m_thread;
};

} // namespace vitrana
