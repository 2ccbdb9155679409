#pragma once

#include <QString>

namespace vitrana {

// The embedded Firebird engine keeps its lock and monitoring files in one
// folder shared by every user, /tmp/firebird unless FIREBIRD_LOCK names
// another. Made first by root or by the server package, a kiosk running as
// its own user cannot use it and cannot open the catalogue at all. So the
// browser and the catalogue tool give the engine a folder of the user's
// own before the client library is loaded.
//
// Each process gets a folder of its own under it, not one folder per
// user: a process killed while inside the engine (a kiosk stopped by the
// watchdog mid-attach, a tool killed mid-build) can leave a mutex held in
// the shared lock files, and every later engine using those files would
// wait on it for ever. Nothing is lost by not sharing them: the engine
// locks the database file itself, so two processes still cannot open one
// catalogue at the same time, whatever folder their lock files are in.
// A process holds a lock on a marker in its folder while it lives; the
// next process to start removes the folders whose marker nobody holds,
// which no reused process id can fake.
class EngineLockFolder
{
public:
    static constexpr const char *kVariable = "FIREBIRD_LOCK";
    // Names the folder a Vitrana process took for itself, so that a child
    // inheriting FIREBIRD_LOCK through the environment (the browser's
    // `vitrana-catalog check`, the kiosk's sync) knows the folder is its
    // parent's and takes one of its own: a killed child must not leave
    // its parent's engine waiting.
    static constexpr const char *kTakenVariable = "VITRANA_ENGINE_LOCK_FOLDER";

    // Leaves a FIREBIRD_LOCK set by the user or the service alone;
    // otherwise takes a new folder of this process's own under ownFolder(),
    // removes those of processes that are gone, and sets it. Returns the
    // folder the engine will use. Raises Error when the user's folder
    // cannot be made or is not safely the user's own; the engine then
    // keeps its default.
    static QString useOwn();
    // Under XDG_RUNTIME_DIR when there is one, else a folder named for the
    // user id under /tmp.
    static QString ownFolder();
};

} // namespace vitrana
