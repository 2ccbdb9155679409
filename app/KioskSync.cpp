/*
 * Runs the catalogue tool as a child process and turns the first line it prints into an outcome
 * that is counted, logged and announced. The timers lead to attemptNow, which leaves the blocking
 * wait to a pool thread; the future watcher then calls finished on this object's own thread, so
 * the counts and the last success need no lock. Of the members, only m_stop is shared with the
 * worker. An attempt that falls due while another runs is dropped, not queued.
 */
#include "app/KioskSync.h"

#include <QDir>
#include <QLoggingCategory>
#include <QThreadPool>

#include "platform/ThreadHandover.h"

// Every attempt's line, for whoever looks after the kiosk.
Q_LOGGING_CATEGORY(lcSync, "vitrana.sync")

namespace vitrana {

namespace {
// The kiosk starts, paints and attaches its catalogue first.
constexpr int kFirstAttemptMs = 20 * 1000;
// Beyond the fetch's own limit: the check and the swap.
constexpr int kCheckAndSwapMs = 5 * 60 * 1000;
} // namespace

KioskSync::KioskSync(const QString &settingsFile, const QString &catalogueFolder, const QString &toolProgram,
                     QObject *parent)
    : QObject(parent), m_settings(SyncSettings::load(settingsFile)), m_settingsFile(settingsFile),
      m_folder(QDir::cleanPath(catalogueFolder)), m_toolProgram(toolProgram)
{
    m_interval.setInterval(m_settings.intervalSeconds * 1000);
    connect(&m_interval, &QTimer::timeout, this, &KioskSync::attemptNow);
    connect(&m_running, &QFutureWatcher<ChildProcess::Result>::finished, this, &KioskSync::finished);
}

KioskSync::~KioskSync()
{
    // A kiosk that ends stops an attempt: the next start resumes it.
    m_stop = true;
    // The worker holds a pointer to m_stop, so this object must not go before the worker has
    // returned.
    m_running.waitForFinished();
}

void KioskSync::start()
{
    if (!enabled())
        return;
    qCInfo(lcSync).noquote() << "Catalogue updates from" << m_settings.source << "every" << m_settings.intervalSeconds
                             << "s into" << m_folder;
    // Both timers count from here: with an interval of 3600 s, attempts fall due at 20 s, 3600 s
    // and 7200 s.
    QTimer::singleShot(kFirstAttemptMs, this, &KioskSync::attemptNow);
    m_interval.start();
}

void KioskSync::attemptNow()
{
    if (!enabled() || attempting())
        return;
    const QString program = m_toolProgram;
    const QStringList arguments{QStringLiteral("sync"), m_folder, QStringLiteral("--settings"), m_settingsFile};
    // A fetch limit of 600 s gives 600000 + 300000 ms, fifteen minutes in all.
    const int timeoutMs = m_settings.timeoutSeconds * 1000 + kCheckAndSwapMs;
    m_running.setFuture(ThreadHandover::run<ChildProcess::Result>(
        *QThreadPool::globalInstance(), [program, arguments, timeoutMs, stop = &m_stop] {
            ChildProcess::RunOptions options;
            options.ownGroup = true;
            options.stop = stop;
            return ChildProcess::run(program, arguments, timeoutMs, options);
        }));
}

void KioskSync::finished()
{
    const ChildProcess::Result result = ThreadHandover::resultOf(m_running.future());
    SyncOutcome outcome = SyncOutcome::fromJson(result.output.trimmed().split('\n').value(0));
    // With nothing printed there is no outcome to read, so the kind and reason are set here,
    // before the counting below uses the kind as its index.
    if (result.output.trimmed().isEmpty()) {
        outcome.kind = SyncOutcome::Kind::Refused;
        outcome.reason = result.timedOut ? QStringLiteral("the attempt did not end in time and was stopped")
                                         : QStringLiteral("the catalogue tool did not run: %1")
                                               .arg(QString::fromLocal8Bit(result.errors).trimmed());
    }
    ++m_counts[int(outcome.kind)];
    if (outcome.kind == SyncOutcome::Kind::Taken || outcome.kind == SyncOutcome::Kind::Current)
        m_lastSuccess = QDateTime::currentDateTimeUtc();
    if (outcome.kind == SyncOutcome::Kind::Refused)
        qCWarning(lcSync).noquote() << outcome.line();
    else
        qCInfo(lcSync).noquote() << outcome.line();
    // Comes last, so that a listener asking for count or lastSuccess finds this attempt included.
    Q_EMIT attempted(outcome);
}

} // namespace vitrana
