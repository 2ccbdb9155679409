// The catalogue on a real Firebird server, reached directly or through a
// forwarder that plays the network: what passes, what is refused, what
// stalls; the password from the environment; and whether a kiosk's open
// list holds back the server's garbage collection.

#include <future>

#include "ServerFixture.h"
#include "TcpForwarder.h"
#include "TestSupport.h"

using namespace vitrana;
using namespace vitrana::test;

namespace {

constexpr int kProducts = 1000;
constexpr int kQuickMs = 10000; // far below the client's own connect time-out

// The garbage collection markers of MON$DATABASE.
struct Markers
{
    qint64 oldestActive = 0;
    qint64 oldestSnapshot = 0;
};


qint64 scalar(DataModule &dm, const QString &sql)
{
    Statement statement(dm.database(), dm.transaction(), sql);
    statement.execute();
    return statement.outputInteger(0);
}

} // namespace

class ServerTest : public QObject
{
    Q_OBJECT

    std::optional<TestServer> m_server;
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<ServerCatalogue> m_catalogue;
    int m_group = 0;

    std::unique_ptr<DataModule> attach(const QString &name,
                                       Transaction::Mode mode = Transaction::Mode::ReadOnly) const
    {
        auto dm = std::make_unique<DataModule>(mode);
        dm->connectDatabase(name, m_server->userName, m_server->password);
        return dm;
    }

    // A fresh look at the markers: the monitoring tables keep one picture
    // per transaction, so each look commits first.
    static Markers markers(DataModule &monitor)
    {
        monitor.transaction()->commit();
        Statement statement(monitor.database(), monitor.transaction(),
                            QStringLiteral("select MON$OLDEST_ACTIVE, MON$OLDEST_SNAPSHOT from MON$DATABASE"));
        statement.execute();
        return {statement.outputInteger(0), statement.outputInteger(1)};
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = TestServer::fromEnvironment();
        if (!m_server)
            QSKIP(TestServer::kMissing);
        m_sandbox = std::make_unique<Sandbox>();
        m_catalogue = std::make_unique<ServerCatalogue>(*m_server, *m_sandbox);
        m_sandbox->createCatalogue();
        auto writer = m_sandbox->writer();
        writer->addLanguage(languageRow(QStringLiteral("Language TR"), QStringLiteral("TR")));
        m_group = writer->addGroup(QStringLiteral("ALL"), namesIn(QStringLiteral("All")));
        for (int i = 1; i <= kProducts; ++i) {
            writer->addProduct({QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')), 0, 0,
                                namesIn(QStringLiteral("Product %1").arg(i)), {}});
            writer->linkToGroup(m_group);
        }
        writer->commit();
    }

    void cleanupTestCase()
    {
        m_catalogue.reset();
        m_sandbox.reset();
    }

    void forwarderPassesAnAttachAndAQuery()
    {
        TcpForwarder forwarder(QStringLiteral("127.0.0.1"), m_server->port());
        auto dm = attach(m_catalogue->nameVia(forwarder.address()));
        QCOMPARE(scalar(*dm, QStringLiteral("select count(*) from DATA")), qint64(kProducts));
        QCOMPARE(scalar(*dm, QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$ATTACHMENT_ID = "
                                            "CURRENT_CONNECTION and MON$REMOTE_PROTOCOL = 'TCPv4'")),
                 qint64(1));
    }

    void refusedServerFailsTheAttachAtOnce()
    {
        TcpForwarder forwarder(QStringLiteral("127.0.0.1"), m_server->port(), TcpForwarder::Mode::Refuse);
        auto attempt = std::async(std::launch::async, [&] { attach(m_catalogue->nameVia(forwarder.address())); });
        QTRY_VERIFY_WITH_TIMEOUT(attempt.wait_for(std::chrono::seconds(0)) == std::future_status::ready, kQuickMs);
        QVERIFY_THROWS_EXCEPTION(Error, attempt.get());
    }

    void swallowedLinkStallsUntilItPassesAgain()
    {
        TcpForwarder forwarder(QStringLiteral("127.0.0.1"), m_server->port());
        auto dm = attach(m_catalogue->nameVia(forwarder.address()));
        QCOMPARE(scalar(*dm, QStringLiteral("select count(*) from LANGUAGE")), qint64(1));
        forwarder.setMode(TcpForwarder::Mode::Swallow);
        std::future<qint64> count;
        // Declared last, so it goes first when a check fails: dropping the
        // connections ends the stalled call, which the future waits for.
        struct Release
        {
            TcpForwarder &forwarder;
            ~Release() { forwarder.dropConnections(); }
        } release{forwarder};
        count = std::async(std::launch::async, [&] { return scalar(*dm, QStringLiteral("select count(*) from DATA")); });
        // The request has left the client and nothing has come back.
        QTRY_VERIFY_WITH_TIMEOUT(forwarder.heldBytes() > 0, kQuickMs);
        QVERIFY(count.wait_for(std::chrono::milliseconds(0)) == std::future_status::timeout);
        forwarder.setMode(TcpForwarder::Mode::Pass);
        QTRY_VERIFY_WITH_TIMEOUT(count.wait_for(std::chrono::seconds(0)) == std::future_status::ready, kQuickMs);
        QCOMPARE(count.get(), qint64(kProducts));
    }

    void passwordFromTheEnvironment_data()
    {
        QTest::addColumn<bool>("right");
        QTest::newRow("the server's password") << true;
        QTest::newRow("a wrong password") << false;
    }

    // The settings file names the server but holds no password, as on a
    // site that keeps it out of files.
    void passwordFromTheEnvironment()
    {
        QFETCH(bool, right);
        const QString password = right ? m_server->password : m_server->password + QStringLiteral("-wrong");
        const EnvironmentGuard environment("ISC_PASSWORD", password.toUtf8());
        const Settings settings = Settings::load(m_sandbox->path(QString::fromLatin1(Settings::kFileName)));
        QCOMPARE(settings.databaseName(), m_catalogue->name());
        DataModule dm;
        if (right) {
            dm.connectDatabase(settings.databaseName(), settings.userName(), settings.password());
            QCOMPARE(scalar(dm, QStringLiteral("select count(*) from LANGUAGE")), qint64(1));
        } else {
            try {
                dm.connectDatabase(settings.databaseName(), settings.userName(), settings.password());
                QFAIL("a wrong password was let in");
            } catch (const Error &refused) {
                QVERIFY2(refused.message().contains(QStringLiteral("password")), qPrintable(refused.message()));
            }
        }
    }

    void openListAndGarbageCollection_data()
    {
        QTest::addColumn<Transaction::Mode>("mode");
        QTest::addColumn<bool>("holdsBack");
        // The second row shows that the check sees a transaction that does
        // hold the markers: a snapshot that stays open.
        QTest::newRow("the browser's read-only read-committed") << Transaction::Mode::ReadOnly << false;
        QTest::newRow("a read-write snapshot") << Transaction::Mode::ReadWrite << true;
    }

    // A kiosk idles on a long open list while another connection commits
    // updates: the oldest active and oldest snapshot must move past it.
    void openListAndGarbageCollection()
    {
        QFETCH(Transaction::Mode, mode);
        QFETCH(bool, holdsBack);
        auto kiosk = attach(m_catalogue->name(), mode);
        Dataset *list = kiosk->groupProducts();
        list->setParamInt(QStringLiteral("Prm_Group_ID"), m_group);
        list->open();
        QCOMPARE(list->recordCount(), kProducts);
        const qint64 kioskTransaction = scalar(*kiosk, QStringLiteral("select CURRENT_TRANSACTION from RDB$DATABASE"));
        QVERIFY(kiosk->transaction()->active());

        auto monitor = attach(m_catalogue->name(), Transaction::Mode::ReadWrite);
        auto writer = attach(m_catalogue->name(), Transaction::Mode::ReadWrite);
        const Markers before = markers(*monitor);
        for (int update = 1; update <= 5; ++update) {
            Statement statement(writer->database(), writer->transaction(),
                                QStringLiteral("update DATA set PRODUCT_NAME_01 = 'Updated %1' where PRODUCT_CODE = "
                                               "'P0001'")
                                    .arg(update));
            statement.execute();
            writer->transaction()->commit();
        }
        const Markers after = markers(*monitor);
        QVERIFY(list->isOpen());
        QVERIFY(kiosk->transaction()->active());

        const auto report = [&] {
            return QStringLiteral("kiosk transaction %1; oldest active %2 -> %3, oldest snapshot %4 -> %5")
                .arg(kioskTransaction)
                .arg(before.oldestActive)
                .arg(after.oldestActive)
                .arg(before.oldestSnapshot)
                .arg(after.oldestSnapshot);
        };
        if (holdsBack) {
            QVERIFY2(after.oldestActive <= kioskTransaction, qPrintable(report()));
            QVERIFY2(after.oldestSnapshot <= kioskTransaction, qPrintable(report()));
        } else {
            QVERIFY2(after.oldestActive > kioskTransaction, qPrintable(report()));
            QVERIFY2(after.oldestSnapshot > kioskTransaction, qPrintable(report()));
            QVERIFY2(after.oldestActive > before.oldestActive, qPrintable(report()));
            QVERIFY2(after.oldestSnapshot > before.oldestSnapshot, qPrintable(report()));
        }
    }
};

VITRANA_TEST_MAIN(ServerTest)
#include "test_server.moc"
