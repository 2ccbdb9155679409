// Start-up of the main window on a real catalogue: which language buttons
// exist, their captions, the caption with the version, and what a visitor
// sees when the catalogue or the client library is missing.

#include <memory>

#include <QDir>
#include <QSettings>
#include <QSignalSpy>

#include "app/BuiltInPictures.h"
#include "data/FbClient.h"
#include "platform/AppVersion.h"
#include "platform/DecodedPicture.h"
#include "platform/DocumentOpener.h"
#include "MainWindowFixture.h"

using namespace vitrana;
using namespace vitrana::test;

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

    // Each test's program folder and the boxes its window shows; the test
    // puts in the folder what the window is to find, then starts it.
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<Boxes> m_boxes;
    std::unique_ptr<MainWindow> m_window;

    Sandbox &sandbox() { return *m_sandbox; }
    Boxes &boxes() { return *m_boxes; }

    // The window on what the folder holds now, its boxes recorded.
    MainWindow &makeWindow(const Services &services = Services())
    {
        m_window = std::make_unique<MainWindow>(m_boxes->services(services));
        return *m_window;
    }

    // The same, shown until its first attach has come to an end.
    MainWindow &showWindow(const Services &services = Services())
    {
        showAndSettle(makeWindow(services));
        return *m_window;
    }

    // The window shown on a catalogue of three languages, as most tests
    // here begin.
    MainWindow &showWindowOnCatalogue()
    {
        fillCatalogue(sandbox());
        return showWindow();
    }

private Q_SLOTS:
    void initTestCase() { setUpApplication(); }

    void init()
    {
        m_sandbox = std::make_unique<Sandbox>();
        m_boxes = std::make_unique<Boxes>();
    }

    void cleanup()
    {
        m_window.reset();
        m_boxes.reset();
        m_sandbox.reset();
    }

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
        fillCatalogue(sandbox(), codes);
        for (const QString &code : missingFolders)
            QVERIFY(QDir(sandbox().path(QStringLiteral("Pictures/") + code)).removeRecursively());
        MainWindow &window = showWindow();
        QCOMPARE(boxes().errors(), QStringList());
        QCOMPARE(currentPage(window), int(PageFlow::Home));
        QCOMPARE(visibleLanguageButtons(window), expected);
        QVERIFY(child<QLabel>(&window, QStringLiteral("lbCatalogueNotice"))->isHidden());
        QVERIFY(child<QAbstractButton>(&window, QStringLiteral("btExit"))->isVisible());
        // What the home page's first sight did not wait for comes once the
        // catalogue has had its say, the window's icon with it.
        QTRY_VERIFY(!window.windowIcon().isNull());

        // The switch buttons of pages 1 to 4 follow the home page's, on
        // pages built when first shown.
        for (int sheet = 2; sheet <= 5; ++sheet) {
            window.pageFlow()->show(PageFlow::Page(sheet - 1));
            for (const QString &entry : expected) {
                const QString slotName = entry.section(QLatin1Char('='), 0, 0).mid(3);
                auto *button = child<QAbstractButton>(&window, QStringLiteral("btTS%1_%2").arg(sheet).arg(slotName));
                QVERIFY(button);
                QCOMPARE(button->text(), entry.section(QLatin1Char('='), 1));
                QVERIFY(!button->isHidden());
            }
        }
        if (!missingFolders.isEmpty())
            QVERIFY(child<QAbstractButton>(&window, QStringLiteral("btTS3_Ingilizce"))->isHidden());
    }

    // What the home page's first paint draws comes decoded with the
    // program, pixel for pixel what its PNG gives; the other pages'
    // pictures are decoded from their PNGs, after the home page shows.
    void homePicturesComeDecoded_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<bool>("keptDecoded");
        for (const QString &resource : builtInPicturesOfHomePage())
            QTest::newRow(qPrintable(resource)) << resource << true;
        for (const QString &resource : builtInPicturesOfOtherPages())
            QTest::newRow(qPrintable(resource)) << resource << false;
    }

    void homePicturesComeDecoded()
    {
        QFETCH(QString, resource);
        QFETCH(bool, keptDecoded);
        const QImage fromPng = QImage(resource).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QVERIFY(!fromPng.isNull());
        const QImage kept = DecodedPicture::builtIn(resource);
        QCOMPARE(!kept.isNull(), keptDecoded);
        if (keptDecoded)
            QCOMPARE(kept.convertToFormat(QImage::Format_ARGB32_Premultiplied), fromPng);
        QCOMPARE(builtInPicture(resource).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), fromPng);
    }

    void foldersAreFoundFromAnotherDirectory()
    {
        fillCatalogue(sandbox());
        const QString previous = QDir::currentPath();
        QDir::setCurrent(QDir::tempPath());
        MainWindow &window = showWindow();
        QDir::setCurrent(previous);
        QVERIFY(child<QAbstractButton>(&window, QStringLiteral("btMTurkce"))->isVisible());
        QVERIFY(child<QAbstractButton>(&window, QStringLiteral("btMFransizca"))->isVisible());
    }

    void captionCarriesTheVersion()
    {
        fillCatalogue(sandbox());
        MainWindow &window = makeWindow();
        QCOMPARE(window.windowTitle(), QStringLiteral("Korvel Vitrana Programı ") + builtVersion());
        QCOMPARE(window.size(), QSize(1053, 700));
    }

    // A catalogue that is not there at start is said once; the home page
    // tells that it is being reached, and the buttons come as soon as the
    // catalogue is there, with no restart.
    void missingDatabaseIsWaitedFor()
    {
        MainWindow &window = showWindow();
        window.catalogueLink()->setPauseScale(0.05);
        QTRY_COMPARE(boxes().errors().size(), 1);
        QVERIFY2(boxes().errors().first().contains(QStringLiteral("VITRANA.GDB")), qPrintable(boxes().errors().first()));
        QCOMPARE(boxes().shown.first().caption, QStringLiteral("Korvel Vitrana Programı"));
        QCOMPARE(currentPage(window), int(PageFlow::Home));
        QCOMPARE(visibleLanguageButtons(window), QStringList());
        QVERIFY(child<QLabel>(&window, QStringLiteral("lbCatalogueNotice"))->isVisible());
        QVERIFY(child<QAbstractButton>(&window, QStringLiteral("btExit"))->isVisible());
        QTRY_VERIFY(!window.windowIcon().isNull());

        fillCatalogue(sandbox());
        QTRY_VERIFY_WITH_TIMEOUT(child<QAbstractButton>(&window, QStringLiteral("btMTurkce"))->isVisible(), 15000);
        QVERIFY(child<QLabel>(&window, QStringLiteral("lbCatalogueNotice"))->isHidden());
        QCOMPARE(boxes().errors().size(), 1);
        click(&window, QStringLiteral("btMTurkce"));
        QCOMPARE(currentPage(window), int(PageFlow::Menu));
        click(&window, QStringLiteral("btTS2AnaSayfa"));
        click(&window, QStringLiteral("btExit"));
        QVERIFY(!window.isVisible());
    }

    void missingClientLibrary()
    {
        fillCatalogue(sandbox());
        const LibraryNameGuard library(QStringLiteral("libfbclient-absent.so.2"));
        MainWindow &window = showWindow();
        QCOMPARE(boxes().errors(),
                 QStringList{QStringLiteral("Firebird client library libfbclient-absent.so.2 not found in the path. "
                                            "Please install Firebird to use this functionality.")});
        QVERIFY(!window.dm());
        QCOMPARE(currentPage(window), int(PageFlow::Home));
        QCOMPARE(visibleLanguageButtons(window), QStringList());
        // Later actions that need the catalogue fail with a message.
        QVERIFY(!boxes().errorBox().guard([&] { window.openLanguage(1); }));
        QVERIFY(!boxes().errorBox().guard([&] { window.showGroups(); }));
        QCOMPARE(boxes().errors().size(), 3);
        QVERIFY(boxes().errors().last().startsWith(QStringLiteral("Katalog veritabanı kullanılamıyor")));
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
        fillCatalogue(sandbox());
        QSettings ini(sandbox().path(QStringLiteral("vitrana.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Link/WebAddress"), address);
        ini.sync();
        // Shared with the window's opener, which outlives this function.
        const auto urls = std::make_shared<QList<QUrl>>();
        Services services;
        services.documents = DocumentOpener([urls](const QUrl &url) { *urls << url; });
        MainWindow &window = showWindow(services);
        auto *link = child<QLabel>(&window, QStringLiteral("cxHyperLinkEdit2"));
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, link->height() / 2));
        link->setFocus();
        QTest::keyClick(link, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClick(link, Qt::Key_Return);
        const QList<QUrl> expected = opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(opened), QUrl(opened)};
        QCOMPARE(*urls, expected);
    }
    // The first paint needs only the home page; each other page is built
    // when the visitor first reaches it, already in the visitor's language
    // and offering the catalogue's languages.
    void pagesAreBuiltWhenFirstShown()
    {
        MainWindow &window = showWindowOnCatalogue();
        PageFlow *flow = window.pageFlow();
        for (const PageFlow::Page page :
             {PageFlow::Menu, PageFlow::Categories, PageFlow::ProductList, PageFlow::Product, PageFlow::Search})
            QVERIFY2(!flow->panel(page), qPrintable(QStringLiteral("page %1 built at start").arg(int(page))));
        QVERIFY(!window.findChild<QWidget *>(QStringLiteral("cxGrid3")));
        QVERIFY(window.findChild<QWidget *>(QStringLiteral("TabSheet6")));

        QSignalSpy built(flow, &PageFlow::pageBuilt);
        click(&window, QStringLiteral("btMIngilizce"));
        QCOMPARE(currentPage(window), int(PageFlow::Menu));
        QCOMPARE(built.count(), 1);
        QCOMPARE(built.at(0).at(0).value<PageFlow::Page>(), PageFlow::Menu);
        QCOMPARE(child<QAbstractButton>(&window, QStringLiteral("btUrunGruplari"))->text(), QStringLiteral("Groups EN"));
        QCOMPARE(child<QAbstractButton>(&window, QStringLiteral("btTS2AnaSayfa"))->text(), QStringLiteral("Home EN"));
        QVERIFY(child<PictureButton>(&window, QStringLiteral("btTS2_Ingilizce"))->isMarked());
        QCOMPARE(child<QAbstractButton>(&window, QStringLiteral("btTS2_Fransizca"))->text(), QStringLiteral("Language FR"));
        QVERIFY(!flow->panel(PageFlow::Categories));

        click(&window, QStringLiteral("btUrunGruplari"));
        QCOMPARE(currentPage(window), int(PageFlow::Categories));
        QCOMPARE(child<QAbstractButton>(&window, QStringLiteral("lbTS3Header"))->text(), QStringLiteral("Groups EN"));
        QCOMPARE(child<QAbstractButton>(&window, QStringLiteral("btTS3Geri"))->text(), QStringLiteral("Back EN"));
        QCOMPARE(visibleRows(child<DataAwareList>(&window, QStringLiteral("cxGrid3"))),
                 QStringList({QStringLiteral("Kitchen 02"), QStringLiteral("Empty 02")}));
        QVERIFY(!flow->panel(PageFlow::Product));
        QVERIFY(!flow->panel(PageFlow::Search));
        // Back and on again: a page is built once.
        const int builtSoFar = int(built.count());
        click(&window, QStringLiteral("btTS3Geri"));
        click(&window, QStringLiteral("btUrunGruplari"));
        QCOMPARE(int(built.count()), builtSoFar);
        QCOMPARE(boxes().errors(), QStringList());
    }

    // A page built later stands in the keys' order where it would had it
    // been built at the start: its controls before the accessibility
    // button, which comes last on every page and would otherwise take the
    // focus a window activated by a touch gives its first control.
    void pageBuiltLaterKeepsTheKeysOrder()
    {
        MainWindow &window = showWindowOnCatalogue();
        click(&window, QStringLiteral("btMIngilizce"));
        click(&window, QStringLiteral("btArama"));
        QStringList order;
        for (QWidget *widget = window.nextInFocusChain(); widget != &window; widget = widget->nextInFocusChain()) {
            if (widget->focusPolicy() != Qt::NoFocus)
                order << widget->objectName();
        }
        const qsizetype accessibility = order.indexOf(QStringLiteral("btErisim"));
        QVERIFY(accessibility >= 0);
        for (const char *control : {"btUrunGruplari", "btTS2_Almanca", "edSearch", "btTS6_Almanca"})
            QVERIFY2(order.indexOf(QLatin1String(control)) >= 0 && order.indexOf(QLatin1String(control)) < accessibility,
                     qPrintable(order.join(QLatin1Char(' '))));
        QVERIFY(order.indexOf(QStringLiteral("btUrunGruplari")) < order.indexOf(QStringLiteral("edSearch")));
    }

    // A language switched to before a page exists is the one the page
    // shows when it is first reached, its switch button marked.
    void languageSwitchReachesAPageBuiltLater_data()
    {
        QTest::addColumn<QString>("menuButton");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("search") << QStringLiteral("btArama") << int(PageFlow::Search) << QStringLiteral("6");
        QTest::newRow("sectors") << QStringLiteral("btSektorler") << int(PageFlow::Categories) << QStringLiteral("3");
    }

    void languageSwitchReachesAPageBuiltLater()
    {
        QFETCH(QString, menuButton);
        QFETCH(int, page);
        QFETCH(QString, sheet);
        MainWindow &window = showWindowOnCatalogue();
        click(&window, QStringLiteral("btMTurkce"));
        click(&window, QStringLiteral("btTS2_Fransizca"));
        QVERIFY(!window.pageFlow()->panel(PageFlow::Page(page)));
        click(&window, menuButton);
        QCOMPARE(currentPage(window), page);
        const QString prefix = QStringLiteral("btTS") + sheet;
        QCOMPARE(child<QAbstractButton>(&window, prefix + QStringLiteral("AnaSayfa"))->text(), QStringLiteral("Home FR"));
        QVERIFY(child<PictureButton>(&window, prefix + QStringLiteral("_Fransizca"))->isMarked());
        QVERIFY(!child<PictureButton>(&window, prefix + QStringLiteral("_Turkce"))->isMarked());
        QCOMPARE(child<QAbstractButton>(&window, prefix + QStringLiteral("_Ingilizce"))->text(), QStringLiteral("Language EN"));
        if (page == PageFlow::Search)
            QCOMPARE(child<QLineEdit>(&window, QStringLiteral("edSearch"))->placeholderText(), QStringLiteral("Search FR"));
        else
            QCOMPARE(child<QAbstractButton>(&window, QStringLiteral("lbTS3Header"))->text(), QStringLiteral("Sectors FR"));
        QCOMPARE(boxes().errors(), QStringList());
    }
};

// Q_OBJECT is used in a .cpp here, so the moc output has to be included after the complete class.
VITRANA_TEST_MAIN(StartupTest)
#include "test_startup.moc"
