#pragma once

class QObject;
class QWidget;

namespace vitrana {

// What systemd learns from a kiosk run as a Type=notify service: that it
// is ready once the home page has painted, and, from a timer on the GUI
// thread, that this thread still runs, so a hung window is restarted.
// Outside systemd (no NOTIFY_SOCKET, no WATCHDOG_USEC) nothing is sent and
// no timer runs.
class ServiceManager
{
public:
    // READY=1 once page has painted for the first time.
    static void notifyReadyAfterFirstPaint(QWidget *page);
    // WATCHDOG=1 at half the interval the service manager asks for, from a
    // timer owned by owner; returns whether the watchdog is on.
    static bool startWatchdog(QObject *owner);
};

} // namespace vitrana
