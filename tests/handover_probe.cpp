// Built only under the thread sanitizer: proves that scripts/tsan.sh sees a
// race of ours that a Qt call reached, and that the hand-overs through
// ThreadHandover are not taken for races.
//
// Usage: handover_probe CASE
//   pool-race, post-race, slot-race: two threads write one plain int with
//     nothing between them; the sanitizer must report it (the test passes
//     on its report).
//   pool, post, result: the same int handed over through ThreadHandover;
//     the run must end clean.
#include <cstdio>
#include <functional>
#include <map>
#include <thread>

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include "platform/ThreadHandover.h"

using vitrana::ThreadHandover;

namespace {
// Not atomic and not locked: what each case hands over or races on. The
// cases run one at a time and end the program.
int shared = 0;

void finish(int expected)
{
    if (shared != expected)
        std::fprintf(stderr, "handover_probe: %d where %d was handed over\n", shared, expected);
    QCoreApplication::exit(shared == expected ? 0 : 1);
}

// A pool task writes what the screen's thread writes after starting it.
void poolRace()
{
    ThreadHandover::start(*QThreadPool::globalInstance(), [] { shared = 1; });
    shared = 2;
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::exit(0);
}

// Joined after the event loop: both of a race's accesses are made before
// the program ends, whichever comes first.
std::thread writer;

// A thread writes after posting its call, and the call reads.
void postRace()
{
    auto *app = QCoreApplication::instance();
    writer = std::thread([app] {
        ThreadHandover::post(app, [] {
            std::fprintf(stderr, "handover_probe: read %d\n", shared);
            QCoreApplication::exit(0);
        });
        shared = 1;
    });
}

// A timer's slot and a plain thread write at once: the race a whole-library
// suppression hides, as the slot is called from Qt.
void slotRace()
{
    writer = std::thread([] { shared = 1; });
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        shared = 2;
        QCoreApplication::exit(0);
    });
}

// Written here, read and written by the task, read here again from the call
// the task posts back.
void pool()
{
    shared = 1;
    auto *app = QCoreApplication::instance();
    ThreadHandover::start(*QThreadPool::globalInstance(), [app] {
        shared += 1;
        ThreadHandover::post(app, [] { finish(2); });
    });
}

// Written by a plain thread before posting, read by the posted call.
void post()
{
    auto *app = QCoreApplication::instance();
    writer = std::thread([app] {
        shared = 3;
        ThreadHandover::post(app, [] { finish(3); });
    });
}

// A result made on the pool, with the int written beside it, read through
// a watcher; the future's last reference may go on either thread.
void result()
{
    auto *watcher = new ThreadHandover::Watcher<QString>(QCoreApplication::instance());
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher] {
        const QString made = ThreadHandover::resultOf(watcher->future());
        watcher->deleteLater();
        finish(made == QStringLiteral("made") ? 4 : -1);
    });
    watcher->setFuture(ThreadHandover::run<QString>(*QThreadPool::globalInstance(), [] {
        shared = 4;
        return QStringLiteral("made");
    }));
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const std::map<QString, std::function<void()>> cases = {
        {QStringLiteral("pool-race"), poolRace}, {QStringLiteral("post-race"), postRace},
        {QStringLiteral("slot-race"), slotRace}, {QStringLiteral("pool"), pool},
        {QStringLiteral("post"), post},          {QStringLiteral("result"), result},
    };
    const auto chosen = cases.find(app.arguments().value(1));
    if (chosen == cases.end()) {
        std::fprintf(stderr, "usage: handover_probe pool-race|post-race|slot-race|pool|post|result\n");
        return 2;
    }
    QTimer::singleShot(0, &app, chosen->second);
    const int status = app.exec();
    if (writer.joinable())
        writer.join();
    QThreadPool::globalInstance()->waitForDone();
    return status;
}
