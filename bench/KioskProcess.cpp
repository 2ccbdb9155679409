/*
 * Starts the browser on a given X display and follows it from outside: memory, threads and open
 * files through /proc, messages through the file that receives its standard error. newLogLines()
 * and waitForLogLine() share one reading position, so lines read during a wait are held for the
 * next newLogLines() call.
 */
#include "bench/KioskProcess.h"

#include <csignal>
#include <utility>

#include <sys/prctl.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#include "platform/Error.h"

namespace vitrana::bench {

namespace {
// Applies to each wait separately: the destructor can take up to 60 s, 30 after SIGTERM and 30
// after SIGKILL.
constexpr int kEndLimitMs = 30000;

QByteArray procFile(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The field includes its colon: "VmRSS:   5120 kB" with "VmRSS:" gives 5120. A missing field, or
// the empty text of a process that has ended, gives -1, which no real figure can be.
qint64 statusValue(const QByteArray &status, const QByteArray &field)
{
    for (const QByteArray &line : status.split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}
} // namespace

KioskProcess::KioskProcess(const QString &browser, const QStringList &arguments, const QString &display,
                           const QString &logFile)
    : m_log(logFile)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Either variable could lead Qt to another platform than the X display given here.
    for (const char *name : {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("DISPLAY"), display);
    // Every line says how grave it is, so that the figures can count the
    // errors apart from the notices.
    environment.insert(QStringLiteral("QT_MESSAGE_PATTERN"), QStringLiteral("%{type} %{category}: %{message}"));
    m_process.setProcessEnvironment(environment);
    // Ended with the benchmark however it ends, even killed.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(logFile);
    m_process.start(browser, arguments);
    if (!m_process.waitForStarted(kEndLimitMs))
        throw Error(QStringLiteral("%1 did not start: %2").arg(browser, m_process.errorString()));
}

KioskProcess::~KioskProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(kEndLimitMs)) {
        m_process.kill();
        m_process.waitForFinished(kEndLimitMs);
    }
}

bool KioskProcess::running()
{
    // Without an event loop state() would stay Running after the browser's end; waiting 0 ms lets
    // QProcess notice the exit without blocking.
    return m_process.state() == QProcess::Running && !m_process.waitForFinished(0);
}

ProcessHoldings KioskProcess::holdings() const
{
    ProcessHoldings holdings;
    const QByteArray status = procFile(pid(), "status");
    holdings.residentKiB = statusValue(status, "VmRSS:");
    holdings.anonymousKiB = statusValue(status, "RssAnon:");
    holdings.fileKiB = statusValue(status, "RssFile:");
    holdings.sharedKiB = statusValue(status, "RssShmem:");
    holdings.threads = int(statusValue(status, "Threads:"));
    // QDir::System is needed to count descriptors of sockets and pipes, which are not ordinary
    // files.
    holdings.files = int(QDir(QStringLiteral("/proc/%1/fd").arg(pid()))
                             .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                             .size());
    return holdings;
}

QStringList KioskProcess::newLogLines()
{
    if (!m_log.isOpen() && !m_log.open(QIODevice::ReadOnly))
        return {};
    // The last line may be half written: "a\nb" yields "a" and keeps "b", and a later "c\n"
    // completes it to "bc".
    m_partial += m_log.readAll();
    QStringList lines = std::exchange(m_held, {});
    for (qsizetype end; (end = m_partial.indexOf('\n')) >= 0;) {
        lines << QString::fromUtf8(m_partial.left(end));
        m_partial.remove(0, end + 1);
    }
    return lines;
}

bool KioskProcess::waitForLogLine(const QString &text, int limitMs)
{
    const QDeadlineTimer limit(limitMs);
    while (!limit.hasExpired() && running()) {
        // This also returns the lines held by an earlier wait, so a text logged before this call
        // still matches until newLogLines() is called from outside.
        const QStringList lines = newLogLines();
        // Kept for the next reader: the figures count every line.
        m_held << lines;
        for (const QString &line : lines) {
            if (line.contains(text))
                return true;
        }
        QThread::msleep(50);
    }
    return false;
}

} // namespace vitrana::bench
