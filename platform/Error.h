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
    explicit Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace vitrana
