#pragma once

#include <chrono>

#include <QObject>
#include <QStringList>

#include <firebird/Interface.h>

#include "data/CallWatchdog.h"
#include "data/FbClient.h"
#include "platform/Error.h"

namespace vitrana {

class Transaction;

// One attachment to a Firebird database: a file in embedded mode, or
// "host:/path" on a server. The parameters are kept as "name=value" lines,
// as the connection settings are written.
//
// Every call that reaches the attachment goes through call(): on a server
// it is bounded in time, and a failure that means the connection is gone
// (the network, a shutdown, an attachment ended by an administrator) marks
// it lost. A lost database is no longer connected(); connectionLost() says
// so once, from the event loop, and disconnect() still releases every
// handle.
class Database : public QObject
{
    Q_OBJECT
public:
    // How long a call on a server may wait for an answer.
    static constexpr std::chrono::milliseconds kCallLimit{10000};
    // The same while the database is being left, which must never keep
    // a closing program waiting.
    static constexpr std::chrono::milliseconds kLeaveLimit{2000};

    explicit Database(QObject *parent = nullptr);
    ~Database() override;

    void setDatabaseName(const QString &name) { m_databaseName = name; }
    QString databaseName() const { return m_databaseName; }
    QStringList &params() { return m_params; }
    const QStringList &params() const { return m_params; }
    // A name that reaches a Firebird server rather than a file.
    static bool namesServer(const QString &databaseName);

    // Ends a transaction that is still active with its default action.
    void setDefaultTransaction(Transaction *transaction) { m_defaultTransaction = transaction; }

    // Attaches on this thread; a server that does not answer is given up
    // after the connect time-out.
    void connect();
    // Takes over an attachment made elsewhere for this name (on a worker
    // thread, see AttachAttempt).
    void adopt(Firebird::IAttachment *attachment);
    void disconnect();
    // Puts a fresh attachment in place of one found dead while idle, for
    // the same name. Those using the old one are told before and after,
    // so they can come back as they were (a list at its row).
    void renew(Firebird::IAttachment *fresh);
    bool connected() const { return m_attachment != nullptr && !m_lost; }
    bool lost() const { return m_lost; }

    // A new database with the catalogue's character set and dialect;
    // the result is connected.
    void create();

    Firebird::IAttachment *attachment() const;

    // Runs work that uses the attachment, turning a Firebird failure into
    // Error; see the class comment.
    template<typename Work>
    auto call(Work &&work) -> decltype(work());

    // When the last call ended: an attachment called since is alive.
    std::chrono::steady_clock::time_point lastCallEnded() const { return m_lastCallEnded; }

    void setCallLimit(std::chrono::milliseconds limit) { m_callLimit = limit; }
    std::chrono::milliseconds callLimit() const { return m_callLimit; }

Q_SIGNALS:
    // Statements and cursors must be released before the attachment goes.
    void aboutToDisconnect();
    void connectionLost(const QString &message);
    // Around renew(): aboutToRenew comes before aboutToDisconnect, renewed
    // once the fresh attachment is in place.
    void aboutToRenew();
    void renewed();

private:
    void open(bool create);
    Error noteFailure(const Error &error, bool expired);

    QString m_databaseName;
    QStringList m_params;
    Transaction *m_defaultTransaction = nullptr;
    Firebird::IAttachment *m_attachment = nullptr;
    bool m_remote = false;
    bool m_lost = false;
    std::chrono::milliseconds m_callLimit = kCallLimit;
    std::chrono::steady_clock::time_point m_lastCallEnded = std::chrono::steady_clock::now();
};

template<typename Work>
auto Database::call(Work &&work) -> decltype(work())
{
    CallDeadline deadline(m_remote ? m_attachment : nullptr, m_callLimit);
    struct Stamp
    {
        std::chrono::steady_clock::time_point &ended;
        ~Stamp() { ended = std::chrono::steady_clock::now(); }
    } stamp{m_lastCallEnded};
    try {
        return fbErrors(std::forward<Work>(work));
    } catch (const Error &error) {
        throw noteFailure(error, deadline.expired());
    }
}

} // namespace vitrana
