#pragma once

// Shared by the window benchmarks: timing by medians of alternating runs
// and the offscreen platform when there is no display. Their catalogue
// folders are the tests' sandboxes (tests/Fixture.h).

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include "platform/ErrorBox.h"
#include "resources/Resources.h"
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

// Runs the event loop until done; false past the limit. It sleeps until
// events come rather than spinning: the program's own threads need the
// cores, and several kiosks may share the machine. processEvents with a
// time limit never sleeps (it ignores WaitForMoreEvents), so the loop
// waits without one, and a timer wakes it to ask again, for what no
// event announces.
inline bool waitFor(const std::function<bool()> &done, int limitMs = 30000)
{
    QDeadlineTimer limit(limitMs);
    QTimer wake;
    wake.start(5);
    while (!done() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}

// Runs the event loop until done, or fails the benchmark with what did
// not happen.
inline void waitUntil(const std::function<bool()> &done, const char *what, int limitMs = 30000)
{
    if (!waitFor(done, limitMs))
        throw Error(QStringLiteral("%1 did not happen within %2 s").arg(QLatin1String(what)).arg(limitMs / 1000));
}

// A window benchmark's main: the application with its resources, and every
// error box the program would have shown collected: the work gives the
// services it is handed to the windows it makes. The work fails the run by
// raising Error; an error box shown meanwhile fails it too.
// Returns the exit status.
inline int runWindowBench(int argc, char **argv, const char *name, const std::function<void(const Services &)> &work)
{
    useOffscreenWithoutDisplay();
    QApplication application(argc, argv);
    initResources();
    QStringList errors;
    Services services;
    services.errors = ErrorBox([&errors](ErrorBox::Kind, const QString &, const QString &text) { errors << text; });
    try {
        work(services);
        if (!errors.isEmpty())
            throw Error(errors.join(QLatin1Char('|')));
    } catch (const Error &error) {
        std::fprintf(stderr, "%s: %s\n", name, qPrintable(error.message()));
        return 1;
    }
    return 0;
}

inline double elapsedMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The CPU time the calling thread spent on the work. Other programs on a
// shared machine stretch the wall time by taking the cores; they change
// this far less, so it is printed beside the wall time where both matter.
inline double threadCpuMs(const std::function<void()> &work)
{
    timespec before{}, after{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
    work();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
    return double(after.tv_sec - before.tv_sec) * 1e3 + double(after.tv_nsec - before.tv_nsec) / 1e6;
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
// alternate, so whatever else the machine is doing weighs on both alike,
// and which goes first swaps each time, so neither always runs just after
// the other's clean-up.
inline std::pair<double, double> alternatingMedians(const std::function<double()> &floor,
                                                    const std::function<double()> &measured, int runs)
{
    std::vector<double> floorTimes, measuredTimes;
    for (int i = 0; i < runs; ++i) {
        if (i % 2 == 0) {
            floorTimes.push_back(floor());
            measuredTimes.push_back(measured());
        } else {
            measuredTimes.push_back(measured());
            floorTimes.push_back(floor());
        }
    }
    return {median(floorTimes), median(measuredTimes)};
}

} // namespace vitrana::bench
