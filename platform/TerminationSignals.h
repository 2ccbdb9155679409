#pragma once

#include <functional>

namespace vitrana {

// A kiosk is stopped by its service manager with SIGTERM (or SIGINT from a
// terminal, SIGHUP when its session ends). Left to themselves these signals
// land in whichever thread runs, the embedded database engine's included,
// whose handlers keep the program running and whose interrupted threads
// can hang the closing of the catalogue. So they are blocked in every thread
// from the start and read on the event loop's thread instead, where they
// end the program as the exit button does: the transaction is committed and
// the catalogue closed.
class TerminationSignals
{
public:
    // First thing in main, before any thread starts: threads inherit it.
    static void block();
    // onSignal runs on the event loop's thread; by default the application
    // quits. Installing again replaces the action.
    static void install(std::function<void()> onSignal = {});
};

} // namespace vitrana
