/*
 * Reads the [Sync] group of an INI file over a set of defaults, so a key that is missing or
 * unusable leaves its default standing. Numbers pass through positive(), which checks them against
 * a lower bound.
 */
#include "platform/SyncSettings.h"

#include <QFileInfo>
#include <QSettings>

namespace vitrana {

namespace {
// A mistyped or out-of-range number keeps the default.
int positive(const QSettings &file, const char *key, int fallback, int lowest)
{
    bool number = false;
    const int value = file.value(QLatin1String(key)).toInt(&number);
    // With a lowest of 10, "5" and "abc" both give the fallback, while "10" is taken.
    return number && value >= lowest ? value : fallback;
}
} // namespace

SyncSettings SyncSettings::load(const QString &fileName)
{
    SyncSettings sync;
    if (!QFileInfo(fileName).isFile())
        return sync;
    const QSettings file(fileName, QSettings::IniFormat);
    sync.source = file.value("Sync/Source").toString().trimmed();
    sync.gpgKeyFile = file.value("Sync/GpgKeyFile").toString().trimmed();
    const QString branch = file.value("Sync/Branch").toString().trimmed();
    if (!branch.isEmpty())
        sync.branch = branch;
    // Fetches seconds apart would keep a server busy for nothing.
    sync.intervalSeconds = positive(file, "Sync/IntervalSeconds", sync.intervalSeconds, 10);
    sync.timeoutSeconds = positive(file, "Sync/TimeoutSeconds", sync.timeoutSeconds, 10);
    // The lower bound is 0 here, because 0 stands for an unbounded fetch.
    sync.maxKilobytesPerSecond = positive(file, "Sync/MaxKilobytesPerSecond", sync.maxKilobytesPerSecond, 0);
    return sync;
}

} // namespace vitrana
