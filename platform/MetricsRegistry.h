#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

namespace vitrana {

// The figures a fleet's monitor reads from a kiosk, in Prometheus' own
// terms: counters, gauges, one-series information families and histograms,
// each family with its name, help line and type. Figures are changed from
// any thread without a lock (the window's thread never waits on the
// writer); the text exposition format is made on whichever thread writes
// it out. Series live as long as the registry, so a reference to one may
// be kept.
class MetricsRegistry
{
public:
    using Labels = std::vector<std::pair<QByteArray, QString>>;

    class Counter
    {
    public:
        void increment(std::uint64_t by = 1) { m_value.fetch_add(by, std::memory_order_relaxed); }
        std::uint64_t value() const { return m_value.load(std::memory_order_relaxed); }
        // For a count kept elsewhere: the counter follows it up, never down.
        void follow(std::uint64_t total)
        {
            std::uint64_t now = value();
            while (now < total && !m_value.compare_exchange_weak(now, total, std::memory_order_relaxed)) {
            }
        }

    private:
        std::atomic<std::uint64_t> m_value{0};
    };

    class Gauge
    {
    public:
        void set(double value) { m_value.store(value, std::memory_order_relaxed); }
        double value() const { return m_value.load(std::memory_order_relaxed); }

    private:
        std::atomic<double> m_value{0};
    };

    class Histogram
    {
    public:
        // Upper bounds, ascending; +Inf is always there.
        explicit Histogram(std::vector<double> bounds);
        void observe(double value);
        const std::vector<double> &bounds() const { return m_bounds; }
        // Observations at or below each bound, then all of them.
        std::vector<std::uint64_t> cumulativeCounts() const;
        double sum() const { return m_sum.load(std::memory_order_relaxed); }

    private:
        std::vector<double> m_bounds;
        // One more than the bounds: the last holds those above them all.
        std::unique_ptr<std::atomic<std::uint64_t>[]> m_counts;
        std::atomic<double> m_sum{0};
    };

    MetricsRegistry();
    ~MetricsRegistry();
    MetricsRegistry(const MetricsRegistry &) = delete;
    MetricsRegistry &operator=(const MetricsRegistry &) = delete;

    // The series of that name and labels, made on first asking. Families
    // come out in the order they were first asked for.
    Counter &counter(const char *name, const char *help, const Labels &labels = {});
    Gauge &gauge(const char *name, const char *help, const Labels &labels = {});
    Histogram &histogram(const char *name, const char *help, const std::vector<double> &bounds);
    // A family ending in _info whose one series, valued 1, says what is
    // there by its labels; setting it again replaces them.
    void setInfo(const char *name, const char *help, const Labels &labels);

    // Every family in Prometheus' text exposition format (version 0.0.4).
    QByteArray exposition() const;

    // A label's value as the format has it between its quotes.
    static QByteArray escapeLabelValue(const QString &value);

private:
    enum class Type { Counter, Gauge, Info, Histogram };
    struct Series
    {
        QByteArray labels; // {a="b",c="d"}, or empty
        Counter counter;
        Gauge gauge;
        std::unique_ptr<Histogram> histogram;
    };
    struct Family
    {
        QByteArray name;
        QByteArray help;
        Type type;
        std::deque<Series> series;
    };

    Series &series(const char *name, const char *help, Type type, const Labels &labels);
    static QByteArray formatLabels(const Labels &labels);

    mutable std::mutex m_mutex;
    std::deque<Family> m_families;
};

} // namespace vitrana
