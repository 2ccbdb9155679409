// The real browser executable as a terminal, a script or a service manager
// runs it: the command line answered where there is no display, the start on
// a catalogue folder and a settings file, the end on SIGTERM, and the
// windows' titles as the X server holds them, which is what a user reads.

#include <cmath>
#include <cstdlib>
#include <csignal>
#include <memory>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include "MainWindowFixture.h"
#include "VirtualDisplay.h"
#include "platform/AppVersion.h"
#include "platform/Error.h"

using namespace vitrana;
using namespace vitrana::test;

namespace {

const QString kBrowser = QStringLiteral(VITRANA_BROWSER);
const QString kTitle = QStringLiteral("Korvel Vitrana Programı");

QString mainWindowTitle()
{
    return kTitle + QLatin1Char(' ') + appVersion(kBrowser);
}

QProcessEnvironment offscreen()
{
    QProcessEnvironment environment = withoutDisplay();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// The datagram socket a service manager listens on for a service's
// notifications (NOTIFY_SOCKET), and what it has been told so far.
class NotifySocket
{
public:
    explicit NotifySocket(const QString &path) : m_path(path)
    {
        m_socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (m_socket < 0 || size_t(name.size()) >= sizeof(address.sun_path))
            return;
        std::copy(name.begin(), name.end(), address.sun_path);
        if (::bind(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
            ::close(m_socket);
            m_socket = -1;
        }
    }
    ~NotifySocket()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    NotifySocket(const NotifySocket &) = delete;
    NotifySocket &operator=(const NotifySocket &) = delete;

    bool ready() const { return m_socket >= 0; }
    QString path() const { return m_path; }

    // Every notification received, in order, each as sent ("READY=1").
    const QStringList &received()
    {
        char buffer[4096];
        for (ssize_t size; (size = ::recv(m_socket, buffer, sizeof buffer, 0)) > 0;)
            m_received += QString::fromUtf8(buffer, size).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return m_received;
    }

private:
    QString m_path;
    int m_socket = -1;
    QStringList m_received;
};

} // namespace

class ExecutableTest : public QObject
{
    Q_OBJECT

private:
    // A program folder with a small catalogue whose languages have picture folders.
    std::unique_ptr<Sandbox> catalogueFolder()
    {
        auto sandbox = std::make_unique<Sandbox>();
        fillCatalogue(*sandbox);
        return sandbox;
    }

    static QString canonical(const QString &path) { return QFileInfo(path).canonicalFilePath(); }

    // idleSeconds: the kiosk's return home, off unless given.
    void writeSettings(const QString &file, const QString &databaseName, int idleSeconds = 0)
    {
        checked([&] {
            QSettings settings(file, QSettings::IniFormat);
            settings.setValue(QStringLiteral("Database/UserName"), QStringLiteral("SYSDBA"));
            settings.setValue(QStringLiteral("Database/Name"), databaseName);
            settings.setValue(QStringLiteral("Kiosk/IdleSeconds"), idleSeconds);
            settings.sync();
            QCOMPARE(settings.status(), QSettings::NoError);
        });
    }

    // Settings naming a catalogue that is not there: the browser starts
    // with a message box over its window.
    QString missingCatalogueSettings(const Sandbox &folder, int idleSeconds)
    {
        const QString settings = folder.path(QStringLiteral("missing.ini"));
        writeSettings(settings, folder.path(QStringLiteral("MISSING.GDB")), idleSeconds);
        return settings;
    }

private Q_SLOTS:
    void initTestCase()
    {
        setUpApplication();
        QVERIFY2(QFileInfo(kBrowser).isExecutable(), qPrintable(kBrowser));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(appVersion(kBrowser)).hasMatch(),
                 qPrintable(appVersion(kBrowser)));
    }

    void answersWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("errors");

        const QString usage =
            QStringLiteral("Usage: \\S*vitrana \\[options\\].*--catalogue <folder>.*--settings <file>.*--kiosk");
        const QString version = QStringLiteral("^vitrana ") + QRegularExpression::escape(appVersion(kBrowser)) + QStringLiteral("\\n$");
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0 << usage << QStringLiteral("^$");
        QTest::newRow("short help") << QStringList{QStringLiteral("-h")} << 0 << usage << QStringLiteral("^$");
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0 << version << QStringLiteral("^$");
        QTest::newRow("toolkit option before version")
            << QStringList{QStringLiteral("-platform"), QStringLiteral("xcb"), QStringLiteral("--version")} << 0 << version
            << QStringLiteral("^$");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--no-such-option")} << 1 << QStringLiteral("^$")
                                        << QStringLiteral("^Unknown option 'no-such-option'.*") + usage;
        QTest::newRow("folder missing") << QStringList{QStringLiteral("--catalogue")} << 1 << QStringLiteral("^$")
                                        << QStringLiteral("^Missing value after '--catalogue'.*") + usage;
        QTest::newRow("stray argument") << QStringList{QStringLiteral("VITRANA.GDB")} << 1 << QStringLiteral("^$")
                                        << QStringLiteral("^Unexpected argument 'VITRANA.GDB'.*") + usage;
    }

    void answersWithoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(QString, errors);

        Program browser(kBrowser, arguments, withoutDisplay());
        QProcess &process = browser.process();
        QVERIFY2(process.waitForFinished(kTimeLimit), "the browser did not answer");
        const QString printed = QString::fromLocal8Bit(process.readAllStandardOutput());
        const QString complaint = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(process.exitStatus() == QProcess::NormalExit, qPrintable(complaint));
        QCOMPARE(process.exitCode(), exitCode);
        const auto matches = [](const QString &pattern, const QString &text) {
            return QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption).match(text).hasMatch();
        };
        QVERIFY2(matches(output, printed), qPrintable(printed));
        QVERIFY2(matches(errors, complaint), qPrintable(complaint));
    }

    // The browser opens the catalogue of the folder it was given, not the
    // executable's folder, and keeps running on it.
    void startsOnTheCatalogueFolder()
    {
        const auto folder = catalogueFolder();
        Program browser(kBrowser, {QStringLiteral("--catalogue"), folder->folder()}, offscreen());
        QVERIFY(browser.process().waitForStarted(kTimeLimit));
        QTRY_VERIFY_WITH_TIMEOUT(browser.openFiles().contains(canonical(folder->databasePath())), kTimeLimit);
        QCOMPARE(browser.process().state(), QProcess::Running);
    }

    // A catalogue rebuilt in place of the running one, as the catalogue
    // tool's build swaps it in, is checked by the tool beside the browser,
    // where the build tree puts it as the package does, and taken.
    void checksARebuiltCatalogueWithTheToolBesideIt()
    {
        const QString tool = QFileInfo(kBrowser).absolutePath() + QStringLiteral("/vitrana-catalog");
        QVERIFY2(QFileInfo(tool).isExecutable(), qPrintable(tool));
        const auto current = catalogueFolder();
        const QString running = QDir::cleanPath(current->folder());
        const QString previous = running + QStringLiteral(".previous");
        const auto removePrevious = qScopeGuard([previous] { QDir(previous).removeRecursively(); });
        Program browser(kBrowser, {QStringLiteral("--catalogue"), current->folder()}, offscreen());
        QTRY_VERIFY_WITH_TIMEOUT(browser.openFiles().contains(canonical(current->databasePath())), kTimeLimit);

        const auto next = catalogueFolder();
        QVERIFY(QDir().rename(running, previous));
        QVERIFY(QDir().rename(QDir::cleanPath(next->folder()), running));
        QString log;
        const auto readLog = [&] { return log += QString::fromLocal8Bit(browser.process().readAllStandardError()); };
        QTRY_VERIFY2_WITH_TIMEOUT(readLog().contains(QStringLiteral("passed its check")), qPrintable(log), kTimeLimit);
        QVERIFY2(!log.contains(QStringLiteral("not taken")), qPrintable(log));
    }

    // A settings file given on the command line decides the catalogue: it
    // names one in another folder, and that one is opened.
    void readsTheSettingsFileGiven()
    {
        const auto folder = catalogueFolder();
        const auto elsewhere = catalogueFolder();
        const QString settings = elsewhere->path(QStringLiteral("kiosk.ini"));
        writeSettings(settings, elsewhere->databasePath());

        Program browser(kBrowser, {QStringLiteral("--catalogue"), folder->folder(), QStringLiteral("--settings"), settings},
                        offscreen());
        QVERIFY(browser.process().waitForStarted(kTimeLimit));
        QTRY_VERIFY_WITH_TIMEOUT(browser.openFiles().contains(canonical(elsewhere->databasePath())), kTimeLimit);
        QVERIFY(!browser.openFiles().contains(canonical(folder->databasePath())));
    }

    // A service manager stops the kiosk with SIGTERM: the browser closes the
    // catalogue as its exit button does and reports success.
    void terminationSignalEndsNormally()
    {
        const auto folder = catalogueFolder();
        Program browser(kBrowser, {QStringLiteral("--catalogue"), folder->folder()}, offscreen());
        QProcess &process = browser.process();
        QVERIFY(process.waitForStarted(kTimeLimit));
        QTRY_VERIFY_WITH_TIMEOUT(browser.openFiles().contains(canonical(folder->databasePath())), kTimeLimit);

        process.terminate();
        QVERIFY2(process.waitForFinished(kTimeLimit), "SIGTERM did not end the browser");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        // The catalogue was let go: another process can open it again.
        try {
            DataModule dm;
            dm.connectDatabase(folder->databasePath(), QStringLiteral("SYSDBA"), QString());
            dm.languages()->open();
        } catch (const Error &error) {
            QFAIL(qPrintable(error.message()));
        }
    }

    // Under systemd: ready once the home page is shown, even with the
    // catalogue out of reach, then the watchdog pinged from the window's
    // thread; and the journal, which receives the program's log, never
    // gets the catalogue's password, whether set in the settings file or
    // handed down in the environment.
    void servesItsServiceManager()
    {
        const auto folder = catalogueFolder();
        NotifySocket manager(folder->path(QStringLiteral("notify")));
        QVERIFY2(manager.ready(), "cannot listen on a notification socket");
        const QString fromFile = QStringLiteral("Kept-In-The-File-7231");
        const QString fromEnvironment = QStringLiteral("Handed-Down-4410");
        const QString settings = folder->path(QStringLiteral("service.ini"));
        // Nothing listens on port 1: every attach is refused and logged.
        writeSettings(settings, QStringLiteral("127.0.0.1/1:/srv/vitrana/VITRANA.GDB"));
        checked([&] {
            QSettings file(settings, QSettings::IniFormat);
            file.setValue(QStringLiteral("Database/Password"), fromFile);
            file.sync();
            QCOMPARE(file.status(), QSettings::NoError);
            // A password in a file others may read is refused at start.
            QVERIFY(QFile::setPermissions(settings, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        });
        QProcessEnvironment environment = offscreen();
        environment.insert(QStringLiteral("NOTIFY_SOCKET"), manager.path());
        environment.insert(QStringLiteral("WATCHDOG_USEC"), QStringLiteral("400000"));
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vitrana.*=true"));

        for (const bool passwordInEnvironment : {false, true}) {
            if (passwordInEnvironment) {
                environment.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
                environment.insert(QStringLiteral("ISC_PASSWORD"), fromEnvironment);
            }
            const int before = int(manager.received().size());
            Program browser(kBrowser, {QStringLiteral("--catalogue"), folder->folder(), QStringLiteral("--settings"), settings},
                            environment);
            QVERIFY(browser.process().waitForStarted(kTimeLimit));
            QTRY_VERIFY_WITH_TIMEOUT(manager.received().mid(before).contains(QStringLiteral("READY=1")), kTimeLimit);
            QTRY_VERIFY_WITH_TIMEOUT(manager.received().mid(before).count(QStringLiteral("WATCHDOG=1")) >= 3, kTimeLimit);
            QByteArray log;
            QTRY_VERIFY_WITH_TIMEOUT((log += browser.process().readAllStandardError()).count("Catalogue not reached") >= 2,
                                     kTimeLimit);
            QCOMPARE(browser.process().state(), QProcess::Running);
            browser.process().terminate();
            QVERIFY(browser.process().waitForFinished(kTimeLimit));
            log += browser.process().readAllStandardError() + browser.process().readAllStandardOutput();
            QVERIFY2(!log.contains(fromFile.toUtf8()) && !log.contains(fromEnvironment.toUtf8()), log.constData());
        }
    }

    // Every window shows exactly its own caption in the window system's
    // title, with nothing appended: the main window, both report windows
    // opened with the staff keys, and the error box.
    void titlesAsTheWindowSystemShowsThem()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("Xvfb is not installed (scripts/install-deps.sh installs it)");
        for (const char *tool : {"xdotool", "xprop"})
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                     "xdotool and xprop are missing: run scripts/install-deps.sh");
        VirtualDisplay display;
        QVERIFY2(display.ready(), "Xvfb did not start");

        const auto folder = catalogueFolder();
        {
            Program browser(kBrowser, {QStringLiteral("--catalogue"), folder->folder()}, display.environment());
            QTRY_COMPARE_WITH_TIMEOUT(display.titles(browser), QStringList{mainWindowTitle()}, kTimeLimit);
            QTRY_VERIFY_WITH_TIMEOUT(browser.openFiles().contains(canonical(folder->databasePath())), kTimeLimit);

            struct Report
            {
                const char *keys;
                QString caption;
            };
            for (const Report &report : {Report{"ctrl+alt+s", QStringLiteral("Sektöre göre ürünler")},
                                         Report{"ctrl+alt+g", QStringLiteral("Gruplara göre rapor")}}) {
                QVERIFY(display.type(browser, mainWindowTitle(), QString::fromLatin1(report.keys)));
                QStringList both{mainWindowTitle(), report.caption};
                both.sort();
                QTRY_COMPARE_WITH_TIMEOUT(display.titles(browser), both, kTimeLimit);
                QVERIFY(display.type(browser, report.caption, QStringLiteral("alt+k")));
                QTRY_COMPARE_WITH_TIMEOUT(display.titles(browser), QStringList{mainWindowTitle()}, kTimeLimit);
            }
        }

        // A settings file naming a catalogue that is not there: the main
        // window comes up at once, the error box captioned with the product's
        // title over it, and the window stays when the box is closed.
        const QString settings = folder->path(QStringLiteral("missing.ini"));
        writeSettings(settings, folder->path(QStringLiteral("MISSING.GDB")));
        Program browser(kBrowser, {QStringLiteral("--catalogue"), folder->folder(), QStringLiteral("--settings"), settings},
                        display.environment());
        QStringList both{mainWindowTitle(), kTitle};
        both.sort();
        QTRY_COMPARE_WITH_TIMEOUT(display.titles(browser), both, kTimeLimit);
        QVERIFY(display.type(browser, kTitle, QStringLiteral("Return")));
        QTRY_COMPARE_WITH_TIMEOUT(display.titles(browser), QStringList{mainWindowTitle()}, kTimeLimit);
    }

    void kioskOnABareScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("1280x1024") << QSize(1280, 1024);
    }

    // Started by xinit with no window manager: the kiosk covers the screen,
    // a click lands on the scaled language button, the preview covers the
    // screen too, and left alone the program closes it and goes home.
    void kioskOnABareScreen()
    {
        QFETCH(QSize, screen);
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("Xvfb is not installed (scripts/install-deps.sh installs it)");
        for (const char *tool : {"xdotool", "xprop"})
            QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                     "xdotool or xprop is missing: run scripts/install-deps.sh");
        VirtualDisplay display(screen);
        QVERIFY2(display.ready(), "Xvfb did not start");
        const auto folder = catalogueFolder();
        for (const char *picture : {"NoImage.jpg", "Pictures/TR/TAP-10001.jpg", "Pictures/TR/SINK0001.jpg"})
            folder->writeJpeg(QString::fromLatin1(picture), QSize(1240, 1754), Qt::darkGreen);
        const QString settings = folder->path(QStringLiteral("kiosk.ini"));
        // Longer than any step below takes on a loaded machine: with 3 s the
        // kiosk went home by itself between two steps now and then, the next
        // key landed on the home page and the screen never changed.
        writeSettings(settings, folder->databasePath(), 15);
        const QRect whole(QPoint(), screen);

        Program browser(kBrowser, {QStringLiteral("--catalogue"), folder->folder(), QStringLiteral("--settings"), settings,
                                   QStringLiteral("--kiosk")},
                        display.environment());
        QTRY_COMPARE_WITH_TIMEOUT(display.titles(browser), QStringList{mainWindowTitle()}, kTimeLimit);
        QTRY_COMPARE_WITH_TIMEOUT(display.geometry(display.windows(browser).value(mainWindowTitle())), whole, kTimeLimit);
        QByteArray log;
        QTRY_VERIFY_WITH_TIMEOUT((log += browser.process().readAllStandardError()).contains("Catalogue attached"), kTimeLimit);

        // Each step waits for the screen to settle on something new, with
        // the pointer parked in a corner so that no button shows its hover.
        QImage shown;
        const auto settledOnANewScreen = [&] {
            checked([&] {
                shown = display.settledAfter(shown);
                QVERIFY2(!shown.isNull(), "the screen did not settle on a new page");
            });
        };
        const auto clickAt = [&](const QRect &design) {
            return display.pointAt(onKioskScreen(screen, design).center(), true) && display.pointAt(QPoint(0, 0));
        };
        QVERIFY(display.pointAt(QPoint(0, 0)));
        settledOnANewScreen();
        const QImage home = shown;
        QCOMPARE(home.size(), screen);

        // The first language, groups, the first group, its first product.
        QVERIFY(clickAt(QRect(410, 295, 218, 45)));
        settledOnANewScreen();
        QVERIFY(clickAt(QRect(180, 290, 262, 89)));
        settledOnANewScreen();
        QVERIFY(display.press(QStringLiteral("Return")));
        settledOnANewScreen();
        QVERIFY(display.press(QStringLiteral("Return")));
        settledOnANewScreen();
        // Its first picture.
        QVERIFY(clickAt(QRect(205, 200, 270, 350)));
        const QString preview = QStringLiteral("Preview");
        QTRY_VERIFY_WITH_TIMEOUT(display.titles(browser).contains(preview), kTimeLimit);
        QCOMPARE(display.geometry(display.windows(browser).value(preview)), whole);

        // Left alone, everything closes and the home page is as it was.
        QTRY_COMPARE_WITH_TIMEOUT(display.titles(browser), QStringList{mainWindowTitle()}, kTimeLimit);
        QTRY_COMPARE_WITH_TIMEOUT(display.screenshot(), home, kTimeLimit);
        QCOMPARE(browser.process().state(), QProcess::Running);
    }

    // A message box nobody answers goes when the kiosk is left alone.
    void idleKioskClosesAMessageBox()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("Xvfb is not installed (scripts/install-deps.sh installs it)");
        VirtualDisplay display(QSize(1280, 1024));
        QVERIFY2(display.ready(), "Xvfb did not start");
        const auto folder = catalogueFolder();
        // Long enough for the box to be seen through the window-system
        // tools on a loaded machine before the kiosk closes it.
        const QString settings = missingCatalogueSettings(*folder, 3);
        Program browser(kBrowser, {QStringLiteral("--catalogue"), folder->folder(), QStringLiteral("--settings"), settings,
                                   QStringLiteral("--kiosk")},
                        display.environment());
        QStringList both{mainWindowTitle(), kTitle};
        both.sort();
        QStringList seen;
        const auto told = [&] {
            return QStringLiteral("windows seen: [%1]; the X server is %2; %3")
                .arg(seen.join(QStringLiteral(", ")), display.serverState(), browser.state());
        };
        QVERIFY2(waitUntil([&] { return (seen = display.titles(browser)) == both; }), qPrintable(told()));
        // The box may come up only after the idle time has run out once (a
        // slow first attach on a loaded machine): it goes all the same.
        QVERIFY2(waitUntil([&] { return (seen = display.titles(browser)) == QStringList{mainWindowTitle()}; }),
                 qPrintable(told()));
        QCOMPARE(display.geometry(display.windows(browser).value(mainWindowTitle())), QRect(QPoint(), display.size()));
    }

    // SIGUSR1 asks for a picture of the screen: the message box over the
    // window is in it exactly as the X server shows them, written whole
    // to the folder of the settings and soon.
    void screenPictureOnRequest()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("Xvfb is not installed (scripts/install-deps.sh installs it)");
        const auto folder = catalogueFolder();
        folder->makeFolder(QStringLiteral("status"));
        // Its message box stays until it is answered.
        const QString settings = missingCatalogueSettings(*folder, 0);
        VirtualDisplay display(QSize(1280, 1024));
        QVERIFY2(display.ready(), "Xvfb did not start");
        checked([&] {
            QSettings status(settings, QSettings::IniFormat);
            status.setValue(QStringLiteral("Status/Folder"), folder->path(QStringLiteral("status")));
            status.setValue(QStringLiteral("Kiosk/AttractSeconds"), 0);
            status.sync();
            QCOMPARE(status.status(), QSettings::NoError);
        });
        Program browser(kBrowser, {QStringLiteral("--catalogue"), folder->folder(), QStringLiteral("--settings"), settings},
                        display.environment());
        QStringList both{mainWindowTitle(), kTitle};
        both.sort();
        QTRY_COMPARE_WITH_TIMEOUT(display.titles(browser), both, kTimeLimit);
        const QImage seen = display.screenshot();
        QVERIFY(!seen.isNull());

        const QString picture = folder->path(QStringLiteral("status/screen.png"));
        QElapsedTimer asked;
        asked.start();
        QCOMPARE(::kill(pid_t(browser.process().processId()), SIGUSR1), 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(picture), kTimeLimit);
        qInfo("The picture was there %lld ms after the signal", asked.elapsed());
        // Nothing but the picture itself: no temporary file left beside it.
        QCOMPARE(QDir(folder->path(QStringLiteral("status"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("screen.png")});
        const QImage written(picture);
        QCOMPARE(written.size(), seen.size());
        qsizetype different = 0;
        const QImage a = written.convertToFormat(QImage::Format_RGB32), b = seen.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x)
                different += a.pixel(x, y) != b.pixel(x, y);
        }
        QVERIFY2(different == 0, qPrintable(QStringLiteral("%1 pixels differ").arg(different)));
        QCOMPARE(browser.process().state(), QProcess::Running);
    }

    // Without the setting SIGUSR1 is ignored: no picture, and the program
    // runs on until it is told to end.
    void noScreenPictureWithoutTheSetting()
    {
        const auto folder = catalogueFolder();
        Program browser(kBrowser, {QStringLiteral("--catalogue"), folder->folder()}, offscreen());
        QProcess &process = browser.process();
        QVERIFY(process.waitForStarted(kTimeLimit));
        QTRY_VERIFY_WITH_TIMEOUT(browser.openFiles().contains(canonical(folder->databasePath())), kTimeLimit);
        const QStringList before = QDir(folder->folder()).entryList(QDir::AllEntries | QDir::Hidden);
        // Taken in the order of their numbers: SIGUSR1 first.
        QCOMPARE(::kill(pid_t(process.processId()), SIGUSR1), 0);
        process.terminate();
        QVERIFY2(process.waitForFinished(kTimeLimit), "SIGTERM did not end the browser");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QDir(folder->folder()).entryList(QDir::AllEntries | QDir::Hidden), before);
    }
};

VITRANA_TEST_MAIN(ExecutableTest)
#include "test_executable.moc"
