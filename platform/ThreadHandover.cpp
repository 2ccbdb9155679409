#include "platform/ThreadHandover.h"

#include <QMetaObject>
#include <QRunnable>
#include <QThreadPool>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
// The sanitizer's runtime has these without a header of their own.
extern "C" void AnnotateIgnoreReadsBegin(const char *file, int line);
extern "C" void AnnotateIgnoreReadsEnd(const char *file, int line);
extern "C" void AnnotateIgnoreWritesBegin(const char *file, int line);
extern "C" void AnnotateIgnoreWritesEnd(const char *file, int line);
#endif

namespace vitrana {

namespace {
// A pool task that is its own mark: the pool's thread knows the task from
// the address it is run at, without reading anything the starting thread
// wrote, and deletes it after run().
class HandedTask : public QRunnable
{
public:
    explicit HandedTask(std::function<void()> work) : m_work(std::move(work)) {}

    void run() override
    {
        ThreadHandover::received(this);
        m_work();
    }

private:
    std::function<void()> m_work;
};

// Qt's move of a call into the event it posts, made inside the template
// of invokeMethod() in our code after the mark and read by the receiving
// thread after its own: seen by the sanitizer, it would be a race in every
// posted call. The event is Qt's storage for the hand-over, ordered by the
// queue's lock, so it is not checked; the call's own captures were made
// before the mark, where std::function keeps them, and are checked.
class UncheckedCopy
{
public:
    UncheckedCopy()
    {
#if defined(__SANITIZE_THREAD__)
        AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
        AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
#endif
    }
    ~UncheckedCopy()
    {
#if defined(__SANITIZE_THREAD__)
        AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
        AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
#endif
    }
    UncheckedCopy(const UncheckedCopy &) = delete;
    UncheckedCopy &operator=(const UncheckedCopy &) = delete;
};
} // namespace

void ThreadHandover::sent([[maybe_unused]] const void *channel)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void *>(channel));
#endif
}

void ThreadHandover::received([[maybe_unused]] const void *channel)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void *>(channel));
#endif
}

void ThreadHandover::start(QThreadPool &pool, std::function<void()> work)
{
    auto *task = new HandedTask(std::move(work));
    sent(task);
    pool.start(task);
}

void ThreadHandover::post(QObject *receiver, std::function<void()> call)
{
    // The receiving thread cannot tell which posted call it runs without
    // reading what this thread wrote: the mark is on the thread, whose
    // posted events Qt takes under one lock.
    auto deliver = [call = std::move(call)] {
        received(QThread::currentThread());
        call();
    };
    sent(receiver->thread());
    const UncheckedCopy unchecked;
    QMetaObject::invokeMethod(receiver, std::move(deliver), Qt::QueuedConnection);
}

void ThreadHandover::call(QObject *receiver, std::function<void()> call)
{
    QThread *caller = QThread::currentThread();
    auto deliver = [call = std::move(call), caller] {
        received(QThread::currentThread());
        call();
        sent(caller);
    };
    sent(receiver->thread());
    {
        const UncheckedCopy unchecked;
        QMetaObject::invokeMethod(receiver, std::move(deliver), Qt::BlockingQueuedConnection);
    }
    received(caller);
}

} // namespace vitrana
