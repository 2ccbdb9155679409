// Start-up of the main window on a real catalogue: which language buttons
// exist, their captions, the caption with the version, and what a visitor
// sees when the catalogue or the client library is missing.

#include <QDir>
#include <QSettings>
#include <QSignalSpy>

#include "data/FbClient.h"
#include "platform/AppVersion.h"
#include "platform/DocumentOpener.h"
#include "MainWindowFixture.h"

using namespace vitrana;
using namespace vitrana::test;

// Drives the real MainWindow against a catalogue in a Sandbox and reads the outcome from its
// widgets and from the messages that Boxes collects. Each test builds its own sandbox, boxes and
// window as locals, so nothing carries over, and the window, declared last, is destroyed first.
// What the window reads at start, such as language folders, the ini file or the client library's
// name, has to be in place before it is constructed. Only the test of a missing database fills the
// catalogue later, under the running window.
class StartupTest : public QObject
{
    Q_OBJECT

    const QStringList kHomeButtons = {QStringLiteral("btMTurkce"), QStringLiteral("btMIngilizce"),
                                      QStringLiteral("btMFransizca"), QStringLiteral("btMIspanyolca"),
                                      QStringLiteral("btMAlmanca")};

    // Gives "name=caption" entries in the order of kHomeButtons, for example "btMTurkce=Language
    // TR", so one list comparison checks presence, caption and position together. isVisible() also
    // needs every parent shown, so the result is empty unless the home page is on screen.
    QStringList visibleLanguageButtons(MainWindow &window)
    {
        QStringList visible;
        for (const QString &name : kHomeButtons)
            if (child<QAbstractButton>(&window, name)->isVisible())
                visible << name + QLatin1Char('=') + child<QAbstractButton>(&window, name)->text();
        return visible;
    }

private Q_SLOTS:
    void initTestCase() { setUpApplication(); }

    void languageButtons_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("missingFolders");
        QTest::addColumn<QStringList>("expected");
        // With no rows the switch button loop has nothing to check; what counts here is that an
        // empty catalogue starts without an error.
        QTest::newRow("no language rows") << QStringList{} << QStringList{} << QStringList{};
        QTest::newRow("three rows") << QStringList{"TR", "EN", "FR"} << QStringList{}
                                    << QStringList{"btMTurkce=Language TR", "btMIngilizce=Language EN",
                                                   "btMFransizca=Language FR"};
        // There are five home buttons, so the rows after the fifth, IT and NL, get none, and no
        // message either.
        QTest::newRow("seven rows offer five")
            << QStringList{"TR", "EN", "FR", "ES", "DE", "IT", "NL"} << QStringList{}
            << QStringList{"btMTurkce=Language TR", "btMIngilizce=Language EN", "btMFransizca=Language FR",
                           "btMIspanyolca=Language ES", "btMAlmanca=Language DE"};
        // A row without its folder leaves a gap: FR keeps the third button and does not move up
        // into the second.
        QTest::newRow("row 2 without its folder")
            << QStringList{"TR", "EN", "FR"} << QStringList{"EN"}
            << QStringList{"btMTurkce=Language TR", "btMFransizca=Language FR"};
    }

    void languageButtons()
    {
        QFETCH(QStringList, codes);
        QFETCH(QStringList, missingFolders);
        QFETCH(QStringList, expected);
        Sandbox sandbox;
        fillCatalogue(sandbox, codes);
        // The language row stays in the database, so only the absent folder can account for the
        // absent button. It must go before the window starts.
        for (const QString &code : missingFolders)
            QVERIFY(QDir(sandbox.path(QStringLiteral("Pictures/") + code)).removeRecursively());
        Boxes boxes;
        MainWindow window(boxes.services());
        showAndSettle(window);
        QCOMPARE(boxes.errors(), QStringList());
        QCOMPARE(currentPage(window), int(PageFlow::Home));
        QCOMPARE(visibleLanguageButtons(window), expected);
        // This holds for the case without languages too: a catalogue that was reached but is empty
        // does not bring up the notice.
        QVERIFY(child<QLabel>(&window, QStringLiteral("lbCatalogueNotice"))->isHidden());
        QVERIFY(child<QAbstractButton>(&window, QStringLiteral("btExit"))->isVisible());
        // What the home page's first sight did not wait for comes once the
        // catalogue has had its say, the window's icon with it.
        QTRY_VERIFY(!window.windowIcon().isNull());

        // The switch buttons of pages 1 to 4 follow the home page's.
        for (int sheet = 2; sheet <= 5; ++sheet) {
            for (const QString &entry : expected) {
                // The part before '=' loses its first three letters: "btMTurkce" becomes "Turkce",
                // which on sheet 2 makes "btTS2_Turkce".
                const QString slotName = entry.section(QLatin1Char('='), 0, 0).mid(3);
                auto *button = child<QAbstractButton>(&window, QStringLiteral("btTS%1_%2").arg(sheet).arg(slotName));
                QVERIFY(button);
                QCOMPARE(button->text(), entry.section(QLatin1Char('='), 1));
                // These pages are not the current one, so isVisible() would be false for any
                // button on them; isHidden() tells whether the button itself was hidden.
                QVERIFY(!button->isHidden());
            }
        }
        // The loop above covers expected buttons only. The name is fixed to the EN row's button,
        // so a case with another missing folder needs its own name here.
        if (!missingFolders.isEmpty())
            QVERIFY(child<QAbstractButton>(&window, QStringLiteral("btTS3_Ingilizce"))->isHidden());
    }

    void foldersAreFoundFromAnotherDirectory()
    {
        Sandbox sandbox;
        fillCatalogue(sandbox);
        const QString previous = QDir::currentPath();
        QDir::setCurrent(QDir::tempPath());
        Boxes boxes;
        MainWindow window(boxes.services());
        showAndSettle(window);
        // Restored before the checks, because a failing QVERIFY returns at once and would leave
        // later tests in the temporary directory.
        QDir::setCurrent(previous);
        QVERIFY(child<QAbstractButton>(&window, QStringLiteral("btMTurkce"))->isVisible());
        QVERIFY(child<QAbstractButton>(&window, QStringLiteral("btMFransizca"))->isVisible());
    }

    void captionCarriesTheVersion()
    {
        Sandbox sandbox;
        fillCatalogue(sandbox);
        Boxes boxes;
        MainWindow window(boxes.services());
        // The window is never shown here: title and size must already be right after construction.
        QCOMPARE(window.windowTitle(), QStringLiteral("Korvel Vitrana Programı ") + builtVersion());
        QCOMPARE(window.size(), QSize(1053, 700));
    }

    // A catalogue that is not there at start is said once; the home page
    // tells that it is being reached, and the buttons come as soon as the
    // catalogue is there, with no restart.
    void missingDatabaseIsWaitedFor()
    {
        Sandbox sandbox;
        Boxes boxes;
        MainWindow window(boxes.services());
        showAndSettle(window);
        window.catalogueLink()->setPauseScale(0.05);
        // The attempt may fail after the window has settled, so the message is waited for.
        QTRY_COMPARE(boxes.errors().size(), 1);
        QVERIFY2(boxes.errors().first().contains(QStringLiteral("VITRANA.GDB")), qPrintable(boxes.errors().first()));
        QCOMPARE(boxes.shown.first().caption, QStringLiteral("Korvel Vitrana Programı"));
        QCOMPARE(currentPage(window), int(PageFlow::Home));
        QCOMPARE(visibleLanguageButtons(window), QStringList());
        QVERIFY(child<QLabel>(&window, QStringLiteral("lbCatalogueNotice"))->isVisible());
        QVERIFY(child<QAbstractButton>(&window, QStringLiteral("btExit"))->isVisible());
        QTRY_VERIFY(!window.windowIcon().isNull());

        // Nothing tells the window that the catalogue has appeared; the button can come only from
        // the window's own repeated attempts.
        fillCatalogue(sandbox);
        QTRY_VERIFY_WITH_TIMEOUT(child<QAbstractButton>(&window, QStringLiteral("btMTurkce"))->isVisible(), 15000);
        QVERIFY(child<QLabel>(&window, QStringLiteral("lbCatalogueNotice"))->isHidden());
        QCOMPARE(boxes.errors().size(), 1);
        click(&window, QStringLiteral("btMTurkce"));
        QCOMPARE(currentPage(window), int(PageFlow::Menu));
        // Back to the home page first, since btExit is there.
        click(&window, QStringLiteral("btTS2AnaSayfa"));
        click(&window, QStringLiteral("btExit"));
        QVERIFY(!window.isVisible());
    }

    void missingClientLibrary()
    {
        Sandbox sandbox;
        fillCatalogue(sandbox);
        // The catalogue is complete, so the library is all that is missing. Declared before the
        // window, the guard outlives it.
        const LibraryNameGuard library(QStringLiteral("libfbclient-absent.so.2"));
        Boxes boxes;
        MainWindow window(boxes.services());
        showAndSettle(window);
        QCOMPARE(boxes.errors(),
                 QStringList{QStringLiteral("Firebird client library libfbclient-absent.so.2 not found in the path. "
                                            "Please install Firebird to use this functionality.")});
        QVERIFY(!window.dm());
        QCOMPARE(currentPage(window), int(PageFlow::Home));
        QCOMPARE(visibleLanguageButtons(window), QStringList());
        // Later actions that need the catalogue fail with a message.
        QVERIFY(!boxes.errorBox().guard([&] { window.openLanguage(1); }));
        QVERIFY(!boxes.errorBox().guard([&] { window.showGroups(); }));
        // One message from the start and one for each of the two guarded calls.
        QCOMPARE(boxes.errors().size(), 3);
        QVERIFY(boxes.errors().last().startsWith(QStringLiteral("Katalog veritabanı kullanılamıyor")));
        click(&window, QStringLiteral("btExit"));
        QVERIFY(!window.isVisible());
    }

    void linkLabelOpensTheWebAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("opened");
        QTest::newRow("bare") << "  www.korvel.com.tr  " << "http://www.korvel.com.tr";
        QTest::newRow("with scheme") << "http://example.org/x" << "http://example.org/x";
        QTest::newRow("https kept") << "https://example.org" << "https://example.org";
        QTest::newRow("blank") << "   " << "";
        QTest::newRow("another scheme stays a web address") << "file:///etc/passwd" << "http://file:///etc/passwd";
    }

    void linkLabelOpensTheWebAddress()
    {
        QFETCH(QString, address);
        QFETCH(QString, opened);
        Sandbox sandbox;
        fillCatalogue(sandbox);
        QSettings ini(sandbox.path(QStringLiteral("vitrana.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Link/WebAddress"), address);
        // QSettings may delay its writing; sync() puts the address in the file before the window
        // starts.
        ini.sync();
        QList<QUrl> urls;
        Services services;
        // Collects the addresses in place of opening a browser.
        services.documents = DocumentOpener([&](const QUrl &url) { urls << url; });
        Boxes boxes;
        MainWindow window(boxes.services(services));
        showAndSettle(window);
        auto *link = child<QLabel>(&window, QStringLiteral("cxHyperLinkEdit2"));
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, link->height() / 2));
        link->setFocus();
        QTest::keyClick(link, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClick(link, Qt::Key_Return);
        // Three inputs, a click and two key presses, must give exactly two openings, so one of
        // them leaves the address alone. A blank address gives none.
        const QList<QUrl> expected = opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(opened), QUrl(opened)};
        QCOMPARE(urls, expected);
    }
};

// Q_OBJECT is used in a .cpp here, so the moc output has to be included after the complete class.
VITRANA_TEST_MAIN(StartupTest)
#include "test_startup.moc"
