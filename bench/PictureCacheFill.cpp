/*
 * Takes both figures from one reading of the metrics file, so that they belong together.
 */
#include "bench/PictureCacheFill.h"

#include "bench/MetricsFileValue.h"

namespace vitrana::bench {

PictureCacheFill PictureCacheFill::read(const QString &metricsFile)
{
    const QString text = metricsFileText(metricsFile);
    // In the fields' order: kept bytes, then budget.
    return {metricsFileValue(text, QStringLiteral("vitrana_picture_cache_bytes")),
            metricsFileValue(text, QStringLiteral("vitrana_picture_cache_budget_bytes"))};
}

} // namespace vitrana::bench
