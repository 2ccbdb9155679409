#pragma once

#include <functional>

namespace vitrana {

// A kiosk is stopped by its service manager with SIGTERM (or SIGINT from a
// terminal, SIGHUP when its session ends). Left to themselves these signals
// land in whichever thread runs, the embedded database engine's included,
// whose handlers keep the program running and whose interrupted threads
// can hang the closing of the catalogue. So they are blocked in every thread
// from the start and taken by one thread of their own, which hands them to
// the event loop's thread, where they end the program as the exit button
// does: the transaction is committed and the catalogue closed. That thread
// may itself be waiting on a server gone silent; the urgent action, run at
// once on the signals' thread, frees it. The same thread takes SIGUSR1, by
// which the staff ask for something without ending the program.
class TerminationSignals
{
public:
    // First thing in main, before any thread starts: threads inherit it.
    static void block();
    // onSignal runs on the event loop's thread; by default the application
    // quits. Installing again replaces the action.
    static void install(std::function<void()> onSignal = {});
    // Runs on the signals' own thread, before onSignal; must be safe to
    // call from any thread.
    static void setUrgentAction(std::function<void()> urgent);
    // Runs on the event loop's thread for each SIGUSR1; none (the default)
    // leaves the signal unanswered.
    static void setRequestAction(std::function<void()> onRequest);
};

} // namespace vitrana
