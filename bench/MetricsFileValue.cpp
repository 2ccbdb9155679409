/*
 * Finds single figures in a metrics file's text, read once for several lookups.
 */
#include "bench/MetricsFileValue.h"

#include <QFile>
#include <QRegularExpression>

namespace vitrana::bench {

QString metricsFileText(const QString &metricsFile)
{
    QFile file(metricsFile);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

double metricsFileValue(const QString &text, const QString &series)
{
    // Escaped, because the braces around labels are regex syntax.
    const QRegularExpression line(QStringLiteral("^%1 (\\S+)$").arg(QRegularExpression::escape(series)),
                                  QRegularExpression::MultilineOption);
    return line.match(text).captured(1).toDouble();
}

} // namespace vitrana::bench
