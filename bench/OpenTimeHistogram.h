#pragma once

#include <utility>
#include <vector>

#include <QString>

namespace vitrana::bench {

// The kiosk's own product page opening times, as its metrics file holds
// them: a Prometheus histogram of cumulative buckets.
class OpenTimeHistogram
{
public:
    // The histogram in the metrics file now; empty when the file or the
    // series is missing.
    static OpenTimeHistogram read(const QString &metricsFile);

    bool isEmpty() const { return m_count <= 0; }
    double count() const { return m_count; }
    // What was observed since an earlier reading of the same kiosk.
    OpenTimeHistogram since(const OpenTimeHistogram &earlier) const;
    // The q-quantile in seconds, interpolated inside its bucket as
    // Prometheus's histogram_quantile does.
    double quantile(double q) const;

private:
    // Upper bounds with their cumulative counts, the +Inf bucket last.
    std::vector<std::pair<double, double>> m_buckets;
    double m_count = 0;
};

} // namespace vitrana::bench
