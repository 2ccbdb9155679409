#pragma once

// A catalogue on the real Firebird server that scripts/firebird-server.sh
// starts for the full check, for the tests and benchmarks that need the
// network between the kiosk and its catalogue. Shared with the benchmarks,
// so it needs no QtTest.

#include <atomic>
#include <optional>

#include <QCoreApplication>
#include <QFile>
#include <QUuid>

#include "Fixture.h"
#include "data/AttachAttempt.h"
#include "data/FbClient.h"

namespace vitrana::test {

// Where the server is and how to reach it, as the environment says.
struct TestServer
{
    static constexpr const char *kMissing =
        "no Firebird server for the tests: run scripts/firebird-server.sh start and "
        "eval \"$(scripts/firebird-server.sh env)\" (scripts/test.sh does both)";

    QString address;  // "127.0.0.1/PORT"
    QString folder;   // where the server may make databases
    QString userName;
    QString password;

    // Nothing when the environment names no server; the tests then skip.
    static std::optional<TestServer> fromEnvironment()
    {
        const QString address = qEnvironmentVariable("VITRANA_TEST_SERVER");
        const QString folder = qEnvironmentVariable("VITRANA_TEST_SERVER_DIR");
        if (address.isEmpty() || folder.isEmpty() || !qEnvironmentVariableIsSet("ISC_PASSWORD"))
            return std::nullopt;
        const QString user = qEnvironmentVariable("ISC_USER");
        return TestServer{address, folder, user.isEmpty() ? QStringLiteral("SYSDBA") : user,
                          qEnvironmentVariable("ISC_PASSWORD")};
    }

    // The port part of the address.
    quint16 port() const { return quint16(address.section(QLatin1Char('/'), 1).toUInt()); }

    // A database name for a new file in the server's folder, never used
    // before by any process, reached through the given "host/port".
    QString newDatabaseName(const QString &via) const
    {
        static std::atomic<int> made{0};
        return via + QLatin1Char(':') + folder + QStringLiteral("/%1-%2-%3.gdb")
                                                   .arg(QCoreApplication::applicationPid())
                                                   .arg(++made)
                                                   .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    }
};

// A catalogue file on the server for one test or benchmark, dropped at the
// end. The sandbox's catalogue becomes this one, and its settings file
// names it without a password, which comes from ISC_PASSWORD as on a site.
class ServerCatalogue
{
public:
    ServerCatalogue(const TestServer &server, Sandbox &sandbox)
        : m_server(server), m_path(server.newDatabaseName(server.address).section(QLatin1Char(':'), 1))
    {
        sandbox.useDatabase(nameVia(server.address), server.userName, server.password);
        writeSettings(sandbox, server.address);
    }

    ~ServerCatalogue()
    {
        try {
            drop();
        } catch (const Error &) {
            // Still attached somewhere: the folder is emptied when the
            // server stops.
        }
    }

    ServerCatalogue(const ServerCatalogue &) = delete;
    ServerCatalogue &operator=(const ServerCatalogue &) = delete;

    // The catalogue's name reached through another "host/port", such as
    // a forwarder's.
    QString nameVia(const QString &address) const { return address + QLatin1Char(':') + m_path; }
    QString name() const { return nameVia(m_server.address); }

    // The settings file of the sandbox names the catalogue through address.
    void writeSettings(const Sandbox &sandbox, const QString &address) const
    {
        sandbox.writeFile(QString::fromLatin1(Settings::kFileName),
                          QStringLiteral("[Database]\nName=%1\n").arg(nameVia(address)).toUtf8());
    }

private:
    void drop()
    {
        const std::vector<unsigned char> dpb = attachParameters(
            this->name(), DataModule::connectionParams(m_server.userName, m_server.password), false);
        const QByteArray name = this->name().toUtf8();
        fbErrors([&] {
            FbStatus status;
            Firebird::IProvider *provider = FbClient::dispatcher();
            Firebird::IAttachment *attachment = nullptr;
            try {
                attachment = provider->attachDatabase(&status, name.constData(), unsigned(dpb.size()), dpb.data());
                attachment->dropDatabase(&status);
            } catch (...) {
                if (attachment)
                    attachment->release();
                provider->release();
                throw;
            }
            provider->release();
        });
    }

    TestServer m_server;
    QString m_path;
};

} // namespace vitrana::test
