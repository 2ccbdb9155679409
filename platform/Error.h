#pragma once

#include <exception>

#include <QString>

namespace vitrana {

// The one error type of the program: it carries the text the user sees.
// Raised by the data, picture and file layers; turned into the error box
// in exactly one place (ErrorBox::guard).
class Error : public std::exception
{
public:
    // A lost connection is not the visitor's business: the connection's
    // own watcher tells once and brings the catalogue back, so the error
    // box only logs such failures.
    enum class Cause { Ordinary, ConnectionLost };

    explicit Error(QString message, Cause cause = Cause::Ordinary)
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()), m_cause(cause)
    {
    }
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }
    Cause cause() const noexcept { return m_cause; }
    bool connectionLost() const noexcept { return m_cause == Cause::ConnectionLost; }

private:
    QString m_message;
    QByteArray m_utf8;
    Cause m_cause;
};

} // namespace vitrana
