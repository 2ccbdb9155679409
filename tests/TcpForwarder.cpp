#include "TcpForwarder.h"

#include <list>

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include "platform/Error.h"
#include "platform/ThreadHandover.h"

namespace vitrana::test {

// The forwarder's sockets, all owned by and used on the forwarder's thread.
class ForwarderLinks : public QObject
{
public:
    ForwarderLinks(TcpForwarder &owner, QString targetHost, quint16 targetPort)
        : m_owner(owner), m_targetHost(std::move(targetHost)), m_targetPort(targetPort)
    {
    }

    quint16 listen()
    {
        m_server = new QTcpServer(this);
        if (!m_server->listen(QHostAddress::LocalHost, 0))
            return 0;
        QObject::connect(m_server, &QTcpServer::newConnection, this, [this] { accept(); });
        return m_server->serverPort();
    }

    void applyMode()
    {
        switch (m_owner.mode()) {
        case TcpForwarder::Mode::Refuse:
            dropAll();
            break;
        case TcpForwarder::Mode::Pass:
            for (auto link = m_links.begin(); link != m_links.end();)
                link = pass(link);
            break;
        case TcpForwarder::Mode::Swallow:
            break;
        }
        countHeld();
    }

    void dropAll()
    {
        for (Link &link : m_links) {
            discard(link.client, false);
            discard(link.server, false);
        }
        m_links.clear();
        countHeld();
    }

    // Before the thread ends: nothing of ours may outlive it.
    void closeAll()
    {
        dropAll();
        delete m_server;
        m_server = nullptr;
    }

private:
    struct Link
    {
        QPointer<QTcpSocket> client;
        QPointer<QTcpSocket> server;
        bool ended = false; // one side has closed
    };
    using Links = std::list<Link>;

    void accept()
    {
        while (QTcpSocket *client = m_server->nextPendingConnection()) {
            if (m_owner.mode() == TcpForwarder::Mode::Refuse) {
                client->abort();
                client->deleteLater();
                continue;
            }
            auto *server = new QTcpSocket(this);
            client->setParent(this);
            m_links.push_back({client, server});
            auto link = std::prev(m_links.end());
            for (QTcpSocket *socket : {client, server}) {
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, link] { onTraffic(link); });
                QObject::connect(socket, &QTcpSocket::disconnected, this, [this, link] { onEnded(link); });
                QObject::connect(socket, &QTcpSocket::errorOccurred, this, [this, link] { onEnded(link); });
            }
            server->connectToHost(m_targetHost, m_targetPort);
        }
    }

    void move(QTcpSocket *from, QTcpSocket *to, bool toClient)
    {
        if (!from || !to || from->bytesAvailable() <= 0)
            return;
        const QByteArray bytes = from->readAll();
        to->write(bytes);
        if (!toClient)
            return;
        m_owner.m_passedBytes += bytes.size();
        // The switch comes after this pass is over: it may end the links
        // being walked.
        if (m_switchAt >= 0 && m_owner.m_passedBytes >= m_switchAt) {
            m_switchAt = -1;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_owner.m_mode = m_switchTo;
                    applyMode();
                },
                Qt::QueuedConnection);
        }
    }

public:
    void switchAfter(qint64 bytes, TcpForwarder::Mode mode)
    {
        m_switchAt = m_owner.m_passedBytes + bytes;
        m_switchTo = mode;
    }

private:
    void onTraffic(Links::iterator link)
    {
        if (m_owner.mode() == TcpForwarder::Mode::Pass)
            pass(link);
        countHeld();
    }

    void onEnded(Links::iterator link)
    {
        link->ended = true;
        // A cut cable tells neither side that the other has gone.
        if (m_owner.mode() == TcpForwarder::Mode::Pass)
            pass(link);
    }

    // Passes on whatever is waiting on the link; a link that one side has
    // closed is closed on the other side too once its bytes are through.
    Links::iterator pass(Links::iterator link)
    {
        move(link->client, link->server, false);
        move(link->server, link->client, true);
        if (!link->ended)
            return std::next(link);
        discard(link->client, true);
        discard(link->server, true);
        return m_links.erase(link);
    }

    // The link's handlers refer to its place in the list: they go first,
    // so that closing cannot call back into a link being removed.
    void discard(QTcpSocket *socket, bool graceful)
    {
        if (!socket)
            return;
        socket->disconnect(this);
        if (graceful)
            socket->disconnectFromHost();
        else
            socket->abort();
        socket->deleteLater();
    }

    void countHeld()
    {
        qint64 held = 0;
        for (const Link &link : m_links) {
            for (QTcpSocket *socket : {link.client.data(), link.server.data()})
                held += socket ? socket->bytesAvailable() : 0;
        }
        m_owner.m_heldBytes = held;
    }

    TcpForwarder &m_owner;
    QString m_targetHost;
    quint16 m_targetPort;
    QTcpServer *m_server = nullptr;
    Links m_links;
    qint64 m_switchAt = -1;
    TcpForwarder::Mode m_switchTo = TcpForwarder::Mode::Pass;
};

TcpForwarder::TcpForwarder(const QString &targetHost, quint16 targetPort, Mode mode) : m_mode(mode)
{
    m_links = new ForwarderLinks(*this, targetHost, targetPort);
    m_links->moveToThread(&m_thread);
    m_thread.start();
    ThreadHandover::call(m_links, [this] { m_port = m_links->listen(); });
    if (m_port == 0) {
        shutDown();
        throw Error(QStringLiteral("the forwarder cannot listen on 127.0.0.1"));
    }
}

TcpForwarder::~TcpForwarder()
{
    shutDown();
}

void TcpForwarder::shutDown()
{
    ThreadHandover::call(m_links, [this] { m_links->closeAll(); });
    m_thread.quit();
    m_thread.wait();
    // The thread has ended: what it owned is gone but this, which has
    // nothing left to do there.
    delete m_links;
    m_links = nullptr;
}

QString TcpForwarder::address() const
{
    return QStringLiteral("127.0.0.1/%1").arg(m_port);
}

void TcpForwarder::setMode(Mode mode)
{
    m_mode = mode;
    ThreadHandover::call(m_links, [this] { m_links->applyMode(); });
}

void TcpForwarder::switchAfter(qint64 bytes, Mode mode)
{
    ThreadHandover::call(m_links, [this, bytes, mode] { m_links->switchAfter(bytes, mode); });
}

void TcpForwarder::dropConnections()
{
    ThreadHandover::call(m_links, [this] { m_links->dropAll(); });
}

} // namespace vitrana::test
