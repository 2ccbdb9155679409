#pragma once

#include <thread>

#include <QString>

namespace vitrana {

// The embedded engine's first attach to a database in a process costs
// several times what every later one does: before it answers, the engine
// looks for the ICU libraries by trying every version's file name in turn,
// a dlopen each. A process that will attach soon, but first waits on
// something else (the sync on the network and gpg), pays that on a worker
// meanwhile: it attaches a private copy of a database it names, with the
// same parameters as every attach here, and detaches at once, so the
// attach it waits for is a second one.
//
// Nothing the caller uses is opened or written: the copy goes to a folder
// of the warm-up's own (inside the process's engine lock folder when it
// has one, which a killed process's successor removes) and is removed
// with it. A file that is missing, unreadable or too big to copy within
// the wait makes it do nothing; any failure only leaves the next attach a
// first one.
class EngineWarmUp
{
public:
    // Bigger databases are not copied: the copy would outlast the wait it
    // is meant to fill.
    static constexpr qint64 kLargestCopy = 16 * 1024 * 1024;

    // Starts the worker at once.
    explicit EngineWarmUp(const QString &databaseFile);
    // finish()
    ~EngineWarmUp();
    EngineWarmUp(const EngineWarmUp &) = delete;
    EngineWarmUp &operator=(const EngineWarmUp &) = delete;

    // Waits for the worker: afterwards nothing of the warm-up is open.
    void finish();

private:
    std::thread m_worker;
};

} // namespace vitrana
