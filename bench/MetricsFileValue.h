#pragma once

#include <QString>

namespace vitrana::bench {

// The value of one series in a kiosk's metrics file, named as the file
// names it (labels included); 0 when the file or the series is missing.
double metricsFileValue(const QString &text, const QString &series);
// The file's text, read once for several values; empty when unreadable.
QString metricsFileText(const QString &metricsFile);

} // namespace vitrana::bench
