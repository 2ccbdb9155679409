#pragma once

// Shared by the window benchmarks: timing by medians of alternating runs
// and the offscreen platform when there is no display. Their catalogue
// folders are the tests' sandboxes (tests/Fixture.h).

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include <QElapsedTimer>
#include <QFile>

#include "tests/Fixture.h"

namespace vitrana::bench {

// Called first in main: without a display the windows are drawn offscreen,
// the same way whatever the machine.
inline void useOffscreenWithoutDisplay()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY")
        && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The process's resident memory now, as the kernel counts it.
inline qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

inline double median(std::vector<double> times)
{
    if (times.empty())
        return 0;
    std::nth_element(times.begin(), times.begin() + std::ptrdiff_t(times.size() / 2), times.end());
    return times[times.size() / 2];
}

// The medians of a floor and of the work measured against it. Their runs
// alternate, so whatever else the machine is doing weighs on both alike.
inline std::pair<double, double> alternatingMedians(const std::function<double()> &floor,
                                                    const std::function<double()> &measured, int runs)
{
    std::vector<double> floorTimes, measuredTimes;
    for (int i = 0; i < runs; ++i) {
        floorTimes.push_back(floor());
        measuredTimes.push_back(measured());
    }
    return {median(floorTimes), median(measuredTimes)};
}

} // namespace vitrana::bench
