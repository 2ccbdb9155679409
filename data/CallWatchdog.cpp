#include "data/CallWatchdog.h"

#include "data/FbClient.h"

namespace vitrana {

using namespace Firebird;

CallWatchdog &CallWatchdog::instance()
{
    static CallWatchdog watchdog;
    return watchdog;
}

CallWatchdog::~CallWatchdog()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

CallWatchdog::Ticket CallWatchdog::arm(IAttachment *attachment, std::chrono::milliseconds limit)
{
    const std::lock_guard lock(m_mutex);
    // Only programs that talk to a server start the thread.
    if (!m_thread.joinable())
        m_thread = std::thread([this] { watch(); });
    const Ticket ticket = m_nextTicket++;
    Armed &armed = m_armed.emplace(ticket, Armed{attachment, std::chrono::steady_clock::now() + limit}).first->second;
    if (m_abortingAll)
        abort(armed);
    m_changed.notify_all();
    return ticket;
}

bool CallWatchdog::disarm(Ticket ticket)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_armed.find(ticket);
    if (found == m_armed.end())
        return false;
    const bool aborted = found->second.aborted;
    m_armed.erase(found);
    return aborted;
}

void CallWatchdog::abortAll()
{
    const std::lock_guard lock(m_mutex);
    m_abortingAll = true;
    for (auto &[ticket, armed] : m_armed)
        abort(armed);
}

void CallWatchdog::abort(Armed &armed)
{
    if (armed.aborted)
        return;
    armed.aborted = true;
    // Abort closes the client's end of the connection without a word to
    // the server, which is what frees a call waiting on a dead link; the
    // server drops the attachment when it notices. Called with the mutex
    // held, so the attachment cannot be released meanwhile.
    IStatus *status = FbClient::master()->getStatus();
    CheckStatusWrapper wrapper(status);
    armed.attachment->cancelOperation(&wrapper, fb_cancel_abort);
    status->dispose();
}

void CallWatchdog::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        auto next = std::chrono::steady_clock::time_point::max();
        const auto now = std::chrono::steady_clock::now();
        for (auto &[ticket, armed] : m_armed) {
            if (armed.aborted)
                continue;
            if (armed.deadline <= now)
                abort(armed);
            else
                next = std::min(next, armed.deadline);
        }
        if (next == std::chrono::steady_clock::time_point::max())
            m_changed.wait(lock);
        else
            m_changed.wait_until(lock, next);
    }
}

} // namespace vitrana
