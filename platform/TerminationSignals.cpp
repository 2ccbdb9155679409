#include "platform/TerminationSignals.h"

#include <csignal>
#include <mutex>
#include <thread>

#include <QCoreApplication>
#include <QPointer>

#include "platform/ThreadHandover.h"

namespace vitrana {

namespace {
sigset_t terminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    // Not a termination: the staff ask for something (a picture of the
    // screen). Blocked with the others, so its default action never ends
    // the program, and ignored unless an action is set.
    sigaddset(&set, SIGUSR1);
    return set;
}

struct Actions
{
    std::mutex mutex;
    std::function<void()> onSignal;
    std::function<void()> urgent;
    std::function<void()> onRequest;
    QPointer<QCoreApplication> application;
    bool listening = false;
    bool stopping = false;
    std::thread listener;
};

Actions &actions()
{
    // Never destroyed: the signals' thread may read it while the program
    // ends.
    static Actions *instance = new Actions;
    return *instance;
}

void listen()
{
    const sigset_t set = terminationSet();
    for (;;) {
        siginfo_t info;
        if (::sigwaitinfo(&set, &info) < 0)
            continue;
        if (info.si_signo == SIGUSR1) {
            const std::lock_guard lock(actions().mutex);
            if (actions().stopping)
                return;
            if (actions().onRequest && actions().application)
                ThreadHandover::post(actions().application.data(), actions().onRequest);
            continue;
        }
        std::function<void()> urgent;
        QPointer<QCoreApplication> application;
        {
            const std::lock_guard lock(actions().mutex);
            if (actions().stopping)
                return;
            urgent = actions().urgent;
            application = actions().application;
        }
        if (urgent)
            urgent();
        if (application) {
            ThreadHandover::post(application.data(), [] {
                std::function<void()> onSignal;
                {
                    const std::lock_guard lock(actions().mutex);
                    onSignal = actions().onSignal;
                }
                if (onSignal)
                    onSignal();
            });
        }
    }
}
} // namespace

void TerminationSignals::block()
{
    const sigset_t set = terminationSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // The kiosk's service starts its compositor with SIGUSR1 ignored, so
    // that a signal sent to the whole service ends nothing; an ignored
    // signal would never reach sigwaitinfo() here either.
    std::signal(SIGUSR1, SIG_DFL);
}

void TerminationSignals::install(std::function<void()> onSignal)
{
    block();
    const std::lock_guard lock(actions().mutex);
    actions().onSignal = onSignal ? std::move(onSignal) : [] { QCoreApplication::quit(); };
    actions().application = QCoreApplication::instance();
    if (std::exchange(actions().listening, true))
        return;
    // Blocked in this thread and inherited so, the signals wait for
    // sigwaitinfo() there. The thread is ended with the application, so
    // nothing is left running while the program's end tears things down.
    actions().listener = std::thread(listen);
    qAddPostRoutine([] {
        {
            const std::lock_guard lock(actions().mutex);
            actions().stopping = true;
            actions().listening = false;
        }
        pthread_kill(actions().listener.native_handle(), SIGHUP);
        actions().listener.join();
        actions().stopping = false;
    });
}

void TerminationSignals::setUrgentAction(std::function<void()> urgent)
{
    const std::lock_guard lock(actions().mutex);
    actions().urgent = std::move(urgent);
}

void TerminationSignals::setRequestAction(std::function<void()> onRequest)
{
    const std::lock_guard lock(actions().mutex);
    actions().onRequest = std::move(onRequest);
}

} // namespace vitrana
