#pragma once

#include <atomic>

#include <QDateTime>
#include <QFutureWatcher>
#include <QObject>
#include <QTimer>

#include "platform/ChildProcess.h"
#include "platform/SyncOutcome.h"
#include "platform/SyncSettings.h"
#include "platform/ThreadHandover.h"

namespace vitrana {

// Keeps a kiosk's catalogue folder up to date with the catalogue published
// at its [Sync] Source: every IntervalSeconds the catalogue tool's sync
// runs in a process of its own, waited for on a worker thread, so the
// window never waits on the network or the disk. What it takes is swapped
// into the folder, where the kiosk's catalogue updates find it and show it
// at the next return home. Each attempt is one line of the vitrana.sync
// log; an unreachable source leaves the last good catalogue on show, with
// nothing said to the visitor. Without a [Sync] Source it does nothing.
class KioskSync : public QObject
{
    Q_OBJECT
public:
    // The settings file's [Sync] group, for the catalogue folder; toolProgram
    // is the catalogue tool that syncs.
    KioskSync(const QString &settingsFile, const QString &catalogueFolder, const QString &toolProgram,
              QObject *parent = nullptr);
    ~KioskSync() override;

    bool enabled() const { return m_settings.enabled(); }
    // The first attempt a little after the start, then one per interval.
    void start();
    // One attempt now, unless one is running.
    void attemptNow();
    bool attempting() const { return m_running.isRunning(); }

    // When an attempt last ended with the newest version shown (taken or
    // already current); invalid before the first.
    QDateTime lastSuccess() const { return m_lastSuccess; }
    // How many attempts ended each way, for the kiosk's metrics.
    int count(SyncOutcome::Kind kind) const { return m_counts[int(kind)]; }

Q_SIGNALS:
    // Every attempt, as it ended.
    void attempted(const vitrana::SyncOutcome &outcome);

private:
    void finished();

    SyncSettings m_settings;
    QString m_settingsFile;
    QString m_folder;
    QString m_toolProgram;
    QTimer m_interval;
    ThreadHandover::Watcher<ChildProcess::Result> m_running;
    std::atomic<bool> m_stop{false};
    QDateTime m_lastSuccess;
    int m_counts[4] = {};
};

} // namespace vitrana
