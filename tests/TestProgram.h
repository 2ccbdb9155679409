#pragma once

// A program a test starts, and the tools it runs, each bounded in time and
// never outliving the test.

#include <csignal>

#include <sys/prctl.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace vitrana::test {

// Generous: the sanitizer build starts the engine slowly. A failed QTRY_*
// takes three times as long, as long as Qt Test's watchdog in the window
// system's tests, so its message may never be told; waitUntil() gives up
// at the limit itself.
inline constexpr int kTimeLimit = 40000;
// One call of xdotool or xprop; a tool that hangs fails the check that
// called it rather than the whole run.
inline constexpr int kToolLimit = 5000;

// The environment of a terminal on a kiosk reached over ssh: no display of
// any kind and no platform chosen.
inline QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// Programs a test starts end with it, even when the test itself is ended
// by a time limit: nothing is left holding the test runner's output open.
// They are also given back the termination signals the test runner blocks,
// as a child inherits the blocked set.
inline void endWithTheTest(QProcess &process)
{
    process.setChildProcessModifier([] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        sigset_t none;
        sigemptyset(&none);
        ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
    });
}

// A program started by a test, never left running after it.
class Program
{
public:
    Program(const QString &executable, const QStringList &arguments, const QProcessEnvironment &environment)
    {
        m_process.setProgram(executable);
        m_process.setArguments(arguments);
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(QDir::tempPath());
        endWithTheTest(m_process);
        m_process.start();
    }
    ~Program()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(kTimeLimit);
    }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    QProcess &process() { return m_process; }
    QString pid() const { return QString::number(m_process.processId()); }
    // For a failure's message: whether it still runs, and what it said.
    QString state()
    {
        m_said += QString::fromLocal8Bit(m_process.readAllStandardError() + m_process.readAllStandardOutput());
        const QString running = m_process.state() == QProcess::NotRunning
                                    ? QStringLiteral("ended (exit %1, %2)")
                                          .arg(m_process.exitCode())
                                          .arg(m_process.exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed")
                                                                                            : QStringLiteral("normally"))
                                    : QStringLiteral("running");
        return QStringLiteral("the browser is %1; it said: %2").arg(running, m_said.right(400));
    }

    // The files the process holds open, as /proc shows them.
    QStringList openFiles() const
    {
        QStringList files;
        const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid()));
        for (const QFileInfo &descriptor : descriptors.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            files << descriptor.symLinkTarget();
        return files;
    }

private:
    QProcess m_process;
    QString m_said;
};

inline QString runTool(const QString &tool, const QStringList &arguments, const QProcessEnvironment &environment,
                int *exitCode = nullptr)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    endWithTheTest(process);
    process.start(tool, arguments);
    if (!process.waitForFinished(kToolLimit) || process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("<%1 did not finish: %2>").arg(tool, process.errorString());
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace vitrana::test
