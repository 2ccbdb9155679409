#pragma once

#include <QString>

namespace vitrana::bench {

// How full the kiosk's picture cache is, as its metrics file says: the
// decoded bytes it keeps and the most it keeps.
struct PictureCacheFill
{
    // Zeroes when the file or the series is missing.
    static PictureCacheFill read(const QString &metricsFile);

    // Within this share of its budget the cache is taken as full: it keeps
    // a picture only by letting older ones go, so it stays near its budget
    // from then on, a large picture short of it.
    static constexpr double kFullShare = 0.95;

    bool full() const { return budgetBytes > 0 && keptBytes >= kFullShare * budgetBytes; }

    double keptBytes = 0;
    double budgetBytes = 0;
};

} // namespace vitrana::bench
