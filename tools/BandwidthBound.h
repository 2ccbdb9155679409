#pragma once

#include <QString>
#include <QStringList>

namespace vitrana {

// Holds a sync's process to a bandwidth bound. The fetches run inside the
// process and ostree has no bound of its own; trickle shapes a process's
// sockets from outside, so the process starts itself again under it.
class BandwidthBound
{
public:
    // Set in the environment of the process started under trickle.
    static constexpr auto kEnvironmentKey = "VITRANA_SYNC_BANDWIDTH_BOUND";

    // Returns when the bound is 0 or this process already runs under it.
    // Otherwise replaces the process with program and arguments under
    // trickle, and returns only when trickle cannot be started: then with
    // why, for the attempt's refusal.
    static QString holdProcess(int kilobytesPerSecond, const QString &program, const QStringList &arguments);
};

} // namespace vitrana
