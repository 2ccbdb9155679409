// The kiosk on a catalogue server, through a forwarder that can refuse the
// connection, pass it, or swallow it like a cut cable: the window never
// waits on the network, a lost catalogue is announced once and comes back
// by itself, and leaving works while the server is gone.

#include <csignal>
#include <sys/prctl.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>

#include "MainWindowFixture.h"
#include "ServerFixture.h"
#include "TcpForwarder.h"
#include "data/AttachmentHeartbeat.h"
#include "data/CatalogueLink.h"
#include "data/Database.h"
#include "reports/ReportWindow.h"

using namespace vitrana;
using namespace vitrana::test;

namespace {
constexpr int kProducts = 1500;
// Leaving must be over within this, however the link is.
constexpr qint64 kLeaveMs = 5000;
// The window's own bound on a call waiting for a silent server, shortened
// so a cut link is noticed quickly here.
constexpr std::chrono::milliseconds kTestCallLimit{1500};
} // namespace

class ServerKioskTest : public QObject
{
    Q_OBJECT

    std::optional<TestServer> m_server;
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<ServerCatalogue> m_catalogue;
    std::unique_ptr<TcpForwarder> m_forwarder;
    std::unique_ptr<Boxes> m_boxes;
    std::unique_ptr<MainWindow> m_window;

    QAbstractButton *firstLanguage() const
    {
        return child<QAbstractButton>(m_window.get(), QStringLiteral("btMTurkce"));
    }

    // The window shown with the forwarder in the given mode.
    void startKiosk(TcpForwarder::Mode mode)
    {
        checked([&] {
            m_forwarder->setMode(mode);
            m_window = std::make_unique<MainWindow>(m_boxes->services());
            m_window->show();
            QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
            m_window->catalogueLink()->setPauseScale(0.05);
        });
    }

    void waitForLanguages()
    {
        checked([&] { QTRY_VERIFY_WITH_TIMEOUT(firstLanguage()->isVisible(), 20000); });
    }

private Q_SLOTS:
    void initTestCase()
    {
        setUpApplication();
        m_server = TestServer::fromEnvironment();
        if (!m_server)
            QSKIP(TestServer::kMissing);
        m_sandbox = std::make_unique<Sandbox>();
        m_catalogue = std::make_unique<ServerCatalogue>(*m_server, *m_sandbox);
        m_sandbox->createCatalogue();
        auto writer = m_sandbox->writer();
        writer->addLanguage(languageRow(QStringLiteral("Language TR"), QStringLiteral("TR")));
        m_sandbox->makeFolder(QStringLiteral("Pictures/TR"));
        const int group = writer->addGroup(QStringLiteral("BIG"), namesIn(QStringLiteral("Big")));
        for (int i = 1; i <= kProducts; ++i) {
            writer->addProduct({QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')), 0, 0,
                                namesIn(QStringLiteral("Product %1").arg(i)), {}});
            writer->linkToGroup(group);
        }
        writer->commit();
        writer.reset();
        m_sandbox->writeJpeg(QStringLiteral("NoImage.jpg"));
        m_forwarder = std::make_unique<TcpForwarder>(QStringLiteral("127.0.0.1"), m_server->port());
        // No password in the settings: it comes from ISC_PASSWORD.
        m_catalogue->writeSettings(*m_sandbox, m_forwarder->address());
    }

    void init() { m_boxes = std::make_unique<Boxes>(); }

    void cleanup()
    {
        if (m_forwarder)
            m_forwarder->setMode(TcpForwarder::Mode::Pass);
        m_window.reset();
        m_boxes.reset();
    }

    void cleanupTestCase()
    {
        m_forwarder.reset();
        m_catalogue.reset();
        m_sandbox.reset();
    }

    // A server that does not answer at all: the home page is there at
    // once, its buttons come when the server answers.
    void homePagePaintsWhileTheServerIsSilent()
    {
        startKiosk(TcpForwarder::Mode::Swallow);
        QVERIFY(m_window->catalogueLink()->attaching());
        QCOMPARE(currentPage(*m_window), int(PageFlow::Home));
        QVERIFY(child<QAbstractButton>(m_window.get(), QStringLiteral("btExit"))->isVisible());
        QVERIFY(!firstLanguage()->isVisible());
        const QImage painted = m_window->grab().toImage();
        QVERIFY(!painted.isNull());
        m_forwarder->setMode(TcpForwarder::Mode::Pass);
        waitForLanguages();
        QCOMPARE(m_boxes->errors(), QStringList());
    }

    // A server that is down at start: said once, the notice stands where
    // the buttons will be, and they come without a restart.
    void startsWithTheServerRefused()
    {
        startKiosk(TcpForwarder::Mode::Refuse);
        QCOMPARE(currentPage(*m_window), int(PageFlow::Home));
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes->errors().size(), 1, 20000);
        QVERIFY(child<QLabel>(m_window.get(), QStringLiteral("lbCatalogueNotice"))->isVisible());
        QVERIFY(!firstLanguage()->isVisible());
        // Attempts go on without a word.
        QTRY_VERIFY(m_window->catalogueLink()->waitingToRetry());
        m_forwarder->setMode(TcpForwarder::Mode::Pass);
        waitForLanguages();
        QVERIFY(child<QLabel>(m_window.get(), QStringLiteral("lbCatalogueNotice"))->isHidden());
        QCOMPARE(m_boxes->errors().size(), 1);
        click(m_window.get(), QStringLiteral("btMTurkce"));
        QCOMPARE(currentPage(*m_window), int(PageFlow::Menu));
    }

    // The cable is cut while a long list scrolls: the read gives up within
    // its bound, one message, the report closes, the home page waits, and
    // the kiosk is back once the link is.
    void linkCutWhileAListScrolls()
    {
        startKiosk(TcpForwarder::Mode::Pass);
        waitForLanguages();
        m_window->dm()->database()->setCallLimit(kTestCallLimit);
        DataAwareList *list = openFirstGroupsProducts(*m_window);
        QVERIFY(list);
        const int before = list->model()->rowCount();
        QVERIFY(before < kProducts);
        SectorReportWindow report(m_window->dm(), DocumentOpener(), m_boxes->errorBox(), m_window.get());
        report.setModal(false);
        report.show();
        QVERIFY(QTest::qWaitForWindowExposed(&report));

        m_forwarder->setMode(TcpForwarder::Mode::Swallow);
        list->scrollToBottom();
        QCoreApplication::processEvents();
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes->errors().size(), 1, 20000);
        QVERIFY2(m_boxes->errors().first().startsWith(QStringLiteral("Katalog veritabanıyla bağlantı kesildi")),
                 qPrintable(m_boxes->errors().first()));
        QCOMPARE(currentPage(*m_window), int(PageFlow::Home));
        QTRY_VERIFY(!report.isVisible());
        QVERIFY(child<QLabel>(m_window.get(), QStringLiteral("lbCatalogueNotice"))->isVisible());
        QVERIFY(!m_window->dm()->database()->connected());

        m_forwarder->setMode(TcpForwarder::Mode::Pass);
        waitForLanguages();
        QCOMPARE(m_boxes->errors().size(), 1);
        list = openFirstGroupsProducts(*m_window);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                list->scrollToBottom();
                return list->model()->rowCount() == kProducts;
            }(),
            20000);
        QCOMPARE(m_boxes->errors().size(), 1);
    }

    // The server restarts while the kiosk sits idle on a product list: the
    // dead attachment is noticed by the idle check, not by a visitor, and
    // replaced in the background while the server comes back. The list is
    // as it was, and the visitor's next steps, which read the catalogue,
    // succeed with no message.
    void serverRestartWhileIdleIsNotSeen()
    {
        startKiosk(TcpForwarder::Mode::Pass);
        waitForLanguages();
        CatalogueLink *link = m_window->catalogueLink();
        link->heartbeat()->setInterval(std::chrono::milliseconds(300));
        DataAwareList *list = openFirstGroupsProducts(*m_window);
        QVERIFY(list);
        list->dataSet()->setCurrentRow(3);
        const int listed = list->model()->rowCount();
        QVERIFY(listed < kProducts);
        QSignalSpy renewed(m_window->dm()->database(), &Database::renewed);

        // Down: every connection dropped and new ones refused for a while.
        m_forwarder->setMode(TcpForwarder::Mode::Refuse);
        QTRY_VERIFY_WITH_TIMEOUT(link->renewing(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(link->waitingToRetry(), 20000);
        m_forwarder->setMode(TcpForwarder::Mode::Pass);
        QTRY_COMPARE_WITH_TIMEOUT(renewed.size(), 1, 20000);
        QVERIFY(!link->renewing());
        QCOMPARE(m_boxes->errors(), QStringList());
        QCOMPARE(currentPage(*m_window), int(PageFlow::ProductList));
        QCOMPARE(list->model()->rowCount(), listed);
        QCOMPARE(list->dataSet()->currentRow(), 3);

        // The rest of the long list is read on the new attachment, and the
        // product opens.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                list->scrollToBottom();
                return list->model()->rowCount() == kProducts;
            }(),
            20000);
        list->dataSet()->setCurrentRow(kProducts - 1);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(currentPage(*m_window), int(PageFlow::Product));
        const QString shown = child<QLabel>(m_window.get(), QStringLiteral("lbUrunAdi"))->text();
        QVERIFY2(shown.startsWith(QStringLiteral("Product 1500")), qPrintable(shown));
        QCOMPARE(m_boxes->errors(), QStringList());
    }

    // While the catalogue is in use nothing else is sent, and while idle
    // at most one check per interval.
    void idleCheckIsBounded()
    {
        startKiosk(TcpForwarder::Mode::Pass);
        waitForLanguages();
        AttachmentHeartbeat *heartbeat = m_window->catalogueLink()->heartbeat();
        heartbeat->setInterval(std::chrono::milliseconds(400));
        DataAwareList *list = openFirstGroupsProducts(*m_window);
        QVERIFY(list);
        // Busy: a call at least every 100 ms.
        const int before = heartbeat->pings();
        QElapsedTimer busy;
        busy.start();
        QTimer caller;
        connect(&caller, &QTimer::timeout, this, [&] { list->dataSet()->reopen(); });
        caller.start(100);
        QTRY_VERIFY_WITH_TIMEOUT(busy.elapsed() > 2000, 5000);
        caller.stop();
        QCOMPARE(heartbeat->pings(), before);
        // Idle: checks come, no more often than the interval allows.
        busy.restart();
        QTRY_VERIFY_WITH_TIMEOUT(heartbeat->pings() >= before + 2, 10000);
        QVERIFY2(heartbeat->pings() - before <= busy.elapsed() / 400 + 1,
                 qPrintable(QStringLiteral("%1 in %2 ms").arg(heartbeat->pings() - before).arg(busy.elapsed())));
        QCOMPARE(m_boxes->errors(), QStringList());
    }

    // Staff leave with Ctrl+Alt+Q exactly when the server has gone silent.
    void staffQuitWithTheLinkSwallowed()
    {
        startKiosk(TcpForwarder::Mode::Pass);
        waitForLanguages();
        m_forwarder->setMode(TcpForwarder::Mode::Swallow);
        QElapsedTimer leaving;
        leaving.start();
        QTest::keyClick(m_window.get(), Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), int(kLeaveMs));
        QVERIFY2(leaving.elapsed() < kLeaveMs, qPrintable(QString::number(leaving.elapsed())));
        m_window.reset();
        QVERIFY2(leaving.elapsed() < kLeaveMs, qPrintable(QString::number(leaving.elapsed())));
    }

    // The service manager stops the real program while the server is
    // silent: it ends, normally, within the bound.
    void terminationWithTheLinkSwallowed()
    {
        QProcess browser;
        browser.setProgram(QStringLiteral(VITRANA_BROWSER));
        browser.setArguments({QStringLiteral("--catalogue"), m_sandbox->folder(), QStringLiteral("-platform"),
                              QStringLiteral("offscreen")});
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vitrana.connection.info=true"));
        browser.setProcessEnvironment(environment);
        browser.setProcessChannelMode(QProcess::MergedChannels);
        browser.setChildProcessModifier([] {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            sigset_t none;
            sigemptyset(&none);
            ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
        });
        QByteArray output;
        browser.start();
        QVERIFY(browser.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT((output += browser.readAll()).contains("Catalogue attached:"), 20000);
        m_forwarder->setMode(TcpForwarder::Mode::Swallow);
        QElapsedTimer leaving;
        leaving.start();
        browser.terminate();
        QVERIFY2(browser.waitForFinished(int(kLeaveMs)), "SIGTERM did not end the browser in time");
        QCOMPARE(browser.exitStatus(), QProcess::NormalExit);
        QCOMPARE(browser.exitCode(), 0);
    }
};

VITRANA_TEST_MAIN(ServerKioskTest)
#include "test_serverkiosk.moc"
