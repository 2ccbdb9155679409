#pragma once

#include <atomic>
#include <memory>

#include <QString>
#include <QThread>

namespace vitrana::test {

class ForwarderLinks;

// Stands between a client and a server on the loopback address, on a port
// of its own, and plays the network between them: it passes the traffic,
// refuses the client, or swallows everything like a cut cable. It runs on
// a thread of its own, so a client that waits on the network inside the
// test's own thread still gets its bytes through.
class TcpForwarder
{
public:
    enum class Mode {
        // Connections are closed as soon as they arrive, and the open ones
        // are dropped: a server that is down.
        Refuse,
        Pass,
        // Connections are taken and kept, but nothing goes either way;
        // held bytes go on once the mode is Pass again.
        Swallow,
    };

    // Raises Error when no port can be listened on.
    TcpForwarder(const QString &targetHost, quint16 targetPort, Mode mode = Mode::Pass);
    ~TcpForwarder();
    TcpForwarder(const TcpForwarder &) = delete;
    TcpForwarder &operator=(const TcpForwarder &) = delete;

    quint16 port() const { return m_port; }
    // "127.0.0.1/PORT", the server part of a Firebird database name.
    QString address() const;

    Mode mode() const { return m_mode; }
    // Takes effect for every connection before it returns.
    void setMode(Mode mode);
    // Once that many more bytes have gone from the server to the client,
    // the forwarder takes the mode by itself: a link cut in the middle of
    // a transfer.
    void switchAfter(qint64 bytes, Mode mode);
    qint64 passedBytes() const { return m_passedBytes; }
    // Ends every open connection at once, as a server that restarts would.
    void dropConnections();
    // Bytes received while swallowing and not passed on (yet): a client
    // that has sent a request which cannot be answered.
    qint64 heldBytes() const { return m_heldBytes; }

private:
    friend class ForwarderLinks;

    void shutDown();

    std::atomic<Mode> m_mode;
    std::atomic<qint64> m_heldBytes{0};
    std::atomic<qint64> m_passedBytes{0};
    quint16 m_port = 0;
    QThread m_thread;
    ForwarderLinks *m_links = nullptr;
};

} // namespace vitrana::test
