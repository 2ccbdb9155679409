#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThread>

class QThreadPool;

namespace vitrana {

// Hands work and results between threads through Qt, and tells the thread
// sanitizer of the order Qt keeps while doing so. Qt's pool queue, its
// posted events and its futures order a hand-over with a mutex and atomics
// inside libQt6Core, which is built without the sanitizer: it sees the
// sending thread's writes and the receiving thread's reads with nothing
// between them and calls every hand-over a race. Each function here marks
// the order at our side of Qt's, as the sanitizer would have seen it had Qt
// been built with it, so what is left to report is a race of ours. Outside
// a -fsanitize=thread build the marks are nothing, and these are Qt's own
// calls.
//
// A mark is made on what Qt orders the hand-over by: the pool task itself,
// or the thread a call or result is delivered to (its posted events share
// one lock). So the sanitizer orders no more than Qt does.
class ThreadHandover
{
public:
    ThreadHandover() = delete;

    // work runs on pool after everything this thread did before the call.
    static void start(QThreadPool &pool, std::function<void()> work);

    // call runs on receiver's thread, from its event loop, after everything
    // this thread did before the call; dropped when receiver is gone first.
    static void post(QObject *receiver, std::function<void()> call);

    // call runs on receiver's thread, from its event loop, and this thread
    // waits for it: what either did before is ordered before what the
    // other does after. receiver lives on another thread.
    static void call(QObject *receiver, std::function<void()> call);

    // work's result, made on pool, for a QFuture whose result() (or a
    // watcher's) is read on the calling thread through resultOf().
    template<typename Result>
    static QFuture<Result> run(QThreadPool &pool, std::function<Result()> work)
    {
        auto promise = std::make_shared<QPromise<Result>>();
        promise->start();
        QFuture<Result> future = promise->future();
        QThread *reader = QThread::currentThread();
        start(pool, [promise, reader, work = std::move(work)]() mutable {
            try {
                promise->addResult(work());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            finish(std::move(*promise), reader);
        });
        return future;
    }

    // Finishes promise with result for a future read on reader's thread
    // through resultOf(), and drops it.
    template<typename Result>
    static void finish(QPromise<Result> promise, Result result, QThread *reader)
    {
        promise.addResult(std::move(result));
        finish(std::move(promise), reader);
    }

    // Finishes promise, its result or failure given, for reader.
    template<typename Result>
    static void finish(QPromise<Result> promise, QThread *reader)
    {
        sent(reader);
        promise.finish();
        // The last reference frees the result: after the reader has read
        // it, when the reader let its future go first.
        received(reader);
    }

    // The result of a future made by run() or finished by finish() for this
    // thread; waits when it has not finished.
    template<typename Result>
    static Result resultOf(QFuture<Result> future)
    {
        future.waitForFinished();
        received(QThread::currentThread());
        Result result = future.result();
        sent(QThread::currentThread());
        return result;
    }

    // The watcher for a future made by run() or finished by finish() for
    // this thread. A watcher that goes before its finished() was handled,
    // with its window, may hold the future's last reference and so free
    // the result unread: that is ordered after the thread that made it when
    // it had finished (a decode still running keeps its own reference).
    template<typename Result>
    class Watcher : public QFutureWatcher<Result>
    {
    public:
        using QFutureWatcher<Result>::QFutureWatcher;
        ~Watcher() override { received(QThread::currentThread()); }
    };

    // The marks themselves, for a hand-over of our own through Qt: what a
    // thread did before sent(channel) happens before what another thread
    // does after a later received(channel).
    static void sent(const void *channel);
    static void received(const void *channel);
};

} // namespace vitrana
