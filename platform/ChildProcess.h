#pragma once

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
};

} // namespace vitrana
