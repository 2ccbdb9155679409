#include "platform/TerminationSignals.h"

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

namespace vitrana {

namespace {
sigset_t terminationSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

std::function<void()> &action()
{
    static std::function<void()> instance;
    return instance;
}

int &signalDescriptor()
{
    static int descriptor = -1;
    return descriptor;
}
} // namespace

void TerminationSignals::block()
{
    const sigset_t set = terminationSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void TerminationSignals::install(std::function<void()> onSignal)
{
    action() = onSignal ? std::move(onSignal) : [] { QCoreApplication::quit(); };
    if (signalDescriptor() >= 0)
        return;
    block();
    const sigset_t set = terminationSet();
    signalDescriptor() = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signalDescriptor() < 0)
        return;
    auto *notifier = new QSocketNotifier(signalDescriptor(), QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        signalfd_siginfo info;
        bool received = false;
        while (::read(signalDescriptor(), &info, sizeof info) == ssize_t(sizeof info))
            received = true;
        if (received && action())
            action()();
    });
}

} // namespace vitrana
