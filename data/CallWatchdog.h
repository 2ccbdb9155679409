#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include <firebird/Interface.h>

namespace vitrana {

// Bounds the time a call on a server attachment may wait for the network.
// A cut cable leaves a call blocked for as long as the operating system
// keeps the connection (hours); the watchdog aborts the attachment's
// client side when the call's limit has passed, so the call fails with a
// network error at once. Termination signals abort every pending call, so
// the program can end while the server is gone.
class CallWatchdog
{
public:
    using Ticket = std::uint64_t;

    static CallWatchdog &instance();

    // The attachment is aborted when disarm() has not come within limit.
    Ticket arm(Firebird::IAttachment *attachment, std::chrono::milliseconds limit);
    // True when the call's limit passed and its attachment was aborted.
    // After it returns the watchdog no longer touches the attachment.
    bool disarm(Ticket ticket);
    // From any thread: aborts every armed call now, and every call armed
    // from now on as soon as it is armed.
    void abortAll();

    CallWatchdog(const CallWatchdog &) = delete;
    CallWatchdog &operator=(const CallWatchdog &) = delete;

private:
    CallWatchdog() = default;
    ~CallWatchdog();

    struct Armed
    {
        Firebird::IAttachment *attachment;
        std::chrono::steady_clock::time_point deadline;
        bool aborted = false;
    };

    void watch();
    static void abort(Armed &armed);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<Ticket, Armed> m_armed;
    Ticket m_nextTicket = 1;
    bool m_abortingAll = false;
    bool m_stopping = false;
    std::thread m_thread;
};

// Arms the watchdog for one call's scope; a null attachment (embedded
// catalogues, which wait on no network) arms nothing.
class CallDeadline
{
public:
    CallDeadline(Firebird::IAttachment *attachment, std::chrono::milliseconds limit)
        : m_ticket(attachment ? CallWatchdog::instance().arm(attachment, limit) : 0)
    {
    }
    ~CallDeadline() { expired(); }
    CallDeadline(const CallDeadline &) = delete;
    CallDeadline &operator=(const CallDeadline &) = delete;

    // Disarms; true when the limit passed and the call was aborted.
    bool expired()
    {
        if (m_ticket == 0)
            return m_expired;
        m_expired = CallWatchdog::instance().disarm(std::exchange(m_ticket, 0));
        return m_expired;
    }

private:
    CallWatchdog::Ticket m_ticket;
    bool m_expired = false;
};

} // namespace vitrana
