#pragma once

#include <QString>

namespace vitrana {

// The site's settings: database user, password and name, and the web
// address of the link labels. Read from an INI file (vitrana.ini in the
// program's folder unless the command line names another); the Firebird
// conventions ISC_USER and ISC_PASSWORD override the file.
class Settings
{
public:
    static constexpr const char *kFileName = "vitrana.ini";
    static constexpr const char *kDefaultUser = "SYSDBA";
    static constexpr const char *kDefaultWebAddress = "www.korvel.com.tr";
    static constexpr const char *kDatabaseFile = "VITRANA.GDB";

    // A missing file gives the defaults. A file that cannot be read, or that
    // holds a password and can be read by group or others, raises an Error.
    static Settings load(const QString &fileName);
    static QString defaultFileName();

    QString userName() const { return m_userName; }
    QString password() const { return m_password; }
    // Either an absolute path or "host:/path" for a Firebird server.
    QString databaseName() const;
    QString webAddress() const { return m_webAddress; }

private:
    QString m_userName = QString::fromLatin1(kDefaultUser);
    QString m_password;
    QString m_databaseName;
    QString m_webAddress = QString::fromLatin1(kDefaultWebAddress);
};

} // namespace vitrana
