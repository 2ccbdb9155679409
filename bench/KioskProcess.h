#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vitrana::bench {

// What the kernel says a process holds at one moment.
struct ProcessHoldings
{
    qint64 residentKiB = 0;
    // The resident memory's parts: the process's own (the heap), mapped
    // files (code and data of the libraries), shared memory (the X
    // server's window buffers).
    qint64 anonymousKiB = 0;
    qint64 fileKiB = 0;
    qint64 sharedKiB = 0;
    int files = 0;
    int threads = 0;
};

// The kiosk under test: the real browser started in kiosk mode on a
// display, its log written to a file beside the figures and read as it
// grows, and its holdings read from /proc.
class KioskProcess
{
public:
    KioskProcess(const QString &browser, const QStringList &arguments, const QString &display, const QString &logFile);
    // Ends the browser as the service manager would: SIGTERM, then SIGKILL.
    ~KioskProcess();
    KioskProcess(const KioskProcess &) = delete;
    KioskProcess &operator=(const KioskProcess &) = delete;

    // Asks the process itself: no event loop runs to tell QProcess.
    bool running();
    qint64 pid() const { return m_process.processId(); }
    ProcessHoldings holdings() const;
    // The log's lines written since the last call.
    QStringList newLogLines();
    // Reads the log until a line holds the text; false past the limit or
    // when the browser ends first.
    bool waitForLogLine(const QString &text, int limitMs);

private:
    QProcess m_process;
    QFile m_log;
    QByteArray m_partial;
    QStringList m_held;
};

} // namespace vitrana::bench
