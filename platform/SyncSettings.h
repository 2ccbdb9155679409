#pragma once

#include <QString>

namespace vitrana {

// The [Sync] group of a kiosk's settings: where it fetches published
// catalogues from and how. Without a Source the kiosk fetches nothing and
// shows the catalogue in its folder as before.
struct SyncSettings
{
    static constexpr int kDefaultIntervalSeconds = 300;
    static constexpr int kDefaultTimeoutSeconds = 1800;
    static constexpr auto kDefaultBranch = "vitrana/catalogue";

    // The published repository: https://host/path/repo or file:///mnt/share/repo.
    QString source;
    int intervalSeconds = kDefaultIntervalSeconds;
    // The publisher's public key; commits signed by any other are refused.
    QString gpgKeyFile;
    QString branch = QString::fromLatin1(kDefaultBranch);
    // A fetch that takes longer is abandoned, to be resumed at the next.
    int timeoutSeconds = kDefaultTimeoutSeconds;
    // The fetch's bandwidth in kilobytes a second; 0 for no bound.
    int maxKilobytesPerSecond = 0;

    bool enabled() const { return !source.isEmpty(); }
    // The [Sync] group of an INI file; defaults where a key is missing or
    // mistyped. A file without the group gives a disabled sync.
    static SyncSettings load(const QString &fileName);
};

} // namespace vitrana
