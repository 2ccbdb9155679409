#pragma once

#include <atomic>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace vitrana {

// Starts the programs the kiosk hands things to (the desktop's opener and
// through it a PDF viewer) without waiting for them, as a program and its
// arguments, never through a shell. The child gets neither the database
// credentials from the environment nor the kiosk's blocked termination
// signals: the mask survives exec, and a viewer started with it would not
// end when its session asks it to.
class ChildProcess
{
public:
    // The kiosk's own environment without the Firebird credentials.
    static QProcessEnvironment environment();
    // Whether the program could be started.
    static bool startDetached(const QString &program, const QStringList &arguments);
    // Prepares a QProcess the kiosk waits on the same way: the environment
    // above, and the termination signals unblocked in the child. The child
    // is killed when the kiosk dies. The kernel ties that to the thread
    // that starts it, so start it from the window's thread, never from a
    // worker that may end first.
    static void prepare(QProcess &process);

    // What a program run to its end left: its exit status (-1 when it was
    // killed, ended by a signal or could not start) and its output.
    struct Result
    {
        int exitCode = -1;
        bool timedOut = false;
        QByteArray output;
        QByteArray errors;
        bool succeeded() const { return exitCode == 0; }
    };
    struct RunOptions
    {
        // In a process group of its own, killed with whatever it started
        // when it runs out of time; otherwise in the caller's, ended with
        // whatever ends the caller.
        bool ownGroup = false;
        // Set from another thread: the program is killed as if its time
        // had run out.
        const std::atomic<bool> *stop = nullptr;
    };
    // Runs a program with its arguments in the environment above and
    // waits for it, at most timeoutMs (then it is killed). Safe on any
    // thread: no event loop, no QObject. The program is killed when the
    // caller dies before it ends, from whichever thread it was run.
    static Result run(const QString &program, const QStringList &arguments, int timeoutMs,
                      const RunOptions &options);
    static Result run(const QString &program, const QStringList &arguments, int timeoutMs)
    {
        return run(program, arguments, timeoutMs, RunOptions());
    }
};

} // namespace vitrana
