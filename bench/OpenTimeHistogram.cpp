/*
 * Reads one Prometheus histogram out of a metrics text file and answers quantiles from it. A
 * reading becomes buckets sorted by upper bound, each count including the lower buckets.
 * Subtracting an earlier reading bucket by bucket keeps that cumulative form, so the quantile
 * search works alike on a whole reading and on a difference.
 */
#include "bench/OpenTimeHistogram.h"

#include <algorithm>
#include <limits>

#include <QFile>
#include <QRegularExpression>

namespace vitrana::bench {

OpenTimeHistogram OpenTimeHistogram::read(const QString &metricsFile)
{
    OpenTimeHistogram histogram;
    QFile file(metricsFile);
    if (!file.open(QIODevice::ReadOnly))
        return histogram;
    static const QRegularExpression bucket(
        QStringLiteral("^vitrana_product_page_open_seconds_bucket\\{le=\"([^\"]+)\"\\} (\\S+)$"),
        QRegularExpression::MultilineOption);
    const QString text = QString::fromUtf8(file.readAll());
    for (auto match = bucket.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch next = match.next();
        const QString bound = next.captured(1);
        histogram.m_buckets.emplace_back(bound == QLatin1String("+Inf") ? std::numeric_limits<double>::infinity()
                                                                         : bound.toDouble(),
                                         next.captured(2).toDouble());
    }
    // Pairs sort by bound first, so infinity comes last and its cumulative count is the total.
    std::sort(histogram.m_buckets.begin(), histogram.m_buckets.end());
    if (!histogram.m_buckets.empty())
        histogram.m_count = histogram.m_buckets.back().second;
    return histogram;
}

OpenTimeHistogram OpenTimeHistogram::since(const OpenTimeHistogram &earlier) const
{
    OpenTimeHistogram difference = *this;
    // Buckets are matched by index, so readings of unequal length, such as an empty earlier one,
    // give the current reading whole.
    if (earlier.m_buckets.size() != m_buckets.size())
        return difference;
    for (size_t i = 0; i < m_buckets.size(); ++i)
        difference.m_buckets[i].second -= earlier.m_buckets[i].second;
    difference.m_count = m_count - earlier.m_count;
    return difference;
}

double OpenTimeHistogram::quantile(double q) const
{
    if (isEmpty())
        return 0;
    const double rank = q * m_count;
    double lower = 0;
    double below = 0;
    for (const auto &[bound, cumulative] : m_buckets) {
        if (cumulative >= rank) {
            // Beyond the highest finite bound nothing is known but that bound.
            if (bound == std::numeric_limits<double>::infinity())
                return lower;
            const double inBucket = cumulative - below;
            // Buckets (1, 10) and (2, 30) with q 0.5 give rank 15, and 1 + 1 * 5 / 20 = 1.25. An
            // empty bucket gives its bound, as there is nothing to divide by.
            return inBucket <= 0 ? bound : lower + (bound - lower) * (rank - below) / inBucket;
        }
        lower = bound;
        below = cumulative;
    }
    return lower;
}

} // namespace vitrana::bench
