#pragma once

// What the catalogue sync's tests and benchmark share: the catalogue tool
// run as a site runs it, GnuPG keys made for the test in a home of their
// own, the web server that scripts/web-server.sh started on 127.0.0.1, and
// a kiosk's folder with its [Sync] settings.

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "platform/Error.h"

namespace vitrana::test {

struct ToolRun
{
    int exitCode = -1;
    QString output;
    QString errors;
};

inline ToolRun runProgram(const QString &program, const QStringList &arguments, int timeoutMs = 10 * 60 * 1000)
{
    QProcess process;
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        run.errors = program + QStringLiteral(" did not finish");
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

inline ToolRun runTool(const QStringList &arguments)
{
    return runProgram(QStringLiteral(VITRANA_CATALOG_TOOL), arguments);
}

// A GnuPG home with one signing key of its own, made for the test; its
// agent ends with it.
class GpgHome
{
public:
    explicit GpgHome(const QString &name)
    {
        if (!m_dir.isValid())
            throw Error(QStringLiteral("cannot make a temporary folder"));
        QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const ToolRun made = gpg({QStringLiteral("--passphrase"), QString(), QStringLiteral("--quick-gen-key"),
                                  name + QStringLiteral(" <sync-test@example.invalid>"), QStringLiteral("ed25519"),
                                  QStringLiteral("sign"), QStringLiteral("never")});
        if (made.exitCode != 0)
            throw Error(QStringLiteral("gpg made no key: ") + made.errors);
        const ToolRun listed = gpg({QStringLiteral("--with-colons"), QStringLiteral("--list-secret-keys")});
        for (const QString &line : listed.output.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("fpr:")) && m_key.isEmpty())
                m_key = line.section(QLatin1Char(':'), 9, 9);
        }
        const ToolRun exported = gpg({QStringLiteral("--output"), publicKeyFile(), QStringLiteral("--export"), m_key});
        if (m_key.isEmpty() || exported.exitCode != 0)
            throw Error(QStringLiteral("gpg exported no key: ") + exported.errors);
    }
    ~GpgHome()
    {
        runProgram(QStringLiteral("gpgconf"), {QStringLiteral("--homedir"), home(), QStringLiteral("--kill"), QStringLiteral("all")});
    }
    GpgHome(const GpgHome &) = delete;
    GpgHome &operator=(const GpgHome &) = delete;

    QString home() const { return m_dir.path() + QStringLiteral("/home"); }
    QString key() const { return m_key; }
    QString publicKeyFile() const { return m_dir.path() + QStringLiteral("/public.gpg"); }

private:
    ToolRun gpg(const QStringList &arguments)
    {
        QDir().mkpath(home());
        QFile::setPermissions(home(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return runProgram(QStringLiteral("gpg"), QStringList{QStringLiteral("--homedir"), home(), QStringLiteral("--batch"),
                                                             QStringLiteral("--pinentry-mode"), QStringLiteral("loopback")}
                                                     + arguments);
    }

    QTemporaryDir m_dir;
    QString m_key;
};

// The web server the project's script started; empty when it was not.
struct WebServer
{
    QString root = qEnvironmentVariable("VITRANA_TEST_WEB_ROOT");
    QString url = qEnvironmentVariable("VITRANA_TEST_WEB_URL");
    QString log = qEnvironmentVariable("VITRANA_TEST_WEB_LOG");
    static constexpr const char *kMissing =
        "No web server: run `bash scripts/web-server.sh start; eval \"$(bash scripts/web-server.sh env)\"` first";

    bool running() const { return !root.isEmpty() && !url.isEmpty(); }
    // The requests logged since the log was last emptied: "GET /path 200 1234".
    QStringList requests() const
    {
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    void forgetRequests() const { QFile(log).resize(0); }
    qint64 bytesSent() const
    {
        qint64 bytes = 0;
        for (const QString &request : requests())
            bytes += request.section(QLatin1Char(' '), 3, 3).toLongLong();
        return bytes;
    }
};

// Each file of a folder by its path inside, with its content's hash.
inline QMap<QString, QByteArray> snapshot(const QString &folder, const QStringList &leftOut = {})
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relative = QDir(folder).relativeFilePath(it.filePath());
        if (leftOut.contains(relative))
            continue;
        QFile file(it.filePath());
        if (!file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("cannot read ") + it.filePath());
        files.insert(relative, QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return files;
}

// A kiosk's folder: its settings with a [Sync] group and the catalogue
// folder it shows, which the sync fills.
class KioskFolder
{
public:
    KioskFolder(const QString &source, const QString &keyFile, const QString &under = QString())
        : m_dir(under.isEmpty() ? QDir::tempPath() + QStringLiteral("/vitrana-kiosk-XXXXXX")
                                : under + QStringLiteral("/kiosk-XXXXXX"))
    {
        if (!m_dir.isValid())
            throw Error(QStringLiteral("cannot make a temporary folder"));
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Sync/Source"), source);
        settings.setValue(QStringLiteral("Sync/GpgKeyFile"), keyFile);
        settings.sync();
    }
    QString settingsFile() const { return m_dir.path() + QStringLiteral("/kiosk.ini"); }
    QString catalogue() const { return m_dir.path() + QStringLiteral("/catalogue"); }
    QString previous() const { return catalogue() + QStringLiteral(".previous"); }
    QString repository() const { return catalogue() + QStringLiteral(".ostree"); }
    QString path() const { return m_dir.path(); }

    ToolRun sync() const
    {
        return runTool({QStringLiteral("sync"), catalogue(), QStringLiteral("--settings"), settingsFile()});
    }
    // The folders beside the catalogue: no work folder may be left.
    QStringList entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private:
    QTemporaryDir m_dir;
};

} // namespace vitrana::test
