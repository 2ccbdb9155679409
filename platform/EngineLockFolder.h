#pragma once

#include <QString>

namespace vitrana {

// The embedded Firebird engine keeps its lock and monitoring files in one
// folder shared by every user, /tmp/firebird unless FIREBIRD_LOCK names
// another. Made first by root or by the server package, a kiosk running as
// its own user cannot use it and cannot open the catalogue at all. So the
// browser and the catalogue tool give the engine a folder of the user's
// own before the client library is loaded. Two processes still cannot
// open one catalogue at the same time: the engine locks the database file
// itself, whatever folder its lock files are in.
class EngineLockFolder
{
public:
    static constexpr const char *kVariable = "FIREBIRD_LOCK";

    // Leaves a FIREBIRD_LOCK that is already set alone; otherwise makes the
    // user's own folder and sets it. Returns the folder the engine will
    // use. Raises Error when the folder cannot be made or is not safely the
    // user's own; the engine then keeps its default.
    static QString useOwn();
    // Under XDG_RUNTIME_DIR when there is one, else a folder named for the
    // user id under /tmp.
    static QString ownFolder();
};

} // namespace vitrana
