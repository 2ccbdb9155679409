/*
 * Keeps named figures in families of labelled series and writes them out as Prometheus text.
 * counter(), gauge(), histogram() and setInfo() go through series(), which finds or makes the
 * entry and hands back a reference to it. The mutex guards the families and their labels, while
 * histogram counts are atomics updated without it. exposition() holds the mutex as it walks the
 * families in the order they were made.
 */
#include "platform/MetricsRegistry.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vitrana {

namespace {
// Go's and Prometheus' own spelling of the special values; anything else
// in the shortest form that reads back the same.
QByteArray formatValue(double value)
{
    if (std::isnan(value))
        return QByteArrayLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QByteArrayLiteral("+Inf") : QByteArrayLiteral("-Inf");
    char buffer[32];
    // to_chars writes no terminating zero, so the length comes from its end pointer; a double
    // needs at most 24 characters here.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return QByteArray(buffer, int(end - buffer));
}

QByteArray formatValue(std::uint64_t value)
{
    return QByteArray::number(quint64(value));
}

const char *typeName(int type)
{
    // Indexed by the number of the Type, so the order must follow its enumerators; an information
    // family is told as a gauge.
    static const char *const kNames[] = {"counter", "gauge", "gauge", "histogram"};
    return kNames[type];
}
} // namespace

// m_counts takes its size from m_bounds, as the parameter has been moved from, so m_bounds must be
// initialised first. The extra slot takes values above every bound.
MetricsRegistry::Histogram::Histogram(std::vector<double> bounds)
    : m_bounds(std::move(bounds)), m_counts(new std::atomic<std::uint64_t>[m_bounds.size() + 1])
{
    std::sort(m_bounds.begin(), m_bounds.end());
    for (size_t i = 0; i <= m_bounds.size(); ++i)
        m_counts[i].store(0, std::memory_order_relaxed);
}

void MetricsRegistry::Histogram::observe(double value)
{
    // The first bound not below the value takes it, so a value equal to a bound counts under it:
    // with bounds 1 and 5, 1 goes to slot 0, 3 to slot 1 and 9 to slot 2. The search needs the
    // bounds sorted.
    const size_t bucket = size_t(std::lower_bound(m_bounds.begin(), m_bounds.end(), value) - m_bounds.begin());
    m_counts[bucket].fetch_add(1, std::memory_order_relaxed);
    m_sum.fetch_add(value, std::memory_order_relaxed);
}

std::vector<std::uint64_t> MetricsRegistry::Histogram::cumulativeCounts() const
{
    std::vector<std::uint64_t> counts(m_bounds.size() + 1);
    std::uint64_t total = 0;
    // Each slot holds just its own values, while the text format wants running totals: slots 2, 0,
    // 1 become 2, 2, 3.
    for (size_t i = 0; i < counts.size(); ++i)
        counts[i] = total += m_counts[i].load(std::memory_order_relaxed);
    return counts;
}

MetricsRegistry::MetricsRegistry() = default;
MetricsRegistry::~MetricsRegistry() = default;

QByteArray MetricsRegistry::escapeLabelValue(const QString &value)
{
    QByteArray escaped;
    for (const char byte : value.toUtf8()) {
        switch (byte) {
        case '\\':
            escaped += "\\\\";
            break;
        case '"':
            escaped += "\\\"";
            break;
        case '\n':
            escaped += "\\n";
            break;
        default:
            escaped += byte;
        }
    }
    return escaped;
}

QByteArray MetricsRegistry::formatLabels(const Labels &labels)
{
    if (labels.empty())
        return {};
    QByteArray text = "{";
    for (const auto &[name, value] : labels) {
        // Longer than the opening brace means a pair is already in, so a comma goes before the
        // next.
        if (text.size() > 1)
            text += ',';
        text += name + "=\"" + escapeLabelValue(value) + '"';
    }
    return text + '}';
}

MetricsRegistry::Series &MetricsRegistry::series(const char *name, const char *help, Type type, const Labels &labels)
{
    const QByteArray labelText = formatLabels(labels);
    const std::lock_guard lock(m_mutex);
    auto family = std::find_if(m_families.begin(), m_families.end(),
                               [name](const Family &candidate) { return candidate.name == name; });
    if (family == m_families.end()) {
        m_families.emplace_back();
        family = std::prev(m_families.end());
        // Help and type come from the first call for a name; later calls leave them as they are.
        family->name = name;
        family->help = help;
        family->type = type;
    }
    // An information family has one series, whatever its labels say now.
    if (type == Type::Info && !family->series.empty())
        return family->series.front();
    for (Series &existing : family->series) {
        if (existing.labels == labelText)
            return existing;
    }
    Series &made = family->series.emplace_back();
    made.labels = labelText;
    return made;
}

MetricsRegistry::Counter &MetricsRegistry::counter(const char *name, const char *help, const Labels &labels)
{
    return series(name, help, Type::Counter, labels).counter;
}

MetricsRegistry::Gauge &MetricsRegistry::gauge(const char *name, const char *help, const Labels &labels)
{
    return series(name, help, Type::Gauge, labels).gauge;
}

MetricsRegistry::Histogram &MetricsRegistry::histogram(const char *name, const char *help,
                                                       const std::vector<double> &bounds)
{
    Series &made = series(name, help, Type::Histogram, {});
    // series() has let go of the mutex on return, so it can be taken again here. The first
    // caller's bounds stay and later ones are ignored.
    const std::lock_guard lock(m_mutex);
    if (!made.histogram)
        made.histogram = std::make_unique<Histogram>(bounds);
    return *made.histogram;
}

void MetricsRegistry::setInfo(const char *name, const char *help, const Labels &labels)
{
    // Asked for without labels, as series() returns the family's one entry whatever they are; the
    // labels are then replaced in place, so a changed value leaves no old series behind.
    Series &info = series(name, help, Type::Info, {});
    const QByteArray labelText = formatLabels(labels);
    const std::lock_guard lock(m_mutex);
    info.labels = labelText;
    info.gauge.set(1);
}

QByteArray MetricsRegistry::exposition() const
{
    const std::lock_guard lock(m_mutex);
    QByteArray text;
    text.reserve(4096);
    for (const Family &family : m_families) {
        text += "# HELP " + family.name + ' ' + family.help + '\n';
        text += "# TYPE " + family.name + ' ' + typeName(int(family.type)) + '\n';
        for (const Series &series : family.series) {
            switch (family.type) {
            case Type::Counter:
                text += family.name + series.labels + ' ' + formatValue(series.counter.value()) + '\n';
                break;
            case Type::Gauge:
            case Type::Info:
                text += family.name + series.labels + ' ' + formatValue(series.gauge.value()) + '\n';
                break;
            case Type::Histogram: {
                const Histogram &histogram = *series.histogram;
                const std::vector<std::uint64_t> counts = histogram.cumulativeCounts();
                for (size_t i = 0; i < counts.size(); ++i) {
                    const QByteArray bound =
                        i < histogram.bounds().size() ? formatValue(histogram.bounds()[i]) : QByteArrayLiteral("+Inf");
                    text += family.name + "_bucket{le=\"" + bound + "\"} " + formatValue(counts[i]) + '\n';
                }
                text += family.name + "_sum " + formatValue(histogram.sum()) + '\n';
                // Taken from the same reading as the buckets, so it equals the +Inf bucket even
                // while observe() runs on another thread.
                text += family.name + "_count " + formatValue(counts.back()) + '\n';
                break;
            }
            }
        }
    }
    return text;
}

} // namespace vitrana
