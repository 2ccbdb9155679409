#pragma once

#include <QString>

namespace vitrana {

// What the showroom's daily usage files (UsageLog) add up to: per
// language, the most viewed product codes and the most searched words,
// each with its count, most first and ties in alphabetical order.
// Raises Error when the folder cannot be read or a file is not CSV.
QString usageReport(const QString &folder, int shown = 10);

} // namespace vitrana
